/*
 * Turns 16-bit little-endian PCM into Speex frames, each prefixed with a two-byte big-endian
 * length, and back, using a loaded Speex module; it also measures loudness. The module is looked
 * up on every call. When it is missing, encode returns an empty array, decode returns nullopt and
 * isAvailable is false. Encoding zero-pads the last frame, and decoding rejects the whole body on
 * any malformed frame.
 */
#include "platform/services/SpeexFrames.h"

#include "platform/modules/ModuleLoader.h"
#include "platform/modules/speex/SpeexModuleApi.h"

#include <QtEndian>
#include <cmath>

// The sample buffers below are sized by kFrameSamples, which must equal the coder's frame size.
static_assert(SpeexFrames::kFrameSamples == SpeexWidebandCoder::kFrameSamples);

namespace {

SpeexModuleApi* codec()
{
    return ModuleLoader::module<SpeexModuleApi>(
        "duv-speex", DUV_SPEEX_MODULE_ENTRY, "speech cannot be coded");
}

} // namespace

bool SpeexFrames::isAvailable()
{
    return codec() != nullptr;
}

QByteArray SpeexFrames::encode(const QByteArray& pcm)
{
    SpeexModuleApi* api = codec();
    if (!api)
        return {};
    const std::unique_ptr<SpeexWidebandCoder> coder = api->encoder(kQuality);
    QByteArray out;
    qint16 samples[kFrameSamples];
    for (qsizetype offset = 0; offset < pcm.size(); offset += kFrameBytes) {
        const qsizetype bytes = qMin<qsizetype>(kFrameBytes, pcm.size() - offset);
        // Zeroing first pads a short last frame with silence.
        std::fill(std::begin(samples), std::end(samples), qint16(0));
        // bytes / 2 drops a trailing odd byte.
        for (qsizetype i = 0; i < bytes / 2; ++i)
            samples[i] = qFromLittleEndian<qint16>(pcm.constData() + offset + i * 2);
        const QByteArray frame = coder->encode(samples, kMaxFrameLength);
        char prefix[2];
        // The length fits two bytes, and the coder is told the longest allowed frame.
        qToBigEndian<quint16>(quint16(frame.size()), prefix);
        out.append(prefix, 2);
        out.append(frame);
    }
    return out;
}

std::optional<SpeexFrames::Decoded> SpeexFrames::decode(const QByteArray& body)
{
    SpeexModuleApi* api = codec();
    if (!api)
        return std::nullopt;
    const std::unique_ptr<SpeexWidebandCoder> coder = api->decoder();
    Decoded decoded;
    qint16 samples[kFrameSamples];
    qsizetype offset = 0;
    while (offset < body.size()) {
        // A truncated length prefix, or more than kMaxFrames frames, rejects the body.
        if (body.size() - offset < 2 || decoded.frameCount >= kMaxFrames)
            return std::nullopt;
        const int length = qFromBigEndian<quint16>(body.constData() + offset);
        offset += 2;
        // Rejects a zero length, one over kMaxFrameLength, or one that runs past the end of the
        // body.
        if (length == 0 || length > kMaxFrameLength || body.size() - offset < length)
            return std::nullopt;
        if (!coder->decode(body.constData() + offset, length, samples))
            return std::nullopt;
        offset += length;
        for (qint16 s : samples) {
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
    // Samples 3 and −4 give sqrt((9 + 16) / 2) ≈ 3.54.
    return std::sqrt(sum / count);
}
