#pragma once

#include <QString>
#include <memory>

class QXThirdPart;
using QXThirdPartPtr = std::shared_ptr<QXThirdPart>;

// Micro-blog services an account can be bound to (the server's "connectType").
enum QXThirdPartType : int {
    QXThirdPartSina = 1,
    QXThirdPartTencent = 2,
    QXThirdPartRenren = 3,
};

// A bound micro-blog account. Holds an access token and secret: keep it in memory only
// (SecretStore if it must outlive the process) and never log it.
class QXThirdPart final
{
public:
    QXThirdPart() = default;
    explicit QXThirdPart(QXThirdPartType type);
    QXThirdPart(QXThirdPartType type, const QString& account, const QString& token,
        const QString& tokenSecret);

    // Type, account and password (no token).
    [[nodiscard]] static QXThirdPartPtr createWithPassword(
        QXThirdPartType type, const QString& account, const QString& password);

    [[nodiscard]] QXThirdPartType type() const { return m_type; }
    void setType(QXThirdPartType value) { m_type = value; }
    [[nodiscard]] const QString& account() const { return m_account; }
    void setAccount(const QString& value) { m_account = value; }
    [[nodiscard]] const QString& password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value; }
    [[nodiscard]] const QString& token() const { return m_token; }
    void setToken(const QString& value) { m_token = value; }
    [[nodiscard]] const QString& tokenSecret() const { return m_tokenSecret; }
    void setTokenSecret(const QString& value) { m_tokenSecret = value; }

private:
    QXThirdPartType m_type = QXThirdPartType(0);
    QString m_account;
    QString m_password;
    QString m_token;
    QString m_tokenSecret;
};
