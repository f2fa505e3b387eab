// The audio module itself: built as its own shared object, loaded by AudioModuleLoader.
#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/SoundServer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSoundEffect>
#include <QUrl>

namespace {

QAudioFormat monoFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Asked before anything asks Qt about audio devices: without a server that asking
// is what warns on the console.
bool soundServerReachable()
{
    return SoundServer::reachable(QProcessEnvironment::systemEnvironment());
}

bool deviceRecords(int sampleRate)
{
    if (!soundServerReachable())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return !device.isNull() && device.isFormatSupported(monoFormat(sampleRate));
}

// Owns the audio source; deleting it stops the recording.
class Recorder final : public QObject
{
public:
    Recorder(int sampleRate, std::function<void(const QByteArray&)> pcm,
        std::function<void()> ended, QObject* parent)
        : QObject(parent)
        , m_pcm(std::move(pcm))
        , m_ended(std::move(ended))
    {
        m_source = new QAudioSource(QMediaDevices::defaultAudioInput(), monoFormat(sampleRate), this);
        m_device = m_source->start();
        if (!m_device || m_source->error() != QAudio::NoError)
            return;
        connect(m_device, &QIODevice::readyRead, this, [this] {
            if (!m_device)
                return;
            const QByteArray chunk = m_device->readAll();
            if (!chunk.isEmpty() && m_pcm)
                m_pcm(chunk);
        });
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError && m_ended)
                m_ended();
        });
        m_started = true;
    }

    ~Recorder() override
    {
        m_source->disconnect(this);
        m_source->stop();
    }

    [[nodiscard]] bool started() const { return m_started; }

private:
    std::function<void(const QByteArray&)> m_pcm;
    std::function<void()> m_ended;
    QAudioSource* m_source = nullptr;
    QPointer<QIODevice> m_device;
    bool m_started = false;
};

class MultimediaAudio final : public AudioModuleApi
{
public:
    // Without a sound server the effect is a plain object, which play() passes over:
    // a sound decides once, when made, and playing never asks again.
    QObject* createSoundEffect(const QString& file, QObject* parent) override
    {
        if (!soundServerReachable())
            return new QObject(parent);
        auto* effect = new QSoundEffect(parent);
        effect->setSource(QUrl::fromLocalFile(file));
        return effect;
    }

    void play(QObject* effect) override
    {
        auto* sound = qobject_cast<QSoundEffect*>(effect);
        if (!sound)
            return;
        // A sink without an output device only warns.
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return;
        if (sound->audioDevice().isNull())
            sound->setAudioDevice(output);
        sound->stop();
        sound->play();
    }

    bool microphoneAvailable(int sampleRate) override { return deviceRecords(sampleRate); }

    QObject* startMicrophone(int sampleRate, std::function<void(const QByteArray&)> pcm,
        std::function<void()> ended, QObject* parent) override
    {
        if (!deviceRecords(sampleRate))
            return nullptr;
        auto* recorder = new Recorder(sampleRate, std::move(pcm), std::move(ended), parent);
        if (!recorder->started()) {
            delete recorder;
            return nullptr;
        }
        return recorder;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT AudioModuleApi* duvAudioModule()
{
    static MultimediaAudio audio;
    return &audio;
}
