/*
 * Builds the activity feed from a single UNION, kStream, which maps media, events, comments,
 * invitations and daily footprints into rows of one shape. where() adds conditions that depend on
 * the viewer and appends the bound values in the order of their marks. count() and page() wrap
 * kStream as a subquery, so filtering, ordering and paging apply across the whole union. notice()
 * expands each row into JSON, fetching the medium, event, comment or footprint the row points to.
 * atMe() checks whether a notice would appear in its receiver's @me list. The last functions seed
 * event comments and pick users by shared tags or by distance.
 */
#include "tools/demoserver/DemoFeed.h"

#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QSet>
#include <QSqlQuery>
#include <limits>
#include <optional>

namespace {

// Every notice as one row: type, subject, sender, receiver, medium, event, comment,
// time, client. Comments on wall posts and an organiser's own place in an event are no
// notices.
const QString kStream = QStringLiteral(
    "SELECT CASE type WHEN 1 THEN 4 WHEN 0 THEN 5 ELSE 24 END AS type, id AS subject,"
    " user_id AS sender, owner_id AS receiver, id AS medium, 0 AS event, 0 AS comment,"
    " created, from_client FROM media"
    " UNION ALL SELECT 6, id, user_id, 0, 0, id, 0, created, from_client FROM events"
    " UNION ALL SELECT CASE media.type WHEN 1 THEN 8 ELSE 9 END, comments.id, comments.user_id,"
    " media.user_id, media.id, 0, comments.id, comments.created, comments.from_client"
    " FROM comments JOIN media ON media.id = comments.medium_id WHERE media.type IN (0, 1)"
    " UNION ALL SELECT 10, comments.id, comments.user_id, events.user_id, 0, events.id,"
    " comments.id, comments.created, comments.from_client"
    " FROM comments JOIN events ON events.id = comments.event_id"
    // An invitation: who invited which friend to an event. Signing up is nobody's.
    " UNION ALL SELECT 14, invitations.rowid, invitations.inviter_id, invitations.user_id, 0,"
    " invitations.event_id, 0, invitations.created, 4 FROM invitations"
    " JOIN events ON events.id = invitations.event_id"
    // A user's latest place of each day, for users who show their places to everyone.
    " UNION ALL SELECT 7, footprints.id, footprints.user_id, 0, 0, 0, 0,"
    " MAX(footprints.created), 4 FROM footprints JOIN users ON users.id = footprints.user_id"
    " WHERE users.set_footprint = 0 GROUP BY footprints.user_id, footprints.created / 86400000");

// Splits on commas and trims each part. Parts made only of spaces become empty and are removed, so
// "a, b,, " gives {"a", "b"}.
QSet<QString> tagSet(const QString& tags)
{
    QSet<QString> set;
    for (const QString& tag : tags.split(u',', Qt::SkipEmptyParts))
        set.insert(tag.trimmed());
    set.remove(QString());
    return set;
}

} // namespace

// Appends to `values` in the same order as the marks it adds, so any values the caller binds to
// marks that come later in the statement must follow them.
QString DemoFeed::where(const Filter& filter, QVariantList& values) const
{
    // Nobody sees the notices of a user blocked either way.
    QString clause = QStringLiteral(
        " WHERE created <= ? AND sender NOT IN (SELECT to_id FROM relations WHERE from_id = ?"
        " AND kind = 'block') AND sender NOT IN (SELECT from_id FROM relations WHERE to_id = ?"
        " AND kind = 'block')");
    // One value for the time cut, then the viewer once for each direction of blocking.
    values << filter.until << filter.viewer << filter.viewer;
    // Keeps senders whom the viewer has marked as friends; a friendship recorded only in the other
    // direction does not count.
    if (filter.friendsOnly) {
        clause += QStringLiteral(
            " AND sender IN (SELECT to_id FROM relations WHERE from_id = ? AND kind = 'friend')");
        values << filter.viewer;
    }
    if (filter.toViewer) {
        // The @me list: rows addressed to the viewer and not sent by the viewer. It covers
        // comments on media and events, invitations, and media of types other than 0 and 1.
        clause += QStringLiteral(
            " AND receiver = ? AND sender != ? AND type IN (8, 9, 10, 14, 24)");
        values << filter.viewer << filter.viewer;
    }
    if (filter.limitSenders) {
        QStringList marks;
        for (qint64 id : filter.senders) {
            marks << QStringLiteral("?");
            values << id;
        }
        // An empty sender list becomes "AND 0", which matches nothing, instead of an invalid "IN
        // ()".
        clause += marks.isEmpty() ? QStringLiteral(" AND 0")
                                  : QStringLiteral(" AND sender IN (%1)").arg(marks.join(u','));
    }
    return clause;
}

