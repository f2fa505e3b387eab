// Sign-up, password change and reset, authentication, real information, rating.
#include "tools/demoserver/DemoAccountNames.h"
#include "tools/demoserver/DemoChatAccounts.h"
#include "tools/demoserver/DemoJobTypes.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoSessions.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

namespace {

// The code the demo "sends" by text message; there is no telephone network.
const QString kDemoAuthCode = QStringLiteral("123456");

using DemoAccountNames::plausibleEmail;
using DemoAccountNames::plausiblePhone;

void checkPassword(const QString& password)
{
    if (password.size() < 4 || password.size() > 32)
        demoFail(400);
}

// Takes a sign-up back whole: the member, his session and his pending chat account.
void removeMember(DemoStore& store, qint64 id)
{
    store.begin();
    try {
        store.run(QStringLiteral("DELETE FROM sessions WHERE user_id = ?"), { id });
        store.run(QStringLiteral("DELETE FROM chat_pending WHERE user_id = ?"), { id });
        store.run(QStringLiteral("DELETE FROM users WHERE id = ?"), { id });
    } catch (const DemoFailure&) {
        store.rollback();
        throw;
    }
    store.commit();
}

DemoReply signUp(DemoCall& call)
{
    const QJsonObject body = call.entity(u"account");
    const QString email = DemoJson::text(body, u"email", true).trimmed().toLower();
    const QString nickname = DemoJson::text(body, u"nickname", true).trimmed();
    const QString password = DemoSessions::decodePassword(DemoJson::text(body, u"password", true));
    if (!plausibleEmail(email) || !DemoAccountNames::isAllowedNickname(nickname))
        demoFail(400);
    checkPassword(password);
    DemoStore& store = call.store();
    if (store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ?"), { email }))
        demoFail(400, DemoCode::kEmailTaken);
    if (call.users().nicknameTaken(nickname))
        demoFail(400, DemoCode::kNicknameTaken);
    const qint64 gender = DemoJson::integer(body, u"gender").value_or(2);
    const PasswordHasher::Hash hash = PasswordHasher::hash(password);
    const qint64 now = DemoStore::nowMs();
    const qint64 id = store.insert(
        QStringLiteral("INSERT INTO users (email, pw_hash, pw_salt, pw_iterations, nickname,"
                       " gender, login_time, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        { email, hash.hash, hash.salt, hash.iterations, nickname,
            gender >= 0 && gender <= 2 ? gender : 2, now, now });
    const QString token = DemoSessions::open(call, id);
    // The app reads this reply as the "session" part of a sign-in.
    DemoReply reply = DemoReply::json(DemoSessions::sessionPart(call, id, token));
    // The password is in hand only now: the chat account is made from it, off this
    // thread. The app signs in to chat right after the reply, so it waits for that;
    // when it does not come in time the sign-up is undone whole, and the address and
    // nickname are free for another try.
    reply.gate = call.chatAccounts().set(id, password, [&store, id] { removeMember(store, id); });
    return reply;
}

DemoReply changePassword(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QJsonObject body = call.entity(u"account");
    const QString oldPassword
        = DemoSessions::decodePassword(DemoJson::text(body, u"oldPassword", true));
    const QString newPassword
        = DemoSessions::decodePassword(DemoJson::text(body, u"newPassword", true));
    checkPassword(newPassword);
    DemoStore& store = call.store();
    QSqlQuery row = store.run(
        QStringLiteral("SELECT pw_hash, pw_salt, pw_iterations FROM users WHERE id = ?"), { me });
    if (!row.next()
        || !PasswordHasher::verify(oldPassword,
            { row.value(0).toByteArray(), row.value(1).toByteArray(), row.value(2).toInt() }))
        demoFail(400, DemoCode::kBadCredentials);
    const PasswordHasher::Hash hash = PasswordHasher::hash(newPassword);
    store.run(
        QStringLiteral("UPDATE users SET pw_hash = ?, pw_salt = ?, pw_iterations = ? WHERE id = ?"),
        { hash.hash, hash.salt, hash.iterations, me });
    // Every other session of the account ends with the old password.
    store.run(QStringLiteral("DELETE FROM sessions WHERE user_id = ?"), { me });
    DemoReply reply
        = DemoReply::json({ { QStringLiteral("sessionToken"), DemoSessions::open(call, me) } });
    // The app's chat password follows the account password.
    reply.gate = call.chatAccounts().set(me, newPassword);
    return reply;
}

DemoReply resetPassword(DemoCall& call)
{
    const QJsonObject body = call.entity(u"account");
    // Addresses are stored in lower case; the app sends what the user typed. The phone
    // number comes under the key "photo", as the app has always sent it.
    const QString email = DemoJson::text(body, u"email").trimmed().toLower();
    const QString phone = DemoAccountNames::phoneKey(DemoJson::text(body, u"photo"));
    if (email.isEmpty() == phone.isEmpty())
        demoFail(412);
    if (!email.isEmpty() && !plausibleEmail(email))
        demoFail(412);
    const qint64 known = email.isEmpty()
        ? call.store().count(
            QStringLiteral("SELECT COUNT(*) FROM users WHERE phone = ?"), { phone })
        : call.store().count(
            QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ?"), { email });
    if (!known)
        demoFail(404);
    // Nothing is sent: the demo has no mail or text-message gateway.
    return DemoReply::empty();
}

DemoReply startAuthentication(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QJsonObject body = call.entity(u"credential");
    const QString typedPhone = DemoJson::text(body, u"phone").trimmed();
    const QString email = DemoJson::text(body, u"email").trimmed().toLower();
    DemoStore& store = call.store();
    if (!typedPhone.isEmpty()) {
        if (!plausiblePhone(typedPhone))
            demoFail(412);
        // Asked, proven and compared in its one form, however it was typed.
        const QString phone = DemoAccountNames::phoneKey(typedPhone);
        if (store.count(
                QStringLiteral("SELECT COUNT(*) FROM users WHERE phone = ? AND advance_auth = 1"),
                { phone }))
            demoFail(400);
        store.run(QStringLiteral("INSERT OR REPLACE INTO auth_codes (user_id, phone, code, expires)"
                                 " VALUES (?, ?, ?, ?)"),
            { me, phone, kDemoAuthCode, DemoStore::nowMs() + 15 * 60 * 1000 });
        return DemoReply::empty();
    }
    if (!plausibleEmail(email))
        demoFail(412);
    // Another member's address, proven or not, is his: the same refusal either way.
    if (store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ? AND id != ?"),
            { email, me }))
        demoFail(400);
    // The confirmation mail counts as opened at once.
    store.run(
        QStringLiteral("UPDATE users SET email = ?, primary_auth = 1 WHERE id = ?"), { email, me });
    return DemoReply::empty();
}

DemoReply verifyPhone(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QString code
        = DemoJson::text(call.entity(u"credential"), u"phoneAuthCode", true).trimmed();
    DemoStore& store = call.store();
    QSqlQuery row = store.run(
        QStringLiteral("SELECT phone, code FROM auth_codes WHERE user_id = ? AND expires > ?"),
        { me, DemoStore::nowMs() });
    if (!row.next())
        demoFail(412);
    if (row.value(1).toString() != code)
        demoFail(401);
    // Another member may have proven the number since the code was asked for (a code
    // kept from before numbers had one form holds it as typed).
    const QString phone = DemoAccountNames::phoneKey(row.value(0).toString());
    if (store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE phone = ? AND"
                                   " advance_auth = 1 AND id != ?"),
            { phone, me }))
        demoFail(400);
    store.run(
        QStringLiteral("UPDATE users SET phone = ?, advance_auth = 1 WHERE id = ?"), { phone, me });
    store.run(QStringLiteral("DELETE FROM auth_codes WHERE user_id = ?"), { me });
    return DemoReply::empty();
}

