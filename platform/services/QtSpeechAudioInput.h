#pragma once

#include "platform/services/SpeechAudioInput.h"

#include <QPointer>

// Records from the default microphone through the audio module (Qt Multimedia).
class QtSpeechAudioInput final : public SpeechAudioInput
{
    Q_OBJECT

public:
    explicit QtSpeechAudioInput(QObject* parent = nullptr);
    ~QtSpeechAudioInput() override;

    /// Whether the system has a microphone that records 16 kHz mono 16-bit.
    [[nodiscard]] static bool isAvailable();

    bool start() override;
    void stop() override;

private:
    QPointer<QObject> m_recorder;
    int m_run = 0;
};
