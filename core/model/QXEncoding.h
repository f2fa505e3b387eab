#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Base64, digests and hexadecimal text.
//
// Passwords and token secrets travel to the server as Base64 of their UTF-8 bytes
// (stringByBase64String). That is an encoding the server expects, not protection:
// the transport has to be secure.
class QXEncoding final
{
public:
    QXEncoding() = delete;

    // Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of the UTF-8
    // bytes of `text`; the empty text gives the empty text.
    [[nodiscard]] static QString stringByBase64String(const QString& text);
    [[nodiscard]] static QString base64Encoded(const QByteArray& data);

    // Lenient: bytes outside the alphabet are skipped and the first "=" ends the
    // input; a partial final group still yields its whole bytes.
    [[nodiscard]] static QByteArray base64Decoded(const QByteArray& text);

    // Strict: white space and "=" are skipped wherever they stand; any other
    // character outside the alphabet, or a final group of a single character, is
    // refused. The empty text gives empty data; a null QString is refused too.
    [[nodiscard]] static std::optional<QByteArray> dataWithBase64EncodedString(const QString& text);

    [[nodiscard]] static QByteArray md5Digest(const QByteArray& data);
    [[nodiscard]] static QByteArray sha1Digest(const QByteArray& data);
    // Two lower-case hexadecimal digits per byte.
    [[nodiscard]] static QString hexStringValue(const QByteArray& data);
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    [[nodiscard]] static QString md5String(const QString& text);
};
