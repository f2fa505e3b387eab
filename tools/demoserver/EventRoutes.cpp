// What a member does to one event: sign up, invite friends, share it to the bound
// micro-blogs, comment on it (a photo may come along), and the list of those who
// signed up.
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUserQuery.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QJsonArray>
#include <QSet>

namespace {

constexpr int kMaxText = 500;
constexpr int kMaxInvited = 100;

struct StoredEvent
{
    qint64 organiser = 0;
    QString description;
    qint64 end = 0;
};

StoredEvent findEvent(DemoCall& call)
{
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT user_id, description, end_time FROM events WHERE id = ?"),
        { call.param(0) });
    if (!row.next())
        demoFail(404);
    return { row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toLongLong() };
}

// Signing up needs a proven phone number; an ended event takes nobody, nor a full one
// (its user limit, 0 for none, reached), nor one whose organiser blocked the member or
// was blocked by him. Signing up twice changes nothing.
DemoReply apply(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const StoredEvent event = findEvent(call);
    call.users().refuseIfBlocked(me, event.organiser);
    if (event.end < DemoStore::nowMs())
        demoFail(400);
    if (!call.store()
             .scalar(QStringLiteral("SELECT advance_auth FROM users WHERE id = ?"), { me })
             .toInt())
        demoFail(403);
    const qint64 limit = call.store().count(
        QStringLiteral("SELECT user_limit FROM events WHERE id = ?"), { call.param(0) });
    const bool joined = call.store().count(
        QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ? AND user_id = ?"),
        { call.param(0), me });
    if (!joined && limit > 0
        && call.store().count(
               QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ?"),
               { call.param(0) })
            >= limit)
        demoFail(400);
    call.store().run(
        QStringLiteral("INSERT OR IGNORE INTO participants (event_id, user_id, created)"
                       " VALUES (?, ?, ?)"),
        { call.param(0), me, DemoStore::nowMs() });
    return DemoReply::empty();
}

// {"ids": [...]}: friends of the member only; each friend is invited once. Nobody the
// organiser blocked, or who blocked him, invites anyone or is invited.
DemoReply invite(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 organiser = findEvent(call).organiser;
    call.users().refuseIfBlocked(me, organiser);
    const QJsonValue ids = call.bodyObject().value(QStringLiteral("ids"));
    if (!ids.isArray() || ids.toArray().isEmpty() || ids.toArray().size() > kMaxInvited)
        demoFail(400);
    QList<qint64> invited;
    for (const QJsonValue& id : ids.toArray()) {
        const qint64 user = id.toInteger(0);
        const bool friends
            = call.store()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM relations WHERE"
                                         " from_id = ? AND to_id = ? AND kind = 'friend'"),
                      { me, user })
                  .toInt();
        if (!friends)
            demoFail(400);
        call.users().refuseIfBlocked(user, organiser);
        invited.append(user);
    }
    const qint64 now = DemoStore::nowMs();
    for (qint64 user : std::as_const(invited)) {
        const QVariantList key { call.param(0), me, user };
        if (call.store().count(QStringLiteral("SELECT COUNT(*) FROM invitations WHERE"
                                              " event_id = ? AND inviter_id = ? AND user_id = ?"),
                key))
            continue;
        const qint64 id = call.store().insert(
            QStringLiteral("INSERT INTO invitations (event_id, inviter_id, user_id, created)"
                           " VALUES (?, ?, ?, ?)"),
            key + QVariantList { now });
        demoTellAtMe(call, { DemoFeed::kEventInvite }, id);
    }
    return DemoReply::empty();
}

// {"connect": {"sinaStatus": 1} or {"tencentStatus": 1}}: a post on each bound platform.
// A block either way between the member and the organiser refuses it.
DemoReply share(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const StoredEvent event = findEvent(call);
    call.users().refuseIfBlocked(me, event.organiser);
    const QJsonObject connect = call.entity(u"connect");
    bool any = false;
    for (const auto key : { u"sinaStatus", u"tencentStatus" }) {
        const qint64 status = DemoJson::integer(connect, key).value_or(0);
        if (status != 0 && status != 1)
            demoFail(400);
        any = any || status == 1;
    }
    if (!any)
        demoFail(400);
    DemoMicroBlogs(call.store()).share(me, connect, event.description);
    return DemoReply::empty();
}

// {"comment": {"body"?, "medium"?: {"data", "mimeType"}}}: the new comment as the
// detail shows it. A block either way between the member and the organiser refuses it.
DemoReply comment(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const StoredEvent event = findEvent(call);
    call.users().refuseIfBlocked(me, event.organiser);
    const QJsonObject comment = call.entity(u"comment");
    const QString body = DemoJson::text(comment, u"body").trimmed();
    const QJsonObject medium = DemoJson::object(comment, u"medium");
    if ((body.isEmpty() && medium.isEmpty()) || body.size() > kMaxText
        || !DemoText::isText(body, DemoText::Lines::Many))
        demoFail(400);
    // The picture first: one that is no picture leaves no comment behind.
    QString picture;
    if (!medium.isEmpty()) {
        DemoJson::text(medium, u"mimeType", true);
        picture = QStringLiteral("comment-%1-%2")
                      .arg(me)
                      .arg(QString::fromLatin1(PasswordHasher::randomBytes(6).toHex()));
        call.saveUpload(picture, DemoJson::text(medium, u"data", true));
    }
    const qint64 id = call.store().insert(
        QStringLiteral(
            "INSERT INTO comments (event_id, user_id, body, created) VALUES (?, ?, ?, ?)"),
        { call.param(0), me, body.isEmpty() ? QStringLiteral("") : body, DemoStore::nowMs() });
    if (!picture.isEmpty()) {
        call.store().run(
            QStringLiteral("INSERT INTO comment_pictures (comment_id, url) VALUES (?, ?)"),
            { id, picture });
    }
    demoTellAtMe(call, { DemoFeed::kEventComment }, id);
    QSqlQuery row = call.store().run(
        DemoContent::commentSelect() + QStringLiteral(" WHERE comments.id = ?"), { id });
    row.next();
    return DemoReply::json(DemoContent(call.store(), call.users()).commentFromRow(row));
}

// The friends the member invited to the event, in the order invited.
DemoReply invited(DemoCall& call)
{
    const qint64 me = call.requireMember();
    findEvent(call);
    return demoUserPage(call, DemoUserQuery::invitedTo(call.param(0), me));
}

// Those who signed up, in the order they did.
DemoReply followers(DemoCall& call)
{
    call.session();
    findEvent(call);
    return demoUserPage(call, DemoUserQuery::signedUpFor(call.param(0)));
}

} // namespace

void installEventRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("events/{id}/applicant.cn.json"), apply);
    router.add("POST", QStringLiteral("events/{id}/invitation.cn.json"), invite);
    router.add("GET", QStringLiteral("events/{id}/invitation.cn.json"), invited);
    router.add("POST", QStringLiteral("events/{id}/share.cn.json"), share);
    router.add("POST", QStringLiteral("events/{id}/comments.cn.json"), comment);
    router.add("GET", QStringLiteral("events/{id}/followers.cn.json"), followers);
}
