/*
 * Tests the base64, MD5, SHA-1 and hex helpers. There are two decoders: base64Decoded is lenient,
 * skipping bytes outside the alphabet and stopping at the first "=", while
 * dataWithBase64EncodedString returns an empty optional on any foreign character and otherwise
 * skips whitespace and "=" wherever they appear. Text is encoded from its UTF-8 bytes, and the
 * digests are checked against the standard values for "" and "abc".
 */
#include "core/model/QXEncoding.h"

#include <gtest/gtest.h>

namespace {

// A plain byte string and its standard base64 form.
struct Vector
{
    QByteArray plain;
    QString encoded;
};

// RFC 4648, section 10, plus bytes that use the last two alphabet characters.
const Vector kRfcVectors[] = {
    { "", "" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { QByteArray("\xfb\xff\xbf", 3), "+/+/" },
    { QByteArray("\x00\x00\x00", 3), "AAAA" },
};

std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

TEST(QXEncodingTest, EncodesAndDecodesTheRfcVectors)
{
    for (const Vector& v : kRfcVectors) {
        // The input is traced as hex because some vectors are not printable.
        SCOPED_TRACE(v.plain.toHex().toStdString());
        EXPECT_EQ(str(QXEncoding::base64Encoded(v.plain)), str(v.encoded));
        EXPECT_EQ(QXEncoding::base64Decoded(v.encoded.toLatin1()), v.plain);
        // Every vector must also pass the strict decoder and give the same bytes.
        const auto strict = QXEncoding::dataWithBase64EncodedString(v.encoded);
        ASSERT_TRUE(strict.has_value());
        EXPECT_EQ(*strict, v.plain);
    }
}

TEST(QXEncodingTest, TextIsEncodedFromItsUtf8Bytes)
{
    EXPECT_EQ(str(QXEncoding::stringByBase64String(QString())), "");
    EXPECT_EQ(str(QXEncoding::stringByBase64String(QStringLiteral("secret"))), "c2VjcmV0");
    // "密码" is e5 af 86 e7 a0 81 in UTF-8.
    EXPECT_EQ(str(QXEncoding::stringByBase64String(QStringLiteral("密码"))), "5a+G56CB");
    // "é" is two UTF-8 bytes, so the group is padded with one "=".
    EXPECT_EQ(str(QXEncoding::stringByBase64String(QStringLiteral("é"))), "w6k=");
}

TEST(QXEncodingTest, LenientDecoderSkipsForeignBytesAndStopsAtFirstPad)
{
    // The lenient decoder stops at the first "=", even when more data follows, so "Zm8=Zm9v" gives
    // only "fo".
    const struct
    {
        QByteArray input;
        QByteArray expected;
    } cases[] = {
        { "Zm9v\nYmFy", "foobar" },
        { "Zm 9v*Ym#Fy", "foobar" },
        { "Zm9v=YmFy", "foo" },
        { "Zm8=Zm9v", "fo" },
        { "Zm9vYg", "foob" }, // partial group without padding still yields its byte
        { "Zm9vY", "foo" }, // six bits make no byte
        { "=Zm9v", "" },
        { "!!!", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(QXEncoding::base64Decoded(c.input), c.expected);
    }
}

// The strict decoder treats "=" as skippable, so "Zg==Zg==" is read as "ZgZg", whose 24 bits give
// the three bytes shown.
TEST(QXEncodingTest, StrictDecoderSkipsSpaceAndPadding)
{
    const struct
    {
        QString input;
        QByteArray expected;
    } cases[] = {
        { QStringLiteral("Zm9v\nYmFy"), "foobar" },
        { QStringLiteral(" Zm9v\r\n\tYmFy "), "foobar" },
        { QStringLiteral("Zm9vYg"), "foob" },
        { QStringLiteral("Zg==Zg=="), QByteArray("f\x06\x60", 3) }, // "=" is skipped, not an end
        { QStringLiteral(""), "" },
        { QStringLiteral("===="), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.input));
        const auto decoded = QXEncoding::dataWithBase64EncodedString(c.input);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.expected);
    }
}

TEST(QXEncodingTest, StrictDecoderRefusesForeignCharactersAndALoneFinalCharacter)
{
    // The null QString is refused, although the empty literal above decodes to empty bytes; a
    // single leftover character is refused even when "=" follows it.
    const QString refused[] = {
        QString(), // no text at all
        QStringLiteral("Zm9v*YmFy"),
        QStringLiteral("Zm9v-YmFy"), // URL-safe alphabet is not this one
        QStringLiteral("Zm9vYmF_"),
        QStringLiteral("Zm9vé"),
        QStringLiteral("Zm9vY"),
        QStringLiteral("Z"),
        QStringLiteral("Zm9vY==="),
    };
    for (const QString& input : refused) {
        SCOPED_TRACE(str(input));
        EXPECT_FALSE(QXEncoding::dataWithBase64EncodedString(input).has_value());
    }
}

TEST(QXEncodingTest, DigestsAndHexText)
{
    EXPECT_EQ(str(QXEncoding::hexStringValue(QXEncoding::md5Digest(""))),
        "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(str(QXEncoding::hexStringValue(QXEncoding::md5Digest("abc"))),
        "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(str(QXEncoding::hexStringValue(QXEncoding::sha1Digest("abc"))),
        "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(QXEncoding::md5Digest("abc").size(), 16);
    EXPECT_EQ(QXEncoding::sha1Digest("abc").size(), 20);
    // Hex output is lower case with two digits per byte, so leading zeros are kept.
    EXPECT_EQ(str(QXEncoding::hexStringValue(QByteArray("\x00\x0f\xa0\xff", 4))), "000fa0ff");
    EXPECT_EQ(
        str(QXEncoding::md5String(QStringLiteral("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    // md5String hashes the UTF-8 bytes of its text, so it matches the digest of toUtf8().
    EXPECT_EQ(str(QXEncoding::md5String(QStringLiteral("密码"))),
        str(QXEncoding::hexStringValue(QXEncoding::md5Digest(QStringLiteral("密码").toUtf8()))));
}
