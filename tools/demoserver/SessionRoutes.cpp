// Guest sessions, sign-in, keep-alive and sign-out.
#include "tools/demoserver/DemoAccountNames.h"
#include "tools/demoserver/DemoChatAccounts.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoSessions.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

// The stored hash of the account named by an e-mail address (any case), proven phone
// number or nickname, by the shape of the name; id 0 when there is none.
struct StoredAccount
{
    // Zero means no row matched; signIn checks it before anything else in the struct is used.
    qint64 id = 0;
    // Digest, salt and iteration count, read from pw_hash, pw_salt and pw_iterations in that
    // order.
    PasswordHasher::Hash hash;
    bool banned = false;
};

StoredAccount findAccount(DemoStore& store, const QString& name)
{
    StoredAccount account;
    QString where;
    QString value = name;
    switch (DemoAccountNames::shapeOf(name)) {
    case DemoAccountNames::Shape::Email:
        where = QStringLiteral("email = ?");
        value = name.toLower();
        break;
    case DemoAccountNames::Shape::Phone:
        where = QStringLiteral("phone = ? AND advance_auth = 1");
        value = DemoAccountNames::phoneKey(name);
        break;
    case DemoAccountNames::Shape::Nickname:
        where = QStringLiteral("nickname = ?");
        break;
    }
    QSqlQuery row = store.run(
        QStringLiteral("SELECT id, pw_hash, pw_salt, pw_iterations, banned FROM users WHERE ")
            + where + QStringLiteral(" ORDER BY id LIMIT 1"),
        { value });
    // With no row the default StoredAccount is returned, and signIn reads its id of 0 as an
    // unknown name.
    if (row.next()) {
        account.id = row.value(0).toLongLong();
        account.hash
            = { row.value(1).toByteArray(), row.value(2).toByteArray(), row.value(3).toInt() };
        account.banned = row.value(4).toInt() != 0;
    }
    return account;
}

