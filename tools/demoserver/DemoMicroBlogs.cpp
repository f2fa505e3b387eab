/*
 * Models the two micro-blog platforms on top of the store: a fixed table of platforms, access
 * tokens issued for their demo accounts, members' bindings to those accounts, and the posts shared
 * through them. issue writes a token that isValid later checks. bind, unbind, memberFor and
 * createMember keep the bindings and binding_tokens tables. connectPart and bindings read those
 * tables back as JSON for replies, and share writes the posts that bindings lists.
 */
#include "tools/demoserver/DemoMicroBlogs.h"

#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

#include <array>

namespace {

constexpr int kMaxSharedText = 140;
constexpr int kSharesListed = 20;

const std::array<DemoMicroBlogs::Platform, 2>& platforms()
{
    // A function-local static, so the pointers that byName and byType return stay valid for the
    // whole run.
    static const std::array<DemoMicroBlogs::Platform, 2> list { {
        { 1, QStringLiteral("sina"), QStringLiteral("新浪微博"), QStringLiteral("1863500017"),
            QStringLiteral("晴天小鹿"), false },
        { 2, QStringLiteral("tencent"), QStringLiteral("腾讯微博"), QStringLiteral("qingxi_demo"),
            QStringLiteral("城南清溪"), true },
    } };
    return list;
}

// "sina" / "tencent": the keys of the session reply's "connect" part.
QString connectKey(int connectType)
{
    // An unknown type gives an empty key, which connectPart skips.
    const DemoMicroBlogs::Platform* platform = DemoMicroBlogs::byType(connectType);
    return platform ? platform->name : QString();
}

} // namespace

const DemoMicroBlogs::Platform* DemoMicroBlogs::byName(QStringView name)
{
    for (const Platform& platform : platforms()) {
        if (platform.name == name)
            return &platform;
    }
    return nullptr;
}

const DemoMicroBlogs::Platform* DemoMicroBlogs::byType(int connectType)
{
    for (const Platform& platform : platforms()) {
        if (platform.connectType == connectType)
            return &platform;
    }
    return nullptr;
}

DemoMicroBlogs::Token DemoMicroBlogs::issue(const Platform& platform)
{
    // Only the OAuth 1 platform gets a secret. The other stores an empty one, which isValid then
    // ignores.
    Token token { PasswordHasher::newToken(),
        platform.oauth1 ? PasswordHasher::newToken() : QStringLiteral("") };
    m_store.run(QStringLiteral("INSERT INTO microblog_tokens (token, secret, connect_type, account,"
                               " created) VALUES (?, ?, ?, ?, ?)"),
        { token.token, token.secret, platform.connectType, platform.account, DemoStore::nowMs() });
    return token;
}

bool DemoMicroBlogs::isValid(
    int connectType, const QString& account, const QString& token, const QString& secret)
{
    // An empty token or account never matches a stored row.
    if (token.isEmpty() || account.isEmpty())
        return false;
    QSqlQuery row
        = m_store.run(QStringLiteral("SELECT secret FROM microblog_tokens"
                                     " WHERE token = ? AND connect_type = ? AND account = ?"),
            { token, connectType, account });
    if (!row.next())
        return false;
    const QString stored = row.value(0).toString();
    // An empty stored secret marks an OAuth 2 token, which is checked by the token alone;
    // otherwise the secret must match exactly.
    return stored.isEmpty() || stored == secret;
}

void DemoMicroBlogs::bind(
    qint64 userId, int connectType, const QString& account, const Token& token)
{
    // The micro-blog account leaves any member it was bound to before.
    m_store.run(QStringLiteral("DELETE FROM bindings WHERE connect_type = ? AND account = ?"),
        { connectType, account });
    // INSERT OR REPLACE replaces a row that clashes with a unique key of the table, so binding
    // again updates that row instead of being refused.
    m_store.run(QStringLiteral("INSERT OR REPLACE INTO bindings (user_id, connect_type, account)"
                               " VALUES (?, ?, ?)"),
        { userId, connectType, account });
    // The token sent with the binding, which connectPart returns later.
    m_store.run(QStringLiteral("INSERT OR REPLACE INTO binding_tokens (user_id, connect_type,"
                               " token, secret) VALUES (?, ?, ?, ?)"),
        { userId, connectType, token.token, token.secret });
}

void DemoMicroBlogs::unbind(qint64 userId, int connectType)
{
    // Both the binding and its token are removed; posts already shared stay in microblog_posts.
    for (const char* table : { "bindings", "binding_tokens" }) {
        m_store.run(QStringLiteral("DELETE FROM %1 WHERE user_id = ? AND connect_type = ?")
                        .arg(QLatin1String(table)),
            { userId, connectType });
    }
}

