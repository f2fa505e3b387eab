// Media: photos, moods and wall posts with their comments, shares and reports.
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoPlace.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"

namespace {

// Notice types of the content stream.
constexpr int kNoticeComment = 2;
// Serves the media routes: listing the photo square and a user's wall, reading, deleting,
// commenting on, reporting and sharing a medium, and posting on someone's wall. Reads go through
// DemoContent, which turns rows of media and comments into JSON, while writes go straight to the
// store. Media of type 1 are photos and media of type 2 are wall posts, whose owner_id is the
// wall's owner. Writing a comment or a wall post also inserts a notice for its receiver and passes
// the new id to demoTellAtMe.
constexpr int kNoticeWallPost = 3;
// Upper bound, in UTF-16 units, for comment, wall post and report texts.
constexpr int kMediaRoutesMaxText = 500;

QString checkedText(const QJsonObject& entity, QStringView key)
{
    // The text is trimmed before it is checked, so a text of blanks alone counts as empty and
    // fails; multi-line text is accepted.
    const QString text = DemoJson::text(entity, key, true).trimmed();
    if (text.isEmpty() || text.size() > kMediaRoutesMaxText
        || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    return text;
}

// An unknown medium answers 404; callers that only need the medium to exist ignore the returned
// owner.
qint64 mediumOwner(DemoCall& call, qint64 medium)
{
    QSqlQuery row
        = call.store().run(QStringLiteral("SELECT user_id FROM media WHERE id = ?"), { medium });
    if (!row.next())
        demoFail(404);
    return row.value(0).toLongLong();
}

// The guest wall and the hot photos of the square.
DemoReply photos(DemoCall& call)
{
    call.session();
    const QMap<QString, QString> filter = call.pageFilter();
    // type==homePage lists only photos marked for the home page, newest first; any other filter,
    // or none, gives the square ordered by hotness, then by age, with id breaking ties.
    if (filter.value(QStringLiteral("type")) == QLatin1String("homePage"))
        return DemoContent::mediaPage(call,
            QStringLiteral("media.type = 1 AND media.home_page = 1"), {},
            QStringLiteral("media.created DESC"));
    return DemoContent::mediaPage(call, QStringLiteral("media.type = 1"), {},
        QStringLiteral("media.hot DESC, media.created DESC, media.id DESC"));
}

DemoReply oneMedium(DemoCall& call)
{
    call.session();
    const QJsonObject medium = DemoContent(call.store(), call.users()).medium(call.param(0));
    // medium() yields an empty object for an id it does not find, and this turns that into 404.
    if (medium.isEmpty())
        demoFail(404);
    return DemoReply::json(medium);
}

DemoReply removeMedia(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QList<qint64> ids = call.queryIds();
    // An empty id list fails with 400.
    if (ids.isEmpty())
        demoFail(400);
    for (qint64 id : ids) {
        QSqlQuery row = call.store().run(
            QStringLiteral("SELECT user_id, owner_id FROM media WHERE id = ?"), { id });
        if (!row.next())
            demoFail(404);
        // The author removes; a wall's owner may remove what stands on it.
        if (row.value(0).toLongLong() != me && row.value(1).toLongLong() != me)
            demoFail(403);
        // Comments, favorites and notices that point at the medium are deleted before the medium
        // itself, so none is left referring to a missing id.
        call.store().run(QStringLiteral("DELETE FROM comments WHERE medium_id = ?"), { id });
        call.store().run(QStringLiteral("DELETE FROM favorites WHERE medium_id = ?"), { id });
        call.store().run(QStringLiteral("DELETE FROM notices WHERE medium_id = ?"), { id });
        call.store().run(QStringLiteral("DELETE FROM media WHERE id = ?"), { id });
    }
    return DemoReply::empty();
}

DemoReply comments(DemoCall& call)
{
    call.session();
    const qint64 medium = call.param(0);
    // Called only so that an unknown medium answers 404 before the count.
    mediumOwner(call, medium);
    DemoContent content(call.store(), call.users());
    // The total counts every comment of the medium, while the page holds only the rows within
    // pageBounds, which supplies the LIMIT and OFFSET values.
    const qint64 total = call.store().count(
        QStringLiteral("SELECT COUNT(*) FROM comments WHERE medium_id = ?"), { medium });
    // Comments made in the same millisecond keep one order, so pages neither repeat nor
    // skip one.
    QSqlQuery rows = call.store().run(DemoContent::commentSelect()
            + QStringLiteral(" WHERE comments.medium_id = ?"
                             " ORDER BY comments.created DESC, comments.id DESC LIMIT ? OFFSET ?"),
        QVariantList { medium } + call.pageBounds());
    QJsonArray items;
    while (rows.next())
        items.append(content.commentFromRow(rows));
    return DemoReply::list(QStringLiteral("comment"), total, items);
}

DemoReply mediaRoutesComment(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 medium = call.param(0);
    // Neither the author nor, for a wall post, the wall's owner may have blocked the
    // member.
    const qint64 owner = DemoContent::holdersOpenTo(call, me, medium).author;
    const QString body = checkedText(call.entity(u"comment"), u"body");
    const qint64 now = DemoStore::nowMs();
    const qint64 id = call.store().insert(
        QStringLiteral(
            "INSERT INTO comments (medium_id, user_id, body, created) VALUES (?, ?, ?, ?)"),
        { medium, me, body, now });
    // The medium's updated time is moved to the comment's time.
    call.store().run(QStringLiteral("UPDATE media SET updated = ? WHERE id = ?"), { now, medium });
    call.store().run(
        QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, medium_id, comment_id,"
                       " created) VALUES (?, ?, ?, ?, ?, ?)"),
        { kNoticeComment, me, owner, medium, id, now });
    demoTellAtMe(call, { DemoFeed::kPhotoComment, DemoFeed::kFeelingComment }, id);
    // The new comment is read back through commentSelect, so the reply has the same shape as a
    // comment in the list.
    QSqlQuery row = call.store().run(
        DemoContent::commentSelect() + QStringLiteral(" WHERE comments.id = ?"), { id });
    row.next();
    return DemoReply::json(DemoContent(call.store(), call.users()).commentFromRow(row));
}

DemoReply report(DemoCall& call, const char* kind)
{
    const qint64 me = call.requireMember();
    // The description may be empty; only its length and its line check are enforced before the
    // report row is written with call.param(0) as its target.
    const QString text = DemoJson::text(call.entity(u"review"), u"description");
    if (text.size() > kMediaRoutesMaxText || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    call.store().run(
        QStringLiteral("INSERT INTO reviews (kind, target_id, reporter_id, description, created)"
                       " VALUES (?, ?, ?, ?, ?)"),
        { QString::fromLatin1(kind), call.param(0), me, text, DemoStore::nowMs() });
    return DemoReply::empty();
}

DemoReply mediaRoutesShare(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 medium = call.param(0);
    // As for a comment: neither of the medium's holders may have blocked the member.
    DemoContent::holdersOpenTo(call, me, medium);
    const QJsonObject connect = call.entity(u"connect");
    int asked = 0;
    int bound = 0;
    // Types 1 and 2 are the two platforms; each one's "<name>Status" field in connect must be 0 or
    // 1, and an absent field counts as 0.
    for (const int type : { 1, 2 }) {
        const DemoMicroBlogs::Platform* platform = DemoMicroBlogs::byType(type);
        const qint64 status
            = DemoJson::integer(connect, QString(platform->name + QStringLiteral("Status")))
                  .value_or(0);
        if (status != 0 && status != 1)
            demoFail(400);
        if (status != 1)
            continue;
        ++asked;
        // An asked platform adds one to bound only if the member has a binding of that type;
        // asking for both with only type 1 bound gives asked 2 and bound 1, and so 401.
        bound += call.store().count(QStringLiteral("SELECT COUNT(*) FROM bindings"
                                                   " WHERE user_id = ? AND connect_type = ?"),
                     { me, type })
            > 0;
    }
    // A platform the member has not bound refuses the post, as an invalid token would.
    if (asked == 0 || bound < asked)
        demoFail(401);
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT description FROM media WHERE id = ?"), { medium });
    row.next();
    QString text = row.value(0).toString();
    const QString link = QStringLiteral("http://%1/m/%2").arg(call.config().mediaHost).arg(medium);
    text = text.isEmpty() ? link : text + u' ' + link;
    DemoMicroBlogs(call.store()).share(me, connect, text);
    return DemoReply::empty();
}

DemoReply shortUrl(DemoCall& call)
{
    call.session();
    // mediumOwner is called only for its 404 on an unknown medium.
    mediumOwner(call, call.param(0));
    return DemoReply::json({ { QStringLiteral("shortUrl"),
        QStringLiteral("http://%1/m/%2").arg(call.config().mediaHost).arg(call.param(0)) } });
}

DemoReply postOnWall(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 owner = call.param(0);
    // Posting on the wall of an unknown user answers 404, and refuseIfBlocked then refuses a
    // member whom the wall's owner has blocked.
    if (!call.users().exists(owner))
        demoFail(404);
    call.users().refuseIfBlocked(me, owner);
    const QJsonObject medium = call.entity(u"medium");
    const QString text = checkedText(medium, u"description");
    const DemoPlace place = DemoPlace::read(medium);
    const qint64 now = DemoStore::nowMs();
    // Type 2 with owner_id set to the wall's owner is what wall() selects and what lets that owner
    // delete the post in removeMedia.
    const qint64 id = call.store().insert(
        QStringLiteral("INSERT INTO media (user_id, type, owner_id, description, latitude,"
                       " longitude, city, district, street, mark, created, updated)"
                       " VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { me, owner, text, place.latitude, place.longitude, place.city, place.district,
            place.street, place.mark, now, now });
    // The text shared here is the bare description; unlike mediaRoutesShare, no link is added.
    DemoMicroBlogs(call.store()).share(me, DemoJson::object(medium, u"connect"), text);
    call.store().run(
        QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, medium_id, created)"
                       " VALUES (?, ?, ?, ?, ?)"),
        { kNoticeWallPost, me, owner, id, now });
    demoTellAtMe(call, { DemoFeed::kWallPost }, id);
    return DemoReply::json(DemoContent(call.store(), call.users()).medium(id));
}

