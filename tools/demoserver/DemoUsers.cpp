/*
 * Turns rows of the users table into the JSON the app reads, and answers questions about users and
 * their relations. columns() lists the fields in the order of the Column enum, and every query
 * that feeds briefFromRow() selects those fields first, so the row indexes match. briefFromRow()
 * and distanceKmFromRow() ask maySeePlaces() about the viewer in m_viewer, so a user's city,
 * street, coordinates and exact distance show only as that user's footprint setting allows. full()
 * adds counts, avatars, visitors and latest items to brief(). demoUserPage() runs a DemoUserQuery
 * as a counted, paged list trimmed by pick().
 */
#include "tools/demoserver/DemoUsers.h"

#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoDistance.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUserQuery.h"

#include <QJsonArray>

namespace {

// Column order of columns(); briefFromRow() reads by these indexes.
enum Column {
    kId,
    kNickname,
    kSignature,
    kGender,
    kBirthday,
    kConstellation,
    kScore,
    kStatus,
    kTags,
    kLoginTime,
    kLatitude,
    kLongitude,
    kCountry,
    kState,
    kCity,
    kDistrict,
    kStreet,
    kAvatar,
    kBackground,
    kPrimaryAuth,
    kAdvanceAuth,
    kRecommend,
    kEncounter,
    // The last column. full() reads the column it selects after columns() at kFootprint + 1.
    kFootprint,
};

// Who may see a user's places (the user's "footprint" setting).
constexpr int kPlacesEveryone = 0;
constexpr int kPlacesFriends = 1;
// Also the value assumed by the one-argument maySeePlaces() when there is no setting to read.
constexpr int kPlacesNobody = 2;

void putText(QJsonObject& object, const QString& key, const QVariant& value)
{
    // A null or empty value leaves the key out, rather than sending an empty string.
    if (!value.isNull() && !value.toString().isEmpty())
        object.insert(key, value.toString());
}

} // namespace

QString DemoUsers::columns()
{
    // The order must match Column exactly; a new column needs its index added in Column at the
    // same place.
    return QStringLiteral(
        "users.id, nickname, signature, gender, birthday, constellation, score, status, tags,"
        " login_time, latitude, longitude, country, state, city, district, street, avatar,"
        " background, primary_auth, advance_auth, set_recommend, set_encounter, set_footprint");
}

QString DemoUsers::imagePath(const QString& name)
{
    // An empty name gives an empty path, which callers take as no image.
    return name.isEmpty() ? QString() : QStringLiteral("/media/%1/origin.jpg").arg(name);
}

QJsonObject DemoUsers::briefFromRow(const QSqlQuery& row) const
{
    QJsonObject user;
    user.insert(QStringLiteral("id"), row.value(kId).toLongLong());
    putText(user, QStringLiteral("nickname"), row.value(kNickname));
    putText(user, QStringLiteral("signature"), row.value(kSignature));
    user.insert(QStringLiteral("gender"), row.value(kGender).toInt());
    putText(user, QStringLiteral("birthday"), row.value(kBirthday));
    user.insert(QStringLiteral("constellation"), row.value(kConstellation).toInt());
    user.insert(QStringLiteral("score"), row.value(kScore).toInt());
    user.insert(QStringLiteral("status"), row.value(kStatus).toInt());
    putText(user, QStringLiteral("tags"), row.value(kTags));
    // loginTime is sent only when it is positive; a zero or missing time leaves it out.
    if (row.value(kLoginTime).toLongLong() > 0)
        user.insert(QStringLiteral("loginTime"), row.value(kLoginTime).toLongLong());
    const QString avatar = imagePath(row.value(kAvatar).toString());
    if (!avatar.isEmpty())
        user.insert(QStringLiteral("url"), avatar);
    const QString background = imagePath(row.value(kBackground).toString());
    if (!background.isEmpty())
        user.insert(QStringLiteral("background"), background);
    // Country and state are always sent. The city, district, street and coordinate are sent only
    // when maySeePlaces() allows.
    QJsonObject location;
    putText(location, QStringLiteral("country"), row.value(kCountry));
    putText(location, QStringLiteral("state"), row.value(kState));
    if (maySeePlaces(row.value(kId).toLongLong(), row.value(kFootprint).toInt())) {
        putText(location, QStringLiteral("city"), row.value(kCity));
        putText(location, QStringLiteral("district"), row.value(kDistrict));
        putText(location, QStringLiteral("street"), row.value(kStreet));
        location.insert(QStringLiteral("coordinate"),
            QJsonObject { { QStringLiteral("latitude"), row.value(kLatitude).toDouble() },
                { QStringLiteral("longitude"), row.value(kLongitude).toDouble() } });
    }
    user.insert(QStringLiteral("location"), location);
    user.insert(QStringLiteral("settings"),
        QJsonObject { { QStringLiteral("system_recommend"), row.value(kRecommend).toInt() },
            { QStringLiteral("encounter"), row.value(kEncounter).toInt() },
            { QStringLiteral("footprint"), row.value(kFootprint).toInt() } });
    user.insert(QStringLiteral("isPrimaryAuthenticate"), row.value(kPrimaryAuth).toInt());
    user.insert(QStringLiteral("isAdvanceAuthenticate"), row.value(kAdvanceAuth).toInt());
    return user;
}

