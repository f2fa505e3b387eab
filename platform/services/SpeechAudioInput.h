#pragma once

#include <QByteArray>
#include <QObject>

// Where the recogniser's sound comes from: 16 kHz mono signed 16-bit PCM (little
// endian), delivered in chunks on the main thread. The product records from the
// microphone (QtSpeechAudioInput); tests and the demo feed a buffer
// (BufferSpeechAudioInput), since there may be no audio device at all.
class SpeechAudioInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts recording; false when there is no device or it cannot be opened.
    virtual bool start() = 0;
    /// Stops recording; no chunk arrives afterwards.
    virtual void stop() = 0;

signals:
    void pcm(const QByteArray& chunk);
    /// The source has nothing more (a buffer played out, a device gone).
    void ended();
};
