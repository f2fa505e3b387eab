#include "platform/services/QtSpeechAudioInput.h"

#include "platform/services/SpeexFrames.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace {

QAudioFormat speechFormat()
{
    QAudioFormat format;
    format.setSampleRate(SpeexFrames::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

QtSpeechAudioInput::QtSpeechAudioInput(QObject* parent)
    : SpeechAudioInput(parent)
{ }

QtSpeechAudioInput::~QtSpeechAudioInput()
{
    stop();
}

bool QtSpeechAudioInput::isAvailable()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return !device.isNull() && device.isFormatSupported(speechFormat());
}

bool QtSpeechAudioInput::start()
{
    stop();
    if (!isAvailable())
        return false;
    m_source = new QAudioSource(QMediaDevices::defaultAudioInput(), speechFormat(), this);
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        stop();
        return false;
    }
    connect(m_device, &QIODevice::readyRead, this, &QtSpeechAudioInput::onReadyRead);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            emit ended();
    });
    return true;
}

void QtSpeechAudioInput::stop()
{
    if (!m_source)
        return;
    QAudioSource* source = m_source;
    m_source = nullptr;
    m_device = nullptr;
    source->disconnect(this);
    source->stop();
    source->deleteLater();
}

void QtSpeechAudioInput::onReadyRead()
{
    if (!m_device)
        return;
    const QByteArray chunk = m_device->readAll();
    if (!chunk.isEmpty())
        emit pcm(chunk);
}
