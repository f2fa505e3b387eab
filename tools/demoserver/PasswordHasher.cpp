/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 from OpenSSL, and draws random bytes from
 * the system generator for salts and tokens. hash() draws a fresh 16-byte salt and derives a
 * 32-byte key. verify() derives the key again with the stored salt and round count and compares
 * the two in constant time.
 */
#include "tools/demoserver/PasswordHasher.h"

#include <QRandomGenerator>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
        EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // A failed derivation yields an empty array, which verify treats as a mismatch.
    return ok == 1 ? out : QByteArray();
}

} // namespace

PasswordHasher::Hash PasswordHasher::hash(const QString& password, int iterations)
{
    Hash result;
    result.salt = randomBytes(kSaltBytes);
    result.iterations = iterations;
    result.hash = derive(password, result.salt, iterations);
    return result;
}

bool PasswordHasher::verify(const QString& password, const Hash& stored)
{
    if (stored.hash.size() != kHashBytes || stored.salt.isEmpty() || stored.iterations < 1)
        return false;
    const QByteArray candidate = derive(password, stored.salt, stored.iterations);
    return candidate.size() == kHashBytes
        && CRYPTO_memcmp(candidate.constData(), stored.hash.constData(), kHashBytes) == 0;
}

QByteArray PasswordHasher::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // fillRange writes count / 4 whole 32-bit words, and the loop fills the remaining bytes one at
    // a time; a count of 6 gives one word and two single bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    for (int i = count / 4 * 4; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->generate() & 0xff);
    return bytes;
}

QString PasswordHasher::newToken()
{
    return QString::fromLatin1(randomBytes(32).toHex());
}
