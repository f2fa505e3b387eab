#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// What the audio module (duv-audio, Qt Multimedia and the sound server's libraries
// behind it) offers the app. The app loads it on the first sound or recording, not
// at start: linked in, those libraries cost every start tens of milliseconds.
// Header-only and free of the app's own classes, so the module needs nothing from
// the executable.
class AudioModuleApi
{
public:
    virtual ~AudioModuleApi() = default;

    // A sound effect for `file`, owned by `parent`; played with play(). Never null;
    // silent where there is no sound server.
    virtual QObject* createSoundEffect(const QString& file, QObject* parent) = 0;
    // Plays an effect made by createSoundEffect() from its start.
    virtual void play(QObject* effect) = 0;

    // Whether the default microphone records mono signed 16-bit at `sampleRate`
    // (never without a sound server).
    virtual bool microphoneAvailable(int sampleRate) = 0;
    // Starts recording from the default microphone: chunks go to `pcm`, and `ended`
    // is called once the device stops on an error. The returned recorder, owned by
    // `parent`, stops when deleted; null when recording cannot start.
    virtual QObject* startMicrophone(int sampleRate, std::function<void(const QByteArray&)> pcm,
        std::function<void()> ended, QObject* parent)
        = 0;
};

// The module's one exported entry: a process-wide instance.
extern "C" using DuvAudioModuleEntry = AudioModuleApi* (*)();
#define DUV_AUDIO_MODULE_ENTRY "duvAudioModule"
