// The speex module itself: its own shared object, loaded by ModuleLoader.
#include "platform/modules/speex/SpeexModuleApi.h"

#include <speex/speex.h>

namespace {

// Owns a Speex coder state and its bit buffer.
class Coder final : public SpeexWidebandCoder
{
public:
    // Both directions use the wideband mode. Quality applies only to an encoder, and is passed by
    // address as speex_encoder_ctl requires.
    Coder(bool encoder, int quality)
        : m_encoder(encoder)
    {
        const SpeexMode* mode = speex_lib_get_mode(SPEEX_MODEID_WB);
        m_state = encoder ? speex_encoder_init(mode) : speex_decoder_init(mode);
        speex_bits_init(&m_bits);
        if (encoder)
            speex_encoder_ctl(m_state, SPEEX_SET_QUALITY, &quality);
    }
    // The state is destroyed with the call that matches how it was created, chosen by m_encoder.
    ~Coder() override
    {
        speex_bits_destroy(&m_bits);
        if (m_encoder)
            speex_encoder_destroy(m_state);
        else
            speex_decoder_destroy(m_state);
    }
    Coder(const Coder&) = delete;
    Coder& operator=(const Coder&) = delete;

    // `samples` must hold kFrameSamples values. Resetting the bits makes each call code exactly
    // one frame. The output is sized at `maxBytes` and then cut to the count speex_bits_write
    // reports. A decoder, or a `maxBytes` of zero or less, gets an empty array.
    QByteArray encode(const qint16* samples, int maxBytes) override
    {
        if (!m_encoder || maxBytes <= 0)
            return {};
        spx_int16_t frame[kFrameSamples];
        for (int i = 0; i < kFrameSamples; ++i)
            frame[i] = samples[i];
        speex_bits_reset(&m_bits);
        speex_encode_int(m_state, frame, &m_bits);
        QByteArray out(maxBytes, Qt::Uninitialized);
        out.truncate(speex_bits_write(&m_bits, out.data(), maxBytes));
        return out;
    }

    bool decode(const char* data, int length, qint16* samples) override
    {
        if (m_encoder)
            return false;
        // The bit buffer now holds just this packet. A non-zero result from speex_decode_int gives
        // false, and `samples` is left untouched.
        speex_bits_read_from(&m_bits, const_cast<char*>(data), length);
        spx_int16_t frame[kFrameSamples];
        if (speex_decode_int(m_state, &m_bits, frame) != 0)
            return false;
        for (int i = 0; i < kFrameSamples; ++i)
            samples[i] = frame[i];
        return true;
    }

private:
    bool m_encoder;
    void* m_state = nullptr;
    SpeexBits m_bits;
};

class Module final : public SpeexModuleApi
{
public:
    std::unique_ptr<SpeexWidebandCoder> encoder(int quality) override
    {
        return std::make_unique<Coder>(true, quality);
    }
    std::unique_ptr<SpeexWidebandCoder> decoder() override
    {
        return std::make_unique<Coder>(false, 0);
    }
};

} // namespace

// Singleton entry, named by DUV_SPEEX_MODULE_ENTRY.
extern "C" Q_DECL_EXPORT SpeexModuleApi* duvSpeexModule()
{
    static Module module;
    return &module;
}