DemoReply updateRealInformation(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QJsonObject body = call.entity(u"credential");
    const QString name = DemoJson::text(body, u"realName");
    const QString home = DemoJson::text(body, u"realHomeAddress");
    const auto work = DemoJson::integer(body, u"realWork");
    if (name.size() > 40 || home.size() > 200 || !DemoText::isText(name, DemoText::Lines::One)
        || !DemoText::isText(home, DemoText::Lines::One))
        demoFail(400);
    // The app sends the row of its work-type list; the name is what members see.
    QVariant workName;
    if (work) {
        const QStringList& types = DemoJobTypes::all();
        if (*work < 0 || *work >= types.size())
            demoFail(400);
        workName = types.at(int(*work));
    }
    call.store().run(
        QStringLiteral("UPDATE users SET real_name = COALESCE(?, real_name),"
                       " home = COALESCE(?, home), work = COALESCE(?, work) WHERE id = ?"),
        { body.contains(u"realName") ? QVariant(name) : QVariant(),
            body.contains(u"realHomeAddress") ? QVariant(home) : QVariant(), workName, me });
    return DemoReply::empty();
}

// The member's own real information, as the session reply carries it.
DemoReply realInformation(DemoCall& call)
{
    const qint64 me = call.requireMember();
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT home, work, real_name FROM users WHERE id = ?"), { me });
    QJsonObject credential;
    if (row.next()) {
        const auto put = [&](const char* key, int column) {
            const QString value = row.value(column).toString();
            if (!value.isEmpty())
                credential.insert(QString::fromLatin1(key), value);
        };
        put("realHomeAddress", 0);
        put("realWork", 1);
        put("realName", 2);
    }
    return DemoReply::json(QJsonObject { { QStringLiteral("credential"), credential } });
}

DemoReply updateRating(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 type = DemoJson::integer(call.entity(u"rating"), u"type").value_or(-1);
    if (type < 0 || type > 3)
        demoFail(400);
    call.store().run(QStringLiteral("UPDATE users SET rating = ? WHERE id = ?"), { type, me });
    return DemoReply::empty();
}

} // namespace

void installAccountRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("accounts.cn.json"), signUp);
    router.add("PUT", QStringLiteral("accounts.cn.json"), changePassword);
    router.add("POST", QStringLiteral("accounts/password.cn.json"), resetPassword);
    router.add("POST", QStringLiteral("accounts/authentication.cn.json"), startAuthentication);
    router.add("PUT", QStringLiteral("accounts/authentication.cn.json"), verifyPhone);
    router.add("PUT", QStringLiteral("accounts/realInformation"), updateRealInformation);
    router.add("GET", QStringLiteral("accounts/realInformation"), realInformation);
    router.add("PUT", QStringLiteral("accounts/rating"), updateRating);
}