bool DemoUsers::maySeePlaces(qint64 owner, int privacy) const
{
    // A viewer always sees their own places; an m_viewer of 0 stands for no session.
    if (m_viewer != 0 && m_viewer == owner)
        return true;
    // Past this check, only kPlacesFriends can pass, and only if a 'friend' row runs from the
    // owner to the viewer. kPlacesNobody and any other value hide the places.
    if (privacy == kPlacesEveryone)
        return true;
    // Friends only: a guest or a caller without a session is nobody's friend.
    return privacy == kPlacesFriends && m_viewer != 0
        && m_store.count(QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = ?"
                                        " AND to_id = ? AND kind = 'friend'"),
               { owner, m_viewer })
        > 0;
}

bool DemoUsers::maySeePlaces(qint64 owner) const
{
    // A user with no row, or with a NULL setting, reads as kPlacesNobody.
    const QVariant privacy
        = m_store.scalar(QStringLiteral("SELECT set_footprint FROM users WHERE id = ?"), { owner });
    return maySeePlaces(owner, privacy.isNull() ? kPlacesNobody : privacy.toInt());
}

std::optional<double> DemoUsers::distanceKmFromRow(
    const QSqlQuery& row, double latitude, double longitude) const
{
    const double userLatitude = row.value(kLatitude).toDouble();
    const double userLongitude = row.value(kLongitude).toDouble();
    // (0, 0) stands for no known location and gives no distance.
    if (userLatitude == 0 && userLongitude == 0)
        return std::nullopt;
    if (maySeePlaces(row.value(kId).toLongLong(), row.value(kFootprint).toInt()))
        return demoDistanceKm(latitude, longitude, userLatitude, userLongitude);
    // For hidden places, the distance is measured to the middle of the user's grid cell and then
    // rounded.
    const DemoPoint middle = demoGridMiddle(userLatitude, userLongitude);
    return demoRoundedKm(demoDistanceKm(latitude, longitude, middle.latitude, middle.longitude));
}

QJsonObject DemoUsers::brief(qint64 id)
{
    QSqlQuery row
        = m_store.run(QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(columns()), { id });
    // An unknown id gives an empty object, which full() uses to stop early.
    return row.next() ? briefFromRow(row) : QJsonObject {};
}

bool DemoUsers::exists(qint64 id)
{
    return m_store.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ?"), { id }) > 0;
}

