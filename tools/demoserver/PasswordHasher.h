#pragma once

#include <QByteArray>
#include <QString>

// Password storage for the demo accounts: PBKDF2-HMAC-SHA256 from OpenSSL with a
// random salt per password. Only the hash, the salt and the round count are kept.
class PasswordHasher final
{
public:
    struct Hash
    {
        QByteArray hash;
        QByteArray salt;
        int iterations = 0;
    };

    // Rounds for new hashes; the demo's sign-in speed depends on it.
    static constexpr int kIterations = 60000;

    [[nodiscard]] static Hash hash(const QString& password, int iterations = kIterations);
    // Constant-time comparison against a stored hash.
    [[nodiscard]] static bool verify(const QString& password, const Hash& stored);
    // Random bytes from the operating system's generator.
    [[nodiscard]] static QByteArray randomBytes(int count);
    // A random session token: 32 bytes as 64 lower-case hexadecimal digits.
    [[nodiscard]] static QString newToken();
};
