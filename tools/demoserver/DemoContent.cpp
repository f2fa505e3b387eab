/*
 * Turns SQL rows into the API's JSON for media, comments and events. Each *Select() returns a
 * SELECT whose column order the matching *FromRow() reads by index, so the two must change
 * together; callers append their own WHERE and ORDER BY. Users inside these objects come from
 * DemoUsers::brief() and image paths from DemoUsers::imagePath(). mediaPage() counts a filtered
 * media list and returns one page of it. holdersOpenTo() checks blocks before a member acts on a
 * medium.
 */
#include "tools/demoserver/DemoContent.h"

#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>

namespace {

// Reads six consecutive columns starting at `first`: latitude, longitude, then city, district,
// street and mark. Media pass 6 and events pass 4. Empty text columns are left out, and the
// country is always the same constant.
QJsonObject location(const QSqlQuery& row, int first)
{
    QJsonObject place { { QStringLiteral("country"), QStringLiteral("中国") } };
    const char* const keys[] = { "city", "district", "street", "mark" };
    for (int i = 0; i < 4; ++i) {
        const QString value = row.value(first + 2 + i).toString();
        if (!value.isEmpty())
            place.insert(QString::fromLatin1(keys[i]), value);
    }
    // "state" repeats the city and is set only when a city is present.
    if (place.contains(u"city"))
        place.insert(QStringLiteral("state"), place.value(u"city"));
    place.insert(QStringLiteral("coordinate"),
        QJsonObject { { QStringLiteral("latitude"), row.value(first).toDouble() },
            { QStringLiteral("longitude"), row.value(first + 1).toDouble() } });
    return place;
}

} // namespace

// Column indexes that mediumFromRow() relies on: 0 to 14 are the media columns in the order
// listed, 15 is the comment count, 16 the favourite count, and 17 the newest comment's body, which
// is NULL when there are no comments.
QString DemoContent::mediumSelect()
{
    return QStringLiteral(
        "SELECT media.id, media.user_id, media.type, media.owner_id, media.description, media.url,"
        " media.latitude, media.longitude, media.city, media.district, media.street, media.mark,"
        " media.from_client, media.created, media.updated,"
        " (SELECT COUNT(*) FROM comments WHERE comments.medium_id = media.id),"
        " (SELECT COUNT(*) FROM favorites WHERE favorites.medium_id = media.id),"
        " (SELECT body FROM comments WHERE comments.medium_id = media.id ORDER BY created DESC "
        "LIMIT 1)"
        " FROM media");
}

QJsonObject DemoContent::mediumFromRow(const QSqlQuery& row)
{
    // Column 3, the owner, is handled below because it is added only when non-zero.
    QJsonObject medium {
        { QStringLiteral("id"), row.value(0).toLongLong() },
        { QStringLiteral("creator"), m_users.brief(row.value(1).toLongLong()) },
        { QStringLiteral("mediumType"), row.value(2).toInt() },
        { QStringLiteral("description"), row.value(4).toString() },
        { QStringLiteral("location"), location(row, 6) },
        { QStringLiteral("fromClient"), row.value(12).toInt() },
        { QStringLiteral("createTime"), row.value(13).toLongLong() },
        { QStringLiteral("updateTime"), row.value(14).toLongLong() },
        { QStringLiteral("commentsSize"), row.value(15).toInt() },
        { QStringLiteral("favoriteUsersSize"), row.value(16).toInt() },
    };
    // "url" and "urlV3_1" carry the same path and are set only when imagePath() returns one.
    const QString url = DemoUsers::imagePath(row.value(5).toString());
    if (!url.isEmpty()) {
        medium.insert(QStringLiteral("url"), url);
        medium.insert(QStringLiteral("urlV3_1"), url);
    }
    if (!row.value(17).isNull())
        medium.insert(QStringLiteral("lastComment"), row.value(17).toString());
    // An owner_id of 0 means no owner, so the key is left out.
    if (row.value(3).toLongLong())
        medium.insert(QStringLiteral("owner"), m_users.brief(row.value(3).toLongLong()));
    return medium;
}

QJsonObject DemoContent::medium(qint64 id)
{
    QSqlQuery row = m_store.run(mediumSelect() + QStringLiteral(" WHERE media.id = ?"), { id });
    return row.next() ? mediumFromRow(row) : QJsonObject {};
}

DemoContent::Holders DemoContent::holdersOpenTo(DemoCall& call, qint64 member, qint64 medium)
{
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT user_id, type, owner_id FROM media WHERE id = ?"), { medium });
    // A missing medium fails with 404 before any block is checked.
    if (!row.next())
        demoFail(404);
    // Only media of type 2 report a wall owner. For any other type, `wall` is 0 even if owner_id
    // is set.
    constexpr int kWallPost = 2;
    const Holders holders { row.value(0).toLongLong(),
        row.value(1).toInt() == kWallPost ? row.value(2).toLongLong() : 0 };
    // Both the author and the wall owner are checked, so a block with either one refuses the
    // member.
    call.users().refuseIfBlocked(member, holders.author);
    call.users().refuseIfBlocked(member, holders.wall);
    return holders;
}