// "loginType" 1 (sina) or 2 (tencent): the member bound to the micro-blog account,
// or a new member for it. The reply carries no chat password: the demo's chat
// server knows only the members it was given at its start.
DemoReply microBlogSignIn(DemoCall& call, const QJsonObject& body, int loginType)
{
    // The refusal code is chosen once, so every failure below reports the platform that was asked
    // for.
    const int refused = loginType == 1 ? DemoCode::kSinaInvalid : DemoCode::kTencentInvalid;
    const QString account = DemoJson::text(body, u"oauthAccount");
    const QString token = DemoJson::text(body, u"oauthAccessToken");
    // AbortOnBase64DecodingErrors makes malformed input fail the result's bool test below, instead
    // of yielding partial bytes.
    const auto secret
        = QByteArray::fromBase64Encoding(DemoJson::text(body, u"oauthAccessTokenSecret").toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    DemoMicroBlogs blogs(call.store());
    if (!secret || !blogs.isValid(loginType, account, token, QString::fromUtf8(secret.decoded)))
        demoFail(400, refused);
    const DemoMicroBlogs::Token held { token, QString::fromUtf8(secret.decoded) };
    // A zero id means the account is bound to no member yet, which leads to creating one.
    qint64 id = blogs.memberFor(loginType, account);
    if (id) {
        if (call.store().count(QStringLiteral("SELECT banned FROM users WHERE id = ?"), { id }))
            demoFail(400, DemoCode::kBanned);
        // The binding keeps the newest token.
        blogs.bind(id, loginType, account, held);
        call.store().run(QStringLiteral("UPDATE users SET login_time = ? WHERE id = ?"),
            { DemoStore::nowMs(), id });
    } else {
        // The new member's id replaces the zero, so the session below opens for it.
        id = blogs.createMember(*DemoMicroBlogs::byType(loginType), account, held);
    }
    const QString session = DemoSessions::open(call, id);
    return DemoReply::json(
        { { QStringLiteral("session"), DemoSessions::sessionPart(call, id, session) },
            { QStringLiteral("client"), DemoSessions::clientPart(call) } });
}

// Dispatches on loginType. An absent value or 0 means account and password, 1 and 2 go to the
// micro-blog path, and anything else is a 400.
DemoReply signIn(DemoCall& call)
{
    const QJsonObject body = call.entity(u"session");
    const qint64 loginType = DemoJson::integer(body, u"loginType").value_or(0);
    if (loginType == 1 || loginType == 2)
        return microBlogSignIn(call, body, int(loginType));
    if (loginType != 0)
        demoFail(400);
    const QString name = DemoJson::text(body, u"account").trimmed();
    const QString encoded = DemoJson::text(body, u"password");
    // Length limits are checked on the raw name and on the still-encoded password, before any
    // decoding or hashing work.
    if (name.isEmpty() || name.size() > 100 || encoded.isEmpty() || encoded.size() > 400)
        demoFail(400, DemoCode::kBadCredentials);
    const QString password = DemoSessions::decodePassword(encoded);

    const StoredAccount account = findAccount(call.store(), name);
    // An unknown name costs the same hashing time as a wrong password.
    static const PasswordHasher::Hash kDecoy = PasswordHasher::hash(QStringLiteral("decoy"));
    // verify runs whether or not an account matched, against the decoy hash when none did, so both
    // failure kinds cost one hashing pass.
    const bool matches = PasswordHasher::verify(password, account.id ? account.hash : kDecoy);
    if (!account.id || !matches)
        demoFail(400, DemoCode::kBadCredentials);
    // Banned is tested only after the password matched. A wrong password on a banned account
    // therefore reports bad credentials, not the ban.
    if (account.banned)
        demoFail(400, DemoCode::kBanned);

    // The steps run in this order: login_time, the new session, the reply body, and then the
    // pending chat account retry, while the plain password is still at hand.
    call.store().run(QStringLiteral("UPDATE users SET login_time = ? WHERE id = ?"),
        { DemoStore::nowMs(), account.id });
    const QString token = DemoSessions::open(call, account.id);
    DemoReply reply = DemoReply::json(
        { { QStringLiteral("session"), DemoSessions::sessionPart(call, account.id, token) },
            { QStringLiteral("client"), DemoSessions::clientPart(call) } });
    // A chat account that could not be made at sign-up is made now, before the app
    // signs in to chat.
    reply.gate = call.chatAccounts().retryPending(account.id, password);
    return reply;
}

DemoReply keepAlive(DemoCall& call)
{
    const DemoSession& session = call.session();
    const QJsonObject body = call.entity(u"session");
    const qint64 running = DemoJson::integer(body, u"clientRunningType").value_or(0);
    if (running != 0 && running != 1)
        demoFail(400);
    call.store().run(QStringLiteral("UPDATE sessions SET running = ? WHERE token = ?"),
        { running, session.token });
    // Guests have no users row to touch. login_time moves only for members, and only when
    // clientRunningType is 0.
    if (!session.isGuest() && running == 0) {
        call.store().run(QStringLiteral("UPDATE users SET login_time = ? WHERE id = ?"),
            { DemoStore::nowMs(), session.userId });
    }
    return DemoReply::json({ { QStringLiteral("client"), DemoSessions::clientPart(call) } });
}

DemoReply signOut(DemoCall& call)
{
    // Deletes the caller's session row, then opens a fresh one with user id 0, as guestStart does,
    // so the reply carries a guest token to go on with.
    const DemoSession session = call.session();
    call.store().run(QStringLiteral("DELETE FROM sessions WHERE token = ?"), { session.token });
    return DemoReply::json(
        { { QStringLiteral("anonymitySessionToken"), DemoSessions::open(call, 0) } });
}

DemoReply guestStart(DemoCall& call)
{
    call.entity(u"anonymity");
    return DemoReply::json(
        { { QStringLiteral("anonymitySessionToken"), DemoSessions::open(call, 0) },
            { QStringLiteral("client"), DemoSessions::clientPart(call) } });
}

} // namespace

// Sign-in, keep-alive and sign-out share one path and differ only by method.
void installSessionRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("anonymities.cn.json"), guestStart);
    router.add("POST", QStringLiteral("sessions.cn.json"), signIn);
    router.add("PUT", QStringLiteral("sessions.cn.json"), keepAlive);
    router.add("DELETE", QStringLiteral("sessions.cn.json"), signOut);
}
