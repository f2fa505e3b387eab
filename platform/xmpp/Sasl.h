#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Client side of SASL authentication: SCRAM-SHA-1 (RFC 5802, with the server's
// signature checked) and PLAIN. PLAIN sends the password itself, so it is only ever
// used over an encrypted connection; SCRAM is chosen whenever the server offers it.
class Sasl final
{
public:
    enum class Mechanism { None, ScramSha1, Plain };

    // More rounds than this would stall the main thread for too long.
    static constexpr int kMaxIterations = 200000;

    // The mechanism to use among those offered, or None when none is acceptable.
    [[nodiscard]] static Mechanism choose(const QStringList& offered, bool secureTransport);
    [[nodiscard]] static QString mechanismName(Mechanism mechanism);

    Sasl(Mechanism mechanism, const QString& username, const QString& password,
        bool secureTransport);

    // For tests: a fixed client nonce instead of a random one.
    void setClientNonce(const QByteArray& nonce);

    // The first message (raw bytes, not base64); nullopt when the exchange cannot
    // start, e.g. PLAIN without encryption or a name stringprep refuses.
    [[nodiscard]] std::optional<QByteArray> initialResponse();
    // The answer to a server challenge; nullopt when the challenge is invalid.
    [[nodiscard]] std::optional<QByteArray> respond(const QByteArray& challenge);
    // Checks the server's final data (SCRAM: its signature). False means the server
    // could not prove it knows the password: do not trust the session.
    [[nodiscard]] bool finish(const QByteArray& additionalData);

    [[nodiscard]] Mechanism mechanism() const { return m_mechanism; }
    [[nodiscard]] const QString& errorText() const { return m_errorText; }

private:
    enum class State { Initial, WaitingServerFirst, WaitingServerFinal, Verified, Failed };

    std::optional<QByteArray> fail(const QString& text);
    std::optional<QByteArray> scramServerFirst(const QByteArray& challenge);
    bool scramVerify(const QByteArray& serverFinal);

    Mechanism m_mechanism;
    QString m_username;
    QString m_password;
    bool m_secureTransport;
    State m_state = State::Initial;
    QString m_errorText;

    QByteArray m_clientNonce;
    QByteArray m_clientFirstBare;
    QByteArray m_expectedServerSignature;
};