QJsonObject DemoUsers::full(qint64 id)
{
    QJsonObject user = brief(id);
    if (user.isEmpty())
        return user;
    // Each count binds the one id. The footprint sum below binds it twice and so is written out in
    // full.
    const auto count
        = [&](const char* sql) { return int(m_store.count(QString::fromLatin1(sql), { id })); };
    user.insert(QStringLiteral("friendsSize"),
        count("SELECT COUNT(*) FROM relations WHERE from_id = ? AND kind = 'friend'"));
    // Footprints are the user's footprint rows plus their media of type 0 or 1 that carry a
    // non-zero latitude.
    user.insert(QStringLiteral("footprintsSize"),
        int(m_store.count(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM footprints WHERE user_id = ?)"
                           " + (SELECT COUNT(*) FROM media WHERE user_id = ?"
                           " AND type IN (0, 1) AND latitude != 0)"),
            { id, id })));
    user.insert(QStringLiteral("createPhotosSize"),
        count("SELECT COUNT(*) FROM media WHERE user_id = ? AND type = 1"));
    user.insert(QStringLiteral("createEmotionsSize"),
        count("SELECT COUNT(*) FROM media WHERE user_id = ? AND type = 0"));
    user.insert(QStringLiteral("favoritePhotosSize"),
        count("SELECT COUNT(*) FROM favorites JOIN media ON media.id = favorites.medium_id"
              " WHERE favorites.user_id = ? AND media.type = 1"));
    user.insert(QStringLiteral("favoriteEmotionsSize"),
        count("SELECT COUNT(*) FROM favorites JOIN media ON media.id = favorites.medium_id"
              " WHERE favorites.user_id = ? AND media.type = 0"));
    user.insert(
        QStringLiteral("createEventsSize"), count("SELECT COUNT(*) FROM events WHERE user_id = ?"));
    user.insert(QStringLiteral("applyEventsSize"),
        count("SELECT COUNT(*) FROM participants WHERE user_id = ?"));
    user.insert(QStringLiteral("checkinEventsSize"),
        count("SELECT COUNT(*) FROM participants WHERE user_id = ? AND checked_in = 1"));

    // The profile's tiles show up to six faces of each.
    QJsonArray friendAvatars;
    // Up to six friends' avatars, most recently logged in first.
    QSqlQuery friends = m_store.run(
        QStringLiteral("SELECT users.avatar FROM relations JOIN users ON users.id = relations.to_id"
                       " WHERE relations.from_id = ? AND relations.kind = 'friend'"
                       " ORDER BY users.login_time DESC LIMIT 6"),
        { id });
    while (friends.next())
        friendAvatars.append(imagePath(friends.value(0).toString()));
    if (!friendAvatars.isEmpty())
        user.insert(QStringLiteral("userFriendsUrl"), friendAvatars);

    QJsonArray visitorAvatars;
    QJsonArray visitors;
    // The visit time is selected after columns(), so it sits at index kFootprint + 1.
    QSqlQuery visits = m_store.run(
        QStringLiteral("SELECT %1, visits.visited FROM visits JOIN users ON users.id ="
                       " visits.visitor_id WHERE visits.user_id = ? ORDER BY visits.visited DESC"
                       " LIMIT 6")
            .arg(columns()),
        { id });
    while (visits.next()) {
        QJsonObject visitor = briefFromRow(visits);
        visitor.insert(QStringLiteral("visitTime"), visits.value(kFootprint + 1).toLongLong());
        visitorAvatars.append(visitor.value(QStringLiteral("url")));
        visitors.append(visitor);
    }
    if (!visitors.isEmpty()) {
        user.insert(QStringLiteral("userVisitersUrl"), visitorAvatars);
        user.insert(
            QStringLiteral("visiters"), QJsonObject { { QStringLiteral("visiter"), visitors } });
    }

    // latest() passes the query's value through imagePath(), so an empty name leaves the field
    // out.
    const auto latest = [&](const char* sql) {
        return imagePath(m_store.scalar(QString::fromLatin1(sql), { id }).toString());
    };
    const QString photo = latest(
        "SELECT url FROM media WHERE user_id = ? AND type = 1 ORDER BY created DESC LIMIT 1");
    if (!photo.isEmpty())
        user.insert(QStringLiteral("userLatestPhoto"), photo);
    // The latest feeling travels as its words, which the profile's tile shows.
    const QString feeling = m_store
                                .scalar(QStringLiteral("SELECT description FROM media"
                                                       " WHERE user_id = ? AND type = 0"
                                                       " AND description IS NOT NULL"
                                                       " AND description != ''"
                                                       " ORDER BY created DESC LIMIT 1"),
                                    { id })
                                .toString();
    if (!feeling.isEmpty())
        user.insert(QStringLiteral("userLatestEmotion"), feeling);
    const QString event
        = latest("SELECT url FROM events WHERE user_id = ? ORDER BY start_time DESC LIMIT 1");
    if (!event.isEmpty())
        user.insert(QStringLiteral("userLatestEvent"), event);
    return user;
}