qint64 DemoMicroBlogs::memberFor(int connectType, const QString& account)
{
    // With several rows, the lowest user id wins. No row gives an invalid value, which reads as 0.
    return m_store
        .scalar(QStringLiteral("SELECT user_id FROM bindings WHERE connect_type = ? AND account = ?"
                               " ORDER BY user_id LIMIT 1"),
            { connectType, account })
        .toLongLong();
}

qint64 DemoMicroBlogs::createMember(
    const Platform& platform, const QString& account, const Token& token)
{
    // The micro-blog name, numbered when a member already has it.
    QString nickname = platform.screenName;
    // A fresh DemoUsers makes each check. If the screen name is taken, the next tries add 2, then
    // 3, and so on, until one is free.
    for (int n = 2; DemoUsers(m_store).nicknameTaken(nickname); ++n)
        nickname = platform.screenName + QString::number(n);
    const qint64 now = DemoStore::nowMs();
    // No e-mail and no password: the member signs in through the micro-blog only.
    const qint64 id = m_store.insert(
        QStringLiteral("INSERT INTO users (nickname, login_time, created) VALUES (?, ?, ?)"),
        { nickname, now, now });
    bind(id, platform.connectType, account, token);
    return id;
}

QJsonObject DemoMicroBlogs::connectPart(qint64 userId)
{
    QJsonObject connect;
    // The LEFT JOIN keeps a binding that has no token row; its token fields then read as empty
    // strings.
    QSqlQuery rows = m_store.run(
        QStringLiteral("SELECT b.connect_type, b.account, t.token, t.secret FROM bindings b"
                       " LEFT JOIN binding_tokens t ON t.user_id = b.user_id"
                       " AND t.connect_type = b.connect_type WHERE b.user_id = ?"
                       " ORDER BY b.connect_type"),
        { userId });
    while (rows.next()) {
        const QString key = connectKey(rows.value(0).toInt());
        if (key.isEmpty())
            continue;
        // The account id goes under the platform name and its tokens under the name plus "Token",
        // for example "sina" and "sinaToken".
        connect.insert(key, rows.value(1).toString());
        connect.insert(key + QStringLiteral("Token"),
            QJsonObject { { QStringLiteral("accessToken"), rows.value(2).toString() },
                { QStringLiteral("accessTokenSecret"), rows.value(3).toString() } });
    }
    return connect;
}

QJsonArray DemoMicroBlogs::bindings(qint64 userId)
{
    QJsonArray list;
    QSqlQuery rows
        = m_store.run(QStringLiteral("SELECT connect_type, account FROM bindings WHERE user_id = ?"
                                     " ORDER BY connect_type"),
            { userId });
    while (rows.next()) {
        const int type = rows.value(0).toInt();
        const QString account = rows.value(1).toString();
        QJsonArray shared;
        // Up to 20 posts of that account, newest first by id. Posts are matched by account, not by
        // member, so they include posts by any member bound to the account before.
        QSqlQuery posts = m_store.run(
            QStringLiteral("SELECT body FROM microblog_posts WHERE connect_type = ? AND account = ?"
                           " ORDER BY id DESC LIMIT ?"),
            { type, account, kSharesListed });
        while (posts.next())
            shared.append(posts.value(0).toString());
        list.append(QJsonObject { { QStringLiteral("connectType"), type },
            { QStringLiteral("account"), account }, { QStringLiteral("shared"), shared } });
    }
    return list;
}

void DemoMicroBlogs::share(qint64 userId, const QJsonObject& connect, const QString& text)
{
    for (const Platform& platform : platforms()) {
        const QJsonValue status = connect.value(platform.name + QStringLiteral("Status"));
        // Only a status that is the number 1 shares. A missing key or the string "1" reads as 0
        // and is skipped.
        if (status.toInt() != 1)
            continue;
        const QString account
            = m_store
                  .scalar(QStringLiteral("SELECT account FROM bindings"
                                         " WHERE user_id = ? AND connect_type = ?"),
                      { userId, platform.connectType })
                  .toString();
        // The member asked for a platform it has not bound.
        if (account.isEmpty())
            continue;
        // The text is cut to its first 140 UTF-16 units.
        m_store.run(QStringLiteral("INSERT INTO microblog_posts (connect_type, account, user_id,"
                                   " body, created) VALUES (?, ?, ?, ?, ?)"),
            { platform.connectType, account, userId, text.left(kMaxSharedText),
                DemoStore::nowMs() });
    }
}