DemoReply DemoContent::mediaPage(
    DemoCall& call, const QString& where, const QVariantList& values, const QString& order)
{
    // The total uses the same `where` and values without paging, so "@count" counts every match
    // while "medium" holds one page. The page bounds are appended after `values` because the LIMIT
    // and OFFSET marks come last in the statement.
    DemoContent content(call.store(), call.users());
    const qint64 total
        = call.store().count(QStringLiteral("SELECT COUNT(*) FROM media WHERE ") + where, values);
    QSqlQuery rows = call.store().run(DemoContent::mediumSelect() + QStringLiteral(" WHERE ")
            + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        values + call.pageBounds());
    QJsonArray items;
    while (rows.next())
        items.append(content.mediumFromRow(rows));
    return DemoReply::list(QStringLiteral("medium"), total, items);
}

// The self-join finds the comment being replied to. Columns 6 and 7 are its body and author, and
// they are NULL when reply_to matches no comment. Column 8 is the comment's picture URL.
QString DemoContent::commentSelect()
{
    return QStringLiteral(
        "SELECT comments.id, comments.user_id, comments.body, comments.reply_to,"
        " comments.from_client, comments.created, replied.body, replied.user_id,"
        " (SELECT url FROM comment_pictures WHERE comment_id = comments.id)"
        " FROM comments LEFT JOIN comments AS replied ON replied.id = comments.reply_to");
}

QJsonObject DemoContent::commentFromRow(const QSqlQuery& row)
{
    QJsonObject comment {
        { QStringLiteral("id"), row.value(0).toLongLong() },
        { QStringLiteral("creator"), m_users.brief(row.value(1).toLongLong()) },
        { QStringLiteral("bodyV3_1"), row.value(2).toString() },
        { QStringLiteral("fromClient"), row.value(4).toInt() },
        { QStringLiteral("createTime"), row.value(5).toLongLong() },
    };
    // Reply fields are added only when reply_to is non-zero and the replied comment was found.
    if (row.value(3).toLongLong() && !row.value(6).isNull()) {
        comment.insert(QStringLiteral("replyBody"), row.value(6).toString());
        comment.insert(QStringLiteral("replyUser"), m_users.brief(row.value(7).toLongLong()));
    }
    if (!row.value(8).isNull())
        comment.insert(QStringLiteral("url"), DemoUsers::imagePath(row.value(8).toString()));
    return comment;
}

// Columns 15 to 18 are counts: all participants, those checked in, those with a score above 0, and
// comments on the event.
QString DemoContent::eventSelect()
{
    return QStringLiteral(
        "SELECT events.id, events.user_id, events.description, events.url, events.latitude,"
        " events.longitude, events.city, events.district, events.street, events.mark,"
        " events.start_time, events.end_time, events.user_limit, events.from_client, "
        "events.created,"
        " (SELECT COUNT(*) FROM participants WHERE participants.event_id = events.id),"
        " (SELECT COUNT(*) FROM participants WHERE participants.event_id = events.id AND "
        "checked_in = 1),"
        " (SELECT COUNT(*) FROM participants WHERE participants.event_id = events.id AND score > "
        "0),"
        " (SELECT COUNT(*) FROM comments WHERE comments.event_id = events.id)"
        " FROM events");
}

QJsonObject DemoContent::eventFromRow(const QSqlQuery& row, int participants)
{
    const qint64 id = row.value(0).toLongLong();
    QJsonObject event {
        { QStringLiteral("id"), id },
        { QStringLiteral("creator"), m_users.brief(row.value(1).toLongLong()) },
        { QStringLiteral("description"), row.value(2).toString() },
        { QStringLiteral("location"), location(row, 4) },
        { QStringLiteral("startTime"), row.value(10).toLongLong() },
        { QStringLiteral("endTime"), row.value(11).toLongLong() },
        { QStringLiteral("userLimit"), row.value(12).toInt() },
        { QStringLiteral("fromClient"), row.value(13).toInt() },
        { QStringLiteral("createTime"), row.value(14).toLongLong() },
        { QStringLiteral("applyUsersSize"), row.value(15).toInt() },
        { QStringLiteral("checkinUsersSize"), row.value(16).toInt() },
        { QStringLiteral("scoreUsersSize"), row.value(17).toInt() },
        { QStringLiteral("commentsSize"), row.value(18).toInt() },
    };
    const QString url = DemoUsers::imagePath(row.value(3).toString());
    if (!url.isEmpty()) {
        event.insert(QStringLiteral("url"), url);
        event.insert(QStringLiteral("urlV3_1"), url);
    }
    QJsonArray users;
    // Lists at most `participants` participants (10 by default), earliest joined first.
    QSqlQuery joined
        = m_store.run(QStringLiteral("SELECT user_id FROM participants WHERE event_id = ?"
                                     " ORDER BY created LIMIT ?"),
            { id, participants });
    while (joined.next())
        users.append(m_users.brief(joined.value(0).toLongLong()));
    // "@count" is the full participant count from column 15, even when the list is cut. A single
    // user is stored as an object, several as an array, and with none the "user" key is absent.
    QJsonObject follower { { QStringLiteral("@count"), row.value(15).toInt() } };
    if (users.size() == 1)
        follower.insert(QStringLiteral("user"), users.first());
    else if (!users.isEmpty())
        follower.insert(QStringLiteral("user"), users);
    event.insert(QStringLiteral("follower"), follower);
    return event;
}

QJsonObject DemoContent::event(qint64 id)
{
    QSqlQuery row = m_store.run(eventSelect() + QStringLiteral(" WHERE events.id = ?"), { id });
    return row.next() ? eventFromRow(row) : QJsonObject {};
}
