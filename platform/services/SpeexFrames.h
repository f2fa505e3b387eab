#pragma once

#include <QByteArray>
#include <optional>

// The speech upload's body: 16 kHz mono PCM (signed 16-bit, little endian) coded
// as Speex wideband frames of 20 ms (320 samples), each written as a two-byte
// big-endian length followed by that many bytes of one frame. A last partial
// frame is padded with silence.
class SpeexFrames final
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kFrameSamples = 320;
    static constexpr int kFrameBytes = kFrameSamples * 2; // of PCM
    static constexpr int kQuality = 8;
    // Caps on what decode() accepts: one minute of speech, and no frame longer
    // than the codec's largest wideband frame can be.
    static constexpr int kMaxFrames = 3000;
    static constexpr int kMaxFrameLength = 256;

    struct Decoded
    {
        QByteArray pcm;
        int frameCount = 0;
        double rms = 0; // root mean square of the samples, 0..32768
    };

    SpeexFrames() = delete;

    /// Whether the codec can be had; without it nothing is encoded or decoded.
    [[nodiscard]] static bool isAvailable();
    /// Empty when the codec cannot be had.
    [[nodiscard]] static QByteArray encode(const QByteArray& pcm);
    /// Null when the body is not a whole sequence of frames within the caps, or
    /// the codec cannot be had.
    [[nodiscard]] static std::optional<Decoded> decode(const QByteArray& body);
    [[nodiscard]] static double rms(const QByteArray& pcm);
};
