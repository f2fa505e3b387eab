/*
 * Records the microphone through the audio module and re-emits each chunk as pcm() and the end as
 * ended(). Every start() and stop() bumps m_run, and the callbacks only emit when the run they
 * captured is still current. A recorder that was stopped is only deleted later, and this check
 * keeps it from feeding a newer run.
 */
#include "platform/services/QtSpeechAudioInput.h"

#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/AudioModuleLoader.h"
#include "platform/services/SpeexFrames.h"

QtSpeechAudioInput::QtSpeechAudioInput(QObject* parent)
    : SpeechAudioInput(parent)
{ }

QtSpeechAudioInput::~QtSpeechAudioInput()
{
    stop();
}

bool QtSpeechAudioInput::isAvailable()
{
    AudioModuleApi* audio = AudioModuleLoader::module();
    return audio && audio->microphoneAvailable(SpeexFrames::kSampleRate);
}

bool QtSpeechAudioInput::start()
{
    stop();
    AudioModuleApi* audio = AudioModuleLoader::module();
    if (!audio)
        return false;
    // A recorder stopped (going later, from the event loop) reports nothing more.
    const int run = ++m_run;
    // The callbacks can outlive this object, so they hold a guarded pointer and do nothing once it
    // is gone.
    QPointer<QtSpeechAudioInput> self(this);
    m_recorder = audio->startMicrophone(
        SpeexFrames::kSampleRate,
        [self, run](const QByteArray& chunk) {
            if (self && self->m_run == run)
                emit self->pcm(chunk);
        },
        [self, run] {
            if (self && self->m_run == run)
                emit self->ended();
        },
        this);
    // A null recorder means the module could not open the microphone.
    return m_recorder != nullptr;
}

void QtSpeechAudioInput::stop()
{
    ++m_run;
    if (QObject* recorder = m_recorder.data()) {
        m_recorder = nullptr;
        recorder->deleteLater();
    }
}
