/*
 * Builds bound micro-blog accounts either from an account with a token pair or, through
 * createWithPassword, from an account and password with both token fields left empty.
 */
#include "core/model/QXThirdPart.h"

QXThirdPart::QXThirdPart(QXThirdPartType type)
    : m_type(type)
{ }

QXThirdPart::QXThirdPart(
    QXThirdPartType type, const QString& account, const QString& token, const QString& tokenSecret)
    : m_type(type)
    , m_account(account)
    , m_token(token)
    , m_tokenSecret(tokenSecret)
{ }

QXThirdPartPtr QXThirdPart::createWithPassword(
    QXThirdPartType type, const QString& account, const QString& password)
{
    auto part = std::make_shared<QXThirdPart>(type);
    part->m_account = account;
    part->m_password = password;
    return part;
}
