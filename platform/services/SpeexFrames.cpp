#include "platform/services/SpeexFrames.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <speex/speex.h>

namespace {

// Owns a Speex coder state and its bit buffer.
class Coder
{
public:
    explicit Coder(bool encoder)
        : m_encoder(encoder)
    {
        const SpeexMode* mode = speex_lib_get_mode(SPEEX_MODEID_WB);
        m_state = encoder ? speex_encoder_init(mode) : speex_decoder_init(mode);
        speex_bits_init(&m_bits);
        if (encoder) {
            int quality = SpeexFrames::kQuality;
            speex_encoder_ctl(m_state, SPEEX_SET_QUALITY, &quality);
        }
    }
    ~Coder()
    {
        speex_bits_destroy(&m_bits);
        if (m_encoder)
            speex_encoder_destroy(m_state);
        else
            speex_decoder_destroy(m_state);
    }
    Coder(const Coder&) = delete;
    Coder& operator=(const Coder&) = delete;

    void* state() const { return m_state; }
    SpeexBits* bits() { return &m_bits; }

private:
    bool m_encoder;
    void* m_state = nullptr;
    SpeexBits m_bits;
};

} // namespace

QByteArray SpeexFrames::encode(const QByteArray& pcm)
{
    Coder coder(true);
    QByteArray out;
    spx_int16_t samples[kFrameSamples];
    char frame[kMaxFrameLength];
    for (qsizetype offset = 0; offset < pcm.size(); offset += kFrameBytes) {
        const qsizetype bytes = qMin<qsizetype>(kFrameBytes, pcm.size() - offset);
        std::memset(samples, 0, sizeof samples);
        for (qsizetype i = 0; i < bytes / 2; ++i)
            samples[i] = qFromLittleEndian<qint16>(pcm.constData() + offset + i * 2);
        speex_bits_reset(coder.bits());
        speex_encode_int(coder.state(), samples, coder.bits());
        const int length = speex_bits_write(coder.bits(), frame, kMaxFrameLength);
        char prefix[2];
        qToBigEndian<quint16>(quint16(length), prefix);
        out.append(prefix, 2);
        out.append(frame, length);
    }
    return out;
}

std::optional<SpeexFrames::Decoded> SpeexFrames::decode(const QByteArray& body)
{
    Coder coder(false);
    Decoded decoded;
    spx_int16_t samples[kFrameSamples];
    qsizetype offset = 0;
    while (offset < body.size()) {
        if (body.size() - offset < 2 || decoded.frameCount >= kMaxFrames)
            return std::nullopt;
        const int length = qFromBigEndian<quint16>(body.constData() + offset);
        offset += 2;
        if (length == 0 || length > kMaxFrameLength || body.size() - offset < length)
            return std::nullopt;
        speex_bits_read_from(coder.bits(), const_cast<char*>(body.constData() + offset), length);
        offset += length;
        if (speex_decode_int(coder.state(), coder.bits(), samples) != 0)
            return std::nullopt;
        for (spx_int16_t s : samples) {
            char le[2];
            qToLittleEndian<qint16>(s, le);
            decoded.pcm.append(le, 2);
        }
        ++decoded.frameCount;
    }
    decoded.rms = rms(decoded.pcm);
    return decoded;
}

double SpeexFrames::rms(const QByteArray& pcm)
{
    const qsizetype count = pcm.size() / 2;
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + i * 2);
        sum += s * s;
    }
    return std::sqrt(sum / count);
}
