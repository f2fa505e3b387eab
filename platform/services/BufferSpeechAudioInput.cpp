/*
 * Replays a PCM buffer as speech input. start arms a single-shot timer; each firing emits the next
 * chunk of up to SpeexFrames::kFrameBytes and re-arms the timer. When the buffer is used up,
 * ended() is emitted once.
 */
#include "platform/services/BufferSpeechAudioInput.h"

#include "platform/kit/Timer.h"
#include "platform/services/SpeexFrames.h"

#include <QtEndian>
#include <cmath>

BufferSpeechAudioInput::BufferSpeechAudioInput(
    const QByteArray& pcm, int intervalMs, QObject* parent)
    : SpeechAudioInput(parent)
    , m_pcm(pcm)
    , m_intervalMs(intervalMs)
    , m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setCallback([this] { deliverNext(); });
}

bool BufferSpeechAudioInput::start()
{
    // Every start plays from the beginning again.
    m_offset = 0;
    m_running = true;
    m_timer->start(m_intervalMs);
    return true;
}

void BufferSpeechAudioInput::stop()
{
    m_running = false;
    m_timer->stop();
}

void BufferSpeechAudioInput::deliverNext()
{
    if (!m_running)
        return;
    // An empty buffer emits ended() on the first firing, with no pcm() before it.
    if (m_offset >= m_pcm.size()) {
        m_running = false;
        emit ended();
        return;
    }
    const QByteArray chunk = m_pcm.mid(m_offset, SpeexFrames::kFrameBytes);
    m_offset += chunk.size();
    emit pcm(chunk);
    // A slot connected to pcm() may have called stop(), so the flag is checked again before
    // re-arming.
    if (m_running)
        m_timer->start(m_intervalMs);
}

QByteArray BufferSpeechAudioInput::tone(int ms, double hz, double amplitude)
{
    // Produces 16-bit little-endian mono samples, two bytes each. At a sample rate R, 100 ms gives
    // R/10 samples.
    const int samples = SpeexFrames::kSampleRate * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / SpeexFrames::kSampleRate;
        qToLittleEndian<qint16>(
            qint16(amplitude * std::sin(2 * M_PI * hz * t)), pcm.data() + i * 2);
    }
    return pcm;
}
