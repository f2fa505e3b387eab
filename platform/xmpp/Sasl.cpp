/*
 * Runs the client half of a SASL exchange as a small state machine. initialResponse() gives the
 * first message and moves from Initial to WaitingServerFirst for SCRAM, or straight to Verified
 * for PLAIN. respond() answers the server-first message with the proof and later checks the server
 * signature, and finish() checks the success data. Every error goes through fail(), which records
 * the text and sets Failed; from that state every later call fails too.
 */
#include "platform/xmpp/Sasl.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <cstring>
#include <stringprep.h>

namespace {

constexpr int kNonceBytes = 24;
constexpr const char* kGs2Header = "n,,"; // no channel binding, no authorisation id

// SASLprep (RFC 4013); a null string when the text is not acceptable.
QString saslPrep(const QString& text)
{
    // Empty input gives an empty but non-null string, so callers can tell empty (null-free) from
    // refused (null). initialResponse accepts an empty password but not an empty name.
    if (text.isEmpty())
        return QStringLiteral("");
    const QByteArray utf8 = text.toUtf8();
    // stringprep reads a NUL-terminated string, so an embedded NUL would silently shorten it.
    if (utf8.contains('\0'))
        return {};
    QByteArray buffer(utf8.size() * 4 + 64, '\0');
    std::memcpy(buffer.data(), utf8.constData(), utf8.size());
    if (stringprep(
            buffer.data(), size_t(buffer.size()), Stringprep_profile_flags(0), stringprep_saslprep)
        != STRINGPREP_OK)
        return {};
    return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
}

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
}

// Compares without stopping at the first difference.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    // Only a length mismatch ends early; otherwise the byte differences are OR-ed over the whole
    // length.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    // A character outside the base64 alphabet makes the decode fail rather than being skipped.
    const auto result
        = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace

Sasl::Mechanism Sasl::choose(const QStringList& offered, bool secureTransport)
{
    // SCRAM wins whatever the transport, and PLAIN is taken only with encryption.
    // {"PLAIN","SCRAM-SHA-1"} gives ScramSha1; {"PLAIN"} over a plain connection gives None.
    if (offered.contains(QStringLiteral("SCRAM-SHA-1")))
        return Mechanism::ScramSha1;
    if (secureTransport && offered.contains(QStringLiteral("PLAIN")))
        return Mechanism::Plain;
    return Mechanism::None;
}

QString Sasl::mechanismName(Mechanism mechanism)
{
    switch (mechanism) {
    case Mechanism::ScramSha1:
        return QStringLiteral("SCRAM-SHA-1");
    case Mechanism::Plain:
        return QStringLiteral("PLAIN");
    case Mechanism::None:
        break;
    }
    return {};
}

Sasl::Sasl(
    Mechanism mechanism, const QString& username, const QString& password, bool secureTransport)
    : m_mechanism(mechanism)
    , m_username(username)
    , m_password(password)
    , m_secureTransport(secureTransport)
{ }

void Sasl::setClientNonce(const QByteArray& nonce)
{
    m_clientNonce = nonce;
}

std::optional<QByteArray> Sasl::fail(const QString& text)
{
    m_state = State::Failed;
    m_errorText = text;
    return std::nullopt;
}

std::optional<QByteArray> Sasl::initialResponse()
{
    if (m_state != State::Initial)
        return fail(QStringLiteral("exchange already started"));
    const QString user = saslPrep(m_username);
    const QString password = saslPrep(m_password);
    if (user.isNull() || user.isEmpty() || password.isNull())
        return fail(QStringLiteral("user name or password not acceptable"));

    switch (m_mechanism) {
    case Mechanism::None:
        return fail(QStringLiteral("no mechanism"));
    case Mechanism::Plain: {
        if (!m_secureTransport)
            return fail(QStringLiteral("PLAIN refused without encryption"));
        m_state = State::Verified; // PLAIN has nothing to verify
        QByteArray message;
        // The message is authzid NUL name NUL password with an empty authzid, so "bob"/"pw" gives
        // "\0bob\0pw".
        message.append('\0').append(user.toUtf8()).append('\0').append(password.toUtf8());
        return message;
    }
    case Mechanism::ScramSha1: {
        if (m_clientNonce.isEmpty()) {
            QByteArray random(kNonceBytes, '\0');
            // 24 random bytes are filled as six 32-bit words; their base64 is a 32-character nonce
            // with no ',' in it.
            QRandomGenerator::system()->fillRange(
                reinterpret_cast<quint32*>(random.data()), kNonceBytes / sizeof(quint32));
            m_clientNonce = random.toBase64();
        }
        QByteArray name = user.toUtf8();
        // '=' must be escaped before ',', or the '=' of "=2C" would be escaped again: "a,b=c"
        // becomes "a=2Cb=3Dc".
        name.replace("=", "=3D").replace(",", "=2C");
        // The bare form, without the GS2 header, is kept because the AuthMessage is built from it.
        m_clientFirstBare = "n=" + name + ",r=" + m_clientNonce;
        m_state = State::WaitingServerFirst;
        return QByteArray(kGs2Header) + m_clientFirstBare;
    }
    }
    return fail(QStringLiteral("no mechanism"));
}