qint64 DemoFeed::count(const Filter& filter)
{
    QVariantList values;
    const QString clause = where(filter, values);
    return m_store.count(
        QStringLiteral("SELECT COUNT(*) FROM (") + kStream + QStringLiteral(")") + clause, values);
}

QList<QJsonObject> DemoFeed::page(const Filter& filter, int size, qint64 offset)
{
    QVariantList values;
    const QString clause = where(filter, values);
    QSqlQuery rows
        = m_store.run(QStringLiteral("SELECT * FROM (") + kStream + QStringLiteral(")") + clause
                + QStringLiteral(" ORDER BY created DESC, subject DESC, type LIMIT ? OFFSET ?"),
            values << size << offset);
    QList<QJsonObject> notices;
    while (rows.next())
        notices.append(notice(rows));
    return notices;
}

// Finds a row with this subject and one of these types that has a receiver. It then asks again
// through the receiver's own @me filter with no time cut, so blocks and self-sent rows rule the
// notice out just as the list would.
std::optional<DemoFeed::Addressed> DemoFeed::atMe(const QList<int>& types, qint64 subject)
{
    QStringList marks;
    QVariantList values { subject };
    for (int type : types) {
        marks << QStringLiteral("?");
        values << type;
    }
    const QString match = QStringLiteral(" AND subject = ? AND type IN (%1)").arg(marks.join(u','));
    QSqlQuery row = m_store.run(QStringLiteral("SELECT receiver, sender FROM (") + kStream
            + QStringLiteral(") WHERE receiver != 0") + match,
        values);
    if (!row.next())
        return std::nullopt;
    const Addressed notice { row.value(0).toLongLong(), row.value(1).toLongLong() };
    // Releases the first result before the count query runs.
    row.finish();
    // As the receiver's @me list reads it.
    Filter list;
    list.viewer = notice.receiver;
    list.toViewer = true;
    list.until = std::numeric_limits<qint64>::max();
    QVariantList listed;
    const QString clause = where(list, listed) + match;
    // The filter's values come before the subject and types because the match is appended after
    // the clause.
    if (m_store.count(
            QStringLiteral("SELECT COUNT(*) FROM (") + kStream + QStringLiteral(")") + clause,
            listed + values)
        == 0)
        return std::nullopt;
    return notice;
}

QJsonObject DemoFeed::notice(const QSqlQuery& row)
{
    const int type = row.value(0).toInt();
    const qint64 subject = row.value(1).toLongLong();
    const qint64 sender = row.value(2).toLongLong();
    const qint64 receiver = row.value(3).toLongLong();
    const qint64 medium = row.value(4).toLongLong();
    const qint64 event = row.value(5).toLongLong();
    const qint64 commentId = row.value(6).toLongLong();
    // The id combines the row's source and type: comment 57 as type 8 gives 5708. Every type in
    // kStream is below 100, so rows from different sources that share a subject id still get
    // different ids.
    QJsonObject notice { { QStringLiteral("id"), subject * 100 + type },
        { QStringLiteral("type"), type },
        { QStringLiteral("createTime"), row.value(7).toLongLong() },
        { QStringLiteral("fromClient"), row.value(8).toInt() },
        { QStringLiteral("sender"), m_users.brief(sender) } };
    if (receiver)
        notice.insert(QStringLiteral("receiver"), m_users.brief(receiver));
    DemoContent content(m_store, m_users);
    if (medium) {
        const QJsonObject object = content.medium(medium);
        notice.insert(QStringLiteral("medium"), object);
        // The medium's location is repeated at the top level only when the medium was found.
        if (object.contains(u"location"))
            notice.insert(QStringLiteral("location"), object.value(u"location"));
    }
    if (event)
        notice.insert(QStringLiteral("event"), content.event(event));
    if (commentId)
        notice.insert(QStringLiteral("comment"), comment(commentId));
    if (type == kWallPost && receiver)
        notice.insert(QStringLiteral("owner"), m_users.brief(receiver));
    // Footprint rows carry no medium, so this is their only location.
    if (type == kFootprint)
        notice.insert(QStringLiteral("location"), footprint(subject));
    return notice;
}

