#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// What the speex module (duv-speex, libspeex behind it) offers: a wideband coder
// working one frame of 320 samples (20 ms at 16 kHz) at a time. Header-only and
// free of the app's own classes.
class SpeexWidebandCoder
{
public:
    static constexpr int kFrameSamples = 320;

    virtual ~SpeexWidebandCoder() = default;

    // Encoders: the coded bytes of one frame of samples, at most `maxBytes` long.
    [[nodiscard]] virtual QByteArray encode(const qint16* samples, int maxBytes) = 0;
    // Decoders: one coded frame into kFrameSamples samples; false when it is not one.
    [[nodiscard]] virtual bool decode(const char* data, int length, qint16* samples) = 0;
};

class SpeexModuleApi
{
public:
    virtual ~SpeexModuleApi() = default;

    [[nodiscard]] virtual std::unique_ptr<SpeexWidebandCoder> encoder(int quality) = 0;
    [[nodiscard]] virtual std::unique_ptr<SpeexWidebandCoder> decoder() = 0;
};

extern "C" using DuvSpeexModuleEntry = SpeexModuleApi* (*)();
#define DUV_SPEEX_MODULE_ENTRY "duvSpeexModule"