std::optional<QByteArray> Sasl::respond(const QByteArray& challenge)
{
    if (m_mechanism != Mechanism::ScramSha1)
        return fail(QStringLiteral("unexpected challenge"));
    if (m_state == State::WaitingServerFirst)
        return scramServerFirst(challenge);
    // Some servers send the signature as a last challenge and expect an empty answer.
    if (m_state == State::WaitingServerFinal) {
        if (!scramVerify(challenge))
            return std::nullopt;
        return QByteArray();
    }
    return fail(QStringLiteral("unexpected challenge"));
}

std::optional<QByteArray> Sasl::scramServerFirst(const QByteArray& challenge)
{
    QByteArray nonce;
    QByteArray salt;
    int iterations = 0;
    // Each attribute is a letter, '=' and a value. A repeated attribute keeps its last value.
    const QList<QByteArray> parts = challenge.split(',');
    for (const QByteArray& part : parts) {
        if (part.size() < 2 || part[1] != '=')
            return fail(QStringLiteral("malformed server challenge"));
        const QByteArray value = part.mid(2);
        switch (part[0]) {
        case 'm':
            return fail(QStringLiteral("mandatory SCRAM extension not supported"));
        case 'r':
            nonce = value;
            break;
        case 's': {
            const auto decoded = decodeBase64(value);
            if (!decoded)
                return fail(QStringLiteral("malformed salt"));
            salt = *decoded;
            break;
        }
        case 'i': {
            bool ok = false;
            iterations = value.toInt(&ok);
            if (!ok)
                iterations = 0;
            break;
        }
        default:
            break; // extensions we do not know are ignored
        }
    }
    // The server nonce must be ours with more appended, r=<ours><server part>; an equal or
    // unrelated nonce is refused.
    if (nonce.size() <= m_clientNonce.size() || !nonce.startsWith(m_clientNonce))
        return fail(QStringLiteral("server nonce does not extend ours"));
    if (salt.isEmpty())
        return fail(QStringLiteral("missing salt"));
    // A non-numeric count was turned into 0 above, so it is refused here too.
    if (iterations < 1 || iterations > kMaxIterations)
        return fail(QStringLiteral("iteration count %1 not accepted").arg(iterations));

    // SaltedPassword is PBKDF2 with HMAC-SHA-1 and 20 output bytes. The password is prepared the
    // same way initialResponse checked it.
    const QByteArray password = saslPrep(m_password).toUtf8();
    const QByteArray saltedPassword = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha1, password, salt, iterations, 20);
    const QByteArray clientKey = hmac(saltedPassword, "Client Key");
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha1);
    // c= carries the base64 of the GS2 header "n,,", which is "biws".
    const QByteArray finalWithoutProof = "c=" + QByteArray(kGs2Header).toBase64() + ",r=" + nonce;
    // The AuthMessage joins client-first-bare, the server-first message and
    // client-final-without-proof with commas. Both the client and the server signature are taken
    // over it.
    const QByteArray authMessage = m_clientFirstBare + ',' + challenge + ',' + finalWithoutProof;
    const QByteArray clientSignature = hmac(storedKey, authMessage);
    // ClientProof is ClientKey XOR ClientSignature, 20 bytes each.
    QByteArray proof = clientKey;
    for (qsizetype i = 0; i < proof.size(); ++i)
        proof[i] = char(proof[i] ^ clientSignature[i]);
    const QByteArray serverKey = hmac(saltedPassword, "Server Key");
    // Kept so that scramVerify can compare the server's v= value later.
    m_expectedServerSignature = hmac(serverKey, authMessage);
    m_state = State::WaitingServerFinal;
    return finalWithoutProof + ",p=" + proof.toBase64();
}

bool Sasl::scramVerify(const QByteArray& serverFinal)
{
    // An e= attribute is the server reporting failure, and its text goes into errorText.
    if (serverFinal.startsWith("e=")) {
        fail(QStringLiteral("server error: %1").arg(QString::fromUtf8(serverFinal.mid(2))));
        return false;
    }
    QByteArray signature;
    // The last v= attribute wins. When there is none, the signature stays empty and the check
    // below fails.
    for (const QByteArray& part : serverFinal.split(',')) {
        if (part.startsWith("v="))
            signature = part.mid(2);
    }
    const auto decoded = decodeBase64(signature);
    if (signature.isEmpty() || !decoded
        || !constantTimeEqual(*decoded, m_expectedServerSignature)) {
        fail(QStringLiteral("server signature does not match"));
        return false;
    }
    m_state = State::Verified;
    return true;
}

bool Sasl::finish(const QByteArray& additionalData)
{
    // Verified here means PLAIN, or SCRAM whose signature came as a challenge. PLAIN ignores any
    // data. SCRAM checks data sent again against the same expected signature.
    if (m_state == State::Verified)
        return additionalData.isEmpty() || m_mechanism != Mechanism::ScramSha1
            || scramVerify(additionalData);
    // The usual SCRAM ending: the signature arrives with the success message.
    if (m_mechanism == Mechanism::ScramSha1 && m_state == State::WaitingServerFinal)
        return scramVerify(additionalData);
    // Initial, WaitingServerFirst and Failed all end here, and the error text is replaced.
    fail(QStringLiteral("authentication ended before the exchange finished"));
    return false;
}