DemoReply wall(DemoCall& call)
{
    call.session();
    // Lists the wall posts on the wall of user param(0), newest first.
    return DemoContent::mediaPage(call, QStringLiteral("media.type = 2 AND media.owner_id = ?"),
        { call.param(0) }, QStringLiteral("media.created DESC"));
}

} // namespace

void installMediaRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("media/photos.cn.json"), photos);
    router.add("GET", QStringLiteral("media/{id}.cn.json"), oneMedium);
    router.add("DELETE", QStringLiteral("media.cn.json"), removeMedia);
    router.add("GET", QStringLiteral("media/{id}/comments.cn.json"), comments);
    router.add("POST", QStringLiteral("media/{id}/comments.cn.json"), mediaRoutesComment);
    // Media reports go through report() with the kind "medium", which is stored in the row.
    router.add("POST", QStringLiteral("media/{id}/reviews.cn.json"),
        [](DemoCall& call) { return report(call, "medium"); });
    router.add("POST", QStringLiteral("media/{id}/share.cn.json"), mediaRoutesShare);
    router.add("GET", QStringLiteral("media/{id}/url.cn.json"), shortUrl);
    router.add("GET", QStringLiteral("users/{id}/doodles.cn.json"), wall);
    router.add("POST", QStringLiteral("users/{id}/doodles.cn.json"), postOnWall);
}
