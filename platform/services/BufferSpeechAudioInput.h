#pragma once

#include "platform/services/SpeechAudioInput.h"

class Timer;

// Plays a PCM buffer out as if it were spoken: one 20 ms chunk per `intervalMs`
// (0: every chunk on the next turns of the main loop), then ended().
class BufferSpeechAudioInput final : public SpeechAudioInput
{
    Q_OBJECT

public:
    explicit BufferSpeechAudioInput(
        const QByteArray& pcm, int intervalMs = 0, QObject* parent = nullptr);

    bool start() override;
    void stop() override;

    /// `ms` of a sine tone (speech-like energy), for tests and the demo.
    [[nodiscard]] static QByteArray tone(int ms, double hz = 440, double amplitude = 8000);

private:
    void deliverNext();

    QByteArray m_pcm;
    qsizetype m_offset = 0;
    int m_intervalMs = 0;
    Timer* m_timer = nullptr;
    bool m_running = false;
};
