/*
 * Opens sessions and builds the "client" and "session" parts of a session reply. open issues a
 * random token, stores it with its expiry, and clears out expired sessions along the way.
 * clientPart describes the servers to the app; the chat keys appear only when chat is enabled.
 * sessionPart reads the member's row and several lists of ids from the store, wrapping each list
 * with idText. decodePassword turns a Base64 field into UTF-8 text, or fails the request.
 */
#include "tools/demoserver/DemoSessions.h"

#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

// Every tag the seeded users carry is among them.
const QString kDefaultTags = QStringLiteral(
    "美食,旅行,电影,摄影,音乐,运动,读书,宠物,咖啡,跑步,吉他,露营,画画,游戏,烘焙,骑行");

// Wraps ids in an object whose single "id" key holds them as joined by demoJoinIds, the shape
// every id list of the session reply takes.
QJsonObject idText(const QList<qint64>& ids)
{
    return QJsonObject { { QStringLiteral("id"), demoJoinIds(ids) } };
}

// Binds the one id to the statement's only placeholder and collects the first column of each row
// as a 64-bit integer; no rows give an empty list.
QList<qint64> column(DemoStore& store, const QString& sql, qint64 id)
{
    QList<qint64> result;
    QSqlQuery query = store.run(sql, { id });
    while (query.next())
        result.append(query.value(0).toLongLong());
    return result;
}

} // namespace

namespace DemoSessions {

QString open(DemoCall& call, qint64 userId)
{
    const QString token = PasswordHasher::newToken();
    // A userId of 0 is a guest and gets guestSessionMs; any other id gets memberSessionMs, and the
    // expiry is now plus that length.
    const qint64 idle = userId ? call.config().memberSessionMs : call.config().guestSessionMs;
    DemoStore& store = call.store();
    // Expired sessions go whenever a new one opens.
    store.run(QStringLiteral("DELETE FROM sessions WHERE expires <= ?"), { DemoStore::nowMs() });
    store.run(QStringLiteral("INSERT INTO sessions (token, user_id, expires) VALUES (?, ?, ?)"),
        { token, userId, DemoStore::nowMs() + idle });
    return token;
}

QJsonObject clientPart(const DemoCall& call)
{
    const DemoConfig& config = call.config();
    QJsonObject client {
        { QStringLiteral("version"), QStringLiteral("3.1.2") },
        { QStringLiteral("versionDescription"), QStringLiteral("演示服务器：数据保存在本机。") },
        { QStringLiteral("mediaServer"), config.mediaHost },
        { QStringLiteral("defaultTags"), kDefaultTags },
        { QStringLiteral("serverTime"), DemoStore::nowMs() },
    };
    // Without chat enabled, the client part carries no xmpp keys at all, rather than empty ones.
    if (config.chatEnabled()) {
        client.insert(QStringLiteral("xmppHost"), config.chatHost);
        client.insert(QStringLiteral("xmppPort"), config.chatPort);
        client.insert(QStringLiteral("xmppDomain"), config.chatDomain);
    }
    return client;
}

QJsonObject sessionPart(DemoCall& call, qint64 userId, const QString& token)
{
    DemoStore& store = call.store();
    DemoUsers& users = call.users();
    QSqlQuery row = store.run(QStringLiteral("SELECT real_name, phone, email, home, work, rating,"
                                             " advance_auth, primary_auth FROM users WHERE id = ?"),
        { userId });
    QJsonObject session { { QStringLiteral("sessionToken"), token } };
    // When no row matches userId, the session keeps the token, the fixed parts and the id lists,
    // but none of the personal fields.
    if (row.next()) {
        // Empty values are left out, so a missing real name or address is absent from the reply
        // rather than sent as "".
        const auto put = [&](const char* key, int column) {
            const QString value = row.value(column).toString();
            if (!value.isEmpty())
                session.insert(QString::fromLatin1(key), value);
        };
        put("realName", 0);
        // The phone goes out only when advance_auth (column 6) is nonzero, and the email only when
        // primary_auth (column 7) is; a stored phone with advance_auth 0 is not sent.
        if (row.value(6).toInt())
            put("phone", 1);
        if (row.value(7).toInt())
            put("email", 2);
        put("realHomeAddress", 3);
        put("realWork", 4);
        session.insert(QStringLiteral("rating"), row.value(5).toInt());
    }
    // The remaining encounter count is always 5 here, whatever the member has used.
    session.insert(
        QStringLiteral("encounter"), QJsonObject { { QStringLiteral("remainTimes"), 5 } });
    session.insert(QStringLiteral("relationship"),
        QJsonObject { { QStringLiteral("friends"), idText(users.friendIds(userId)) },
            { QStringLiteral("invited"), idText(users.invitedIds(userId)) },
            { QStringLiteral("unapproved"), idText(users.unapprovedIds(userId)) } });
    session.insert(QStringLiteral("userMediumIds"),
        QJsonObject {
            { QStringLiteral("created"),
                idText(column(store,
                    QStringLiteral("SELECT id FROM media WHERE user_id = ? ORDER BY id"),
                    userId)) },
            { QStringLiteral("favorited"),
                idText(column(store,
                    QStringLiteral("SELECT medium_id FROM favorites WHERE user_id = ? ORDER BY 1"),
                    userId)) },
        });
    const auto events
        = [&](const char* sql) { return idText(column(store, QString::fromLatin1(sql), userId)); };
    session.insert(QStringLiteral("userEventIds"),
        QJsonObject {
            { QStringLiteral("created"),
                events("SELECT id FROM events WHERE user_id = ? ORDER BY id") },
            { QStringLiteral("applied"),
                events("SELECT event_id FROM participants WHERE user_id = ? ORDER BY 1") },
            { QStringLiteral("checkIn"),
                events("SELECT event_id FROM participants WHERE user_id = ? AND checked_in = 1"
                       " ORDER BY 1") },
            { QStringLiteral("score"),
                events("SELECT event_id FROM participants WHERE user_id = ? AND score > 0"
                       " ORDER BY 1") },
        });
    // The connect part is added only when the micro-blog side returns something for this user.
    const QJsonObject connect = DemoMicroBlogs(store).connectPart(userId);
    if (!connect.isEmpty())
        session.insert(QStringLiteral("connect"), connect);
    // The reply opens the session: the member reads himself, whoever the call says.
    session.insert(QStringLiteral("user"), users.seenBy(userId).full(userId));
    return session;
}

QString decodePassword(const QString& base64)
{
    // Malformed Base64 makes the decode fail, and so does an empty result: an empty field fails
    // with 400 and kBadCredentials, just as bad text does.
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        demoFail(400, DemoCode::kBadCredentials);
    return QString::fromUtf8(decoded.decoded);
}

} // namespace DemoSessions