// An empty field list returns the whole object. Otherwise only the named fields that exist are
// kept, plus id always; for example, {"nickname", "zzz"} gives nickname and id.
QJsonObject DemoUsers::pick(const QJsonObject& user, const QStringList& fields)
{
    if (fields.isEmpty())
        return user;
    QJsonObject picked;
    for (const QString& field : fields) {
        const auto found = user.constFind(field);
        if (found != user.constEnd())
            picked.insert(field, found.value());
    }
    if (!picked.contains(QStringLiteral("id")))
        picked.insert(QStringLiteral("id"), user.value(QStringLiteral("id")));
    return picked;
}

// Collects the first column of each row, with the one id bound.
QList<qint64> DemoUsers::ids(const QString& sql, qint64 id)
{
    QList<qint64> result;
    QSqlQuery query = m_store.run(sql, { id });
    while (query.next())
        result.append(query.value(0).toLongLong());
    return result;
}

QList<qint64> DemoUsers::friendIds(qint64 id)
{
    return ids(QStringLiteral("SELECT to_id FROM relations WHERE from_id = ? AND kind = 'friend'"
                              " ORDER BY to_id"),
        id);
}

QList<qint64> DemoUsers::invitedIds(qint64 id)
{
    // invitedIds are requests this user sent, while unapprovedIds are requests others sent to this
    // user; both are sorted by id.
    return ids(QStringLiteral("SELECT to_id FROM relations WHERE from_id = ? AND kind = 'request'"
                              " ORDER BY to_id"),
        id);
}

QList<qint64> DemoUsers::unapprovedIds(qint64 id)
{
    return ids(QStringLiteral("SELECT from_id FROM relations WHERE to_id = ? AND kind = 'request'"
                              " ORDER BY from_id"),
        id);
}

bool DemoUsers::isBlocked(qint64 by, qint64 other)
{
    return m_store.count(QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = ? AND"
                                        " to_id = ? AND kind = 'block'"),
               { by, other })
        > 0;
}

void DemoUsers::refuseIfBlocked(qint64 a, qint64 b)
{
    // A block in either direction refuses with 403, but a user is never refused against themself.
    if (a != b && (isBlocked(a, b) || isBlocked(b, a)))
        demoFail(403);
}

bool DemoUsers::nicknameTaken(const QString& nickname, qint64 except)
{
    // Keys are filled first, so users stored without a nickname_key still count in the comparison.
    fillNicknameKeys();
    // Names compare by DemoText::folded, so two nicknames that look alike clash. `except` leaves
    // out the renaming user's own row.
    return m_store.count(
               QStringLiteral("SELECT COUNT(*) FROM users WHERE nickname_key = ? AND id != ?"),
               { DemoText::folded(nickname), except })
        > 0;
}

void DemoUsers::fillNicknameKeys()
{
    QList<std::pair<qint64, QString>> keys;
    // Every row is read before the first update, so no update runs while the select is still being
    // stepped.
    QSqlQuery rows
        = m_store.run(QStringLiteral("SELECT id, nickname FROM users WHERE nickname_key IS NULL"));
    while (rows.next())
        keys.append({ rows.value(0).toLongLong(), DemoText::folded(rows.value(1).toString()) });
    for (const auto& [id, key] : std::as_const(keys))
        m_store.run(QStringLiteral("UPDATE users SET nickname_key = ? WHERE id = ?"), { key, id });
}

QString demoJoinIds(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u' ');
}

DemoReply demoUserPage(DemoCall& call, const DemoUserQuery& query)
{
    const QString source = query.source();
    // The total counts every matching row, not just this page, using the same source and values.
    const qint64 total
        = call.store().count(QStringLiteral("SELECT COUNT(*) FROM ") + source, query.values);
    // The page bounds are appended after the query's values because LIMIT ? OFFSET ? come after
    // the source's ? marks.
    QSqlQuery rows
        = call.store().run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT ? OFFSET ?")
                               .arg(DemoUsers::columns(), source, query.order()),
            query.values + call.pageBounds());
    QJsonArray items;
    const QStringList fields = call.fields();
    while (rows.next())
        items.append(DemoUsers::pick(call.users().briefFromRow(rows), fields));
    return DemoReply::list(QStringLiteral("user"), total, items);
}
