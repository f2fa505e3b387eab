/*
 * Standard Base64 with the usual alphabet and '=' padding, plus MD5 and SHA-1 digests and hex text
 * through QCryptographicHash and QByteArray::toHex. Encoding works three bytes at a time. Both
 * decoders feed 6-bit values into SextetSink, which turns each group of four into three bytes and
 * a partial last group into one or two. base64Decoded skips unknown characters and stops at the
 * first '='. dataWithBase64EncodedString rejects any character outside the alphabet other than
 * whitespace and '=', and gives nullopt for null or cut-off input.
 */
#include "core/model/QXEncoding.h"

#include <QCryptographicHash>
#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// Every byte maps to -1 unless it is one of the 64 alphabet characters, which map to their index:
// 'A' to 0, 'a' to 26, '/' to 63.
constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table {};
    for (int& entry : table)
        entry = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

// Collects 6-bit values and hands out whole bytes; a group of four values gives three.
class SextetSink final
{
public:
    // Four values give three bytes, plus room for a partial last group: 8 values reserve 8*3/4+3 =
    // 9 bytes.
    explicit SextetSink(qsizetype expectedValues) { m_out.reserve(expectedValues * 3 / 4 + 3); }

    void add(int value)
    {
        m_group[m_filled++] = value;
        if (m_filled == 4)
            flush();
    }

    // Bytes of a partial last group: 2 values give 1 byte, 3 give 2, 1 gives none.
    [[nodiscard]] int pending() const { return m_filled; }

    QByteArray finish()
    {
        flush();
        return m_out;
    }

private:
    // Packs the 24 bits of a full group into three bytes, or keeps only the whole bytes of a
    // partial group: values 19 and 16 give (19<<2)|(16>>4) = 77, the byte 'M'.
    void flush()
    {
        if (m_filled >= 2)
            m_out.append(static_cast<char>((m_group[0] << 2) | (m_group[1] >> 4)));
        if (m_filled >= 3)
            m_out.append(static_cast<char>(((m_group[1] & 0x0f) << 4) | (m_group[2] >> 2)));
        if (m_filled == 4)
            m_out.append(static_cast<char>(((m_group[2] & 0x03) << 6) | m_group[3]));
        m_filled = 0;
    }

    QByteArray m_out;
    std::array<int, 4> m_group {};
    int m_filled = 0;
};

bool isBase64Space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

} // namespace

QString QXEncoding::stringByBase64String(const QString& text)
{
    return base64Encoded(text.toUtf8());
}

QString QXEncoding::base64Encoded(const QByteArray& data)
{
    QString out;
    out.reserve((data.size() + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    // Each round writes four characters; a short last chunk fills the missing bytes with zeros and
    // writes '=' for their characters. The single byte 'M' (77) gives 'T' (19), 'Q' (16) and then
    // '==', so "TQ=="; "Ma" gives "TWE=".
    for (qsizetype i = 0; i < size; i += 3) {
        const qsizetype left = size - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        out.append(QLatin1Char(kAlphabet[b0 >> 2]));
        out.append(QLatin1Char(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]));
        out.append(
            left > 1 ? QLatin1Char(kAlphabet[((b1 & 0x0f) << 2) | (b2 >> 6)]) : QLatin1Char('='));
        out.append(left > 2 ? QLatin1Char(kAlphabet[b2 & 0x3f]) : QLatin1Char('='));
    }
    return out;
}

QByteArray QXEncoding::base64Decoded(const QByteArray& text)
{
    SextetSink sink(text.size());
    for (const char c : text) {
        // Everything after the first '=' is ignored, even further Base64 data.
        if (c == '=')
            break;
        const int value = kDecode[static_cast<unsigned char>(c)];
        // Characters outside the alphabet, line breaks included, are dropped without error.
        if (value != kNotInAlphabet)
            sink.add(value);
    }
    return sink.finish();
}

std::optional<QByteArray> QXEncoding::dataWithBase64EncodedString(const QString& text)
{
    // A null string fails, while an empty one decodes to empty bytes.
    if (text.isNull())
        return std::nullopt;
    SextetSink sink(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // '=' is skipped wherever it appears, not only at the end, and so is whitespace.
        if (c == u'=' || isBase64Space(c))
            continue;
        // A character above 255 cannot be in the alphabet and would index past the 256-entry
        // table, so it fails at once.
        const int value = c < 256 ? kDecode[c] : kNotInAlphabet;
        if (value == kNotInAlphabet)
            return std::nullopt;
        sink.add(value);
    }
    // Six bits cannot make a byte: such input was cut off or made up.
    if (sink.pending() == 1)
        return std::nullopt;
    return sink.finish();
}

QByteArray QXEncoding::md5Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray QXEncoding::sha1Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QString QXEncoding::hexStringValue(const QByteArray& data)
{
    // toHex gives two lowercase digits per byte, so an MD5 digest becomes 32 characters.
    return QString::fromLatin1(data.toHex());
}

QString QXEncoding::md5String(const QString& text)
{
    // The text is hashed as its UTF-8 bytes.
    return hexStringValue(md5Digest(text.toUtf8()));
}
