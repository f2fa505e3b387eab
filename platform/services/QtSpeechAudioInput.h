#pragma once

#include "platform/services/SpeechAudioInput.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

// Records from the default microphone with Qt Multimedia.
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
    void onReadyRead();

    QAudioSource* m_source = nullptr;
    QPointer<QIODevice> m_device;
};