QJsonObject DemoFeed::comment(qint64 id)
{
    QSqlQuery row = m_store.run(
        DemoContent::commentSelect() + QStringLiteral(" WHERE comments.id = ?"), { id });
    return row.next() ? DemoContent(m_store, m_users).commentFromRow(row) : QJsonObject {};
}

// Builds the same shape as the medium location but without "mark" or "state".
QJsonObject DemoFeed::footprint(qint64 id)
{
    QSqlQuery row = m_store.run(QStringLiteral("SELECT latitude, longitude, city, district, street"
                                               " FROM footprints WHERE id = ?"),
        { id });
    if (!row.next())
        return {};
    QJsonObject place { { QStringLiteral("country"), QStringLiteral("中国") },
        { QStringLiteral("coordinate"),
            QJsonObject { { QStringLiteral("latitude"), row.value(0).toDouble() },
                { QStringLiteral("longitude"), row.value(1).toDouble() } } } };
    const char* const keys[] = { "city", "district", "street" };
    for (int i = 0; i < 3; ++i) {
        const QString value = row.value(2 + i).toString();
        if (!value.isEmpty())
            place.insert(QString::fromLatin1(keys[i]), value);
    }
    return place;
}

void DemoFeed::seedEventComments(DemoStore& store, qint64 now)
{
    constexpr qint64 kHalfHour = 30 * 60 * 1000;
    QSqlQuery events = store.run(QStringLiteral("SELECT id, user_id FROM events ORDER BY id"));
    // Events are collected first, so the inserts below do not run while this query is still being
    // read.
    QList<QPair<qint64, qint64>> list;
    while (events.next())
        list.append({ events.value(0).toLongLong(), events.value(1).toLongLong() });
    for (int e = 0; e < list.size(); ++e) {
        // Takes up to two participants other than the organiser, lowest user id first.
        QSqlQuery joined = store.run(
            QStringLiteral("SELECT user_id, created FROM participants WHERE event_id = ? AND"
                           " user_id != ? ORDER BY user_id LIMIT 2"),
            { list.at(e).first, list.at(e).second });
        for (int n = 0; joined.next(); ++n) {
            store.run(QStringLiteral("INSERT INTO comments (event_id, user_id, body, created)"
                                     " VALUES (?, ?, ?, ?)"),
                { list.at(e).first, joined.value(0),
                    QString::fromUtf8(
                        DemoSeedData::kComments[(e * 2 + n) % DemoSeedData::kCommentCount]),
                    qMin(joined.value(1).toLongLong() + (n + 1) * kHalfHour, now) });
        }
    }
}

QList<qint64> DemoFeed::sharingTags(qint64 viewer)
{
    QSqlQuery own = m_store.run(QStringLiteral("SELECT tags FROM users WHERE id = ?"), { viewer });
    const QSet<QString> mine = own.next() ? tagSet(own.value(0).toString()) : QSet<QString>();
    QList<qint64> ids;
    // A viewer with no tags, or with no such user, shares tags with nobody.
    if (mine.isEmpty())
        return ids;
    QSqlQuery rows = m_store.run(
        QStringLiteral("SELECT id, tags FROM users WHERE id != ? AND tags IS NOT NULL"),
        { viewer });
    while (rows.next()) {
        // A user is listed when at least one tag matches; users whose tags are NULL are skipped by
        // the query.
        if (tagSet(rows.value(1).toString()).intersects(mine))
            ids.append(rows.value(0).toLongLong());
    }
    return ids;
}

QList<qint64> DemoFeed::near(qint64 viewer, double latitude, double longitude, double km)
{
    QList<qint64> ids;
    QSqlQuery rows = m_store.run(
        QStringLiteral("SELECT %1 FROM users WHERE users.id != ?").arg(DemoUsers::columns()),
        { viewer });
    while (rows.next()) {
        // As far as the viewer may know, as in the nearby list.
        const std::optional<double> away = m_users.distanceKmFromRow(rows, latitude, longitude);
        if (away && *away <= km)
            ids.append(rows.value(0).toLongLong());
    }
    return ids;
}
