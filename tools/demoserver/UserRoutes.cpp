// Users: look-ups, profiles and their edits, pictures, reports and blocks.
#include "tools/demoserver/DemoAccountNames.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoNearby.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUserQuery.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QDate>
#include <QHash>

namespace {

// Answers three kinds of look-up from one path. A nearby filter goes to DemoNearby, a nickname
// filter goes to a search page, and otherwise the ids from the query string are fetched in one
// statement.
DemoReply usersByIds(DemoCall& call)
{
    call.session();
    const QStringList fields = call.fields();
    const QMap<QString, QString> filter = call.pageFilter();
    if (DemoNearby::isNearbyFilter(filter))
        return DemoNearby::users(call, filter);
    QJsonArray items;
    if (filter.contains(QStringLiteral("nickname"))) {
        // A search: nicknames containing the text, longest unseen first.
        const QString text = filter.value(QStringLiteral("nickname"));
        // A search is the one clause: text that tried to add another is refused.
        if (filter.size() != 1 || text.isEmpty() || text.size() > 40)
            demoFail(400);
        return demoUserPage(call, DemoUserQuery::nicknameContains(text));
    }
    // One statement for all ids; the reply keeps the order they were asked in.
    const QList<qint64> ids = call.queryIds();
    QHash<qint64, QJsonObject> found;
    if (!ids.isEmpty()) {
        QVariantList values;
        for (qint64 id : ids)
            values.append(id);
        // One placeholder per id. For three ids, repeated gives "?,?,?," and chopped drops the
        // trailing comma to leave "?,?,?". Each id is bound, never pasted into the text.
        const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
        QSqlQuery rows = call.store().run(QStringLiteral("SELECT %1 FROM users WHERE id IN (%2)")
                                              .arg(DemoUsers::columns(), marks),
            values);
        while (rows.next()) {
            const QJsonObject user = call.users().briefFromRow(rows);
            found.insert(qint64(user.value(u"id").toDouble()), user);
        }
    }
    // Walks the requested ids rather than the rows. An id with no user is skipped, and an id asked
    // for twice appears twice, since found is looked up once per occurrence.
    for (qint64 id : ids) {
        if (found.contains(id))
            items.append(DemoUsers::pick(found.value(id), fields));
    }
    return DemoReply::list(QStringLiteral("user"), items.size(), items);
}

DemoReply profile(DemoCall& call)
{
    const DemoSession& session = call.session();
    const qint64 id = call.param(0);
    // An empty object from full is taken to mean there is no such user.
    QJsonObject user = call.users().full(id);
    if (user.isEmpty())
        demoFail(404);
    // A visit is kept among the visitors, where a member blocked either way leaves none.
    if (!session.isGuest() && session.userId != id && !call.users().isBlocked(id, session.userId)
        && !call.users().isBlocked(session.userId, id)) {
        // INSERT OR REPLACE turns a clash with a unique constraint on visits into a replacement of
        // the old row, not an error. A repeat visit can then refresh the time instead of failing.
        call.store().run(
            QStringLiteral("INSERT OR REPLACE INTO visits (user_id, visitor_id, visited)"
                           " VALUES (?, ?, ?)"),
            { id, session.userId, DemoStore::nowMs() });
    }
    return DemoReply::json(DemoUsers::pick(user, call.fields()));
}

// A new place once the member has moved about a street's length from the last one.
void recordFootprint(DemoCall& call, qint64 me, double latitude, double longitude)
{
    // (0, 0) is treated as no position at all; updateLocation passes that when the coordinate is
    // missing.
    if (latitude == 0 && longitude == 0)
        return;
    // About 222 metres of latitude. Example: the last place is (31.2300, 121.4700) and the new one
    // is (31.2315, 121.4710). They differ by 0.0015 and 0.0010, both under the limit, so nothing
    // is added. A move of 0.002 or more in either coordinate adds a row.
    constexpr double kMinimumMove = 0.002; // degrees
    QSqlQuery last = call.store().run(
        QStringLiteral("SELECT latitude, longitude FROM footprints WHERE user_id = ?"
                       " ORDER BY created DESC LIMIT 1"),
        { me });
    if (last.next() && qAbs(last.value(0).toDouble() - latitude) < kMinimumMove
        && qAbs(last.value(1).toDouble() - longitude) < kMinimumMove)
        return;
    // The place is copied from the users row, not from the arguments, so this must run after that
    // row's UPDATE.
    call.store().run(QStringLiteral("INSERT INTO footprints (user_id, latitude, longitude, city,"
                                    " district, street, created) SELECT id, latitude, longitude,"
                                    " city, district, street, ? FROM users WHERE id = ?"),
        { DemoStore::nowMs(), me });
}

void updateLocation(DemoCall& call, qint64 me, const QJsonObject& location)
{
    const QJsonObject coordinate = DemoJson::object(location, u"coordinate");
    // A missing coordinate reads as 0, so a location without one stores (0, 0) and records no
    // footprint.
    const double latitude = DemoJson::number(coordinate, u"latitude").value_or(0);
    const double longitude = DemoJson::number(coordinate, u"longitude").value_or(0);
    if (latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180)
        demoFail(400);
    // Checks one address part. More than 100 characters or more than one line is a 400, and an
    // empty value becomes NULL so that COALESCE keeps the stored part.
    const auto text = [&](QStringView key) {
        const QString value = DemoJson::text(location, key);
        if (value.size() > 100 || !DemoText::isText(value, DemoText::Lines::One))
            demoFail(400);
        return value.isEmpty() ? QVariant() : QVariant(value);
    };
    // The text calls run while the value list is built, left to right, so a bad address part stops
    // the request before the UPDATE. Latitude and longitude, by contrast, are overwritten on every
    // call that gets this far.
    call.store().run(QStringLiteral("UPDATE users SET latitude = ?, longitude = ?,"
                                    " country = COALESCE(?, country), state = COALESCE(?, state),"
                                    " city = COALESCE(?, city), district = COALESCE(?, district),"
                                    " street = COALESCE(?, street) WHERE id = ?"),
        { latitude, longitude, text(u"country"), text(u"state"), text(u"city"), text(u"district"),
            text(u"street"), me });
    recordFootprint(call, me, latitude, longitude);
}

// Fields are checked and written one at a time, in this order: nickname, signature, tags,
// birthday, gender, constellation, location, settings. A refusal stops the fields after it. The
// reply is the full profile as read after all writes.
DemoReply updateProfile(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    const QJsonObject user = call.entity(u"user");
    DemoStore& store = call.store();
    // An absent key leaves the column untouched. A present key is trimmed and may set the column
    // to an empty string. column is one of the literals passed below, never client text.
    const auto setText = [&](QStringView key, const char* column, int maxLength) {
        if (!user.contains(key))
            return;
        const QString value = DemoJson::text(user, key).trimmed();
        if (value.size() > maxLength || !DemoText::isText(value, DemoText::Lines::Many))
            demoFail(400);
        store.run(QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
            { value, me });
    };
    if (user.contains(u"nickname")) {
        const QString nickname = DemoJson::text(user, u"nickname").trimmed();
        if (!DemoAccountNames::isAllowedNickname(nickname))
            demoFail(400);
        if (call.users().nicknameTaken(nickname, me))
            demoFail(400, DemoCode::kNicknameTaken);
        store.run(QStringLiteral("UPDATE users SET nickname = ? WHERE id = ?"), { nickname, me });
    }
    // The client allows 140 characters.
    setText(u"signature", "signature", 140);
    setText(u"tags", "tags", 200);
    if (user.contains(u"birthday")) {
        const QString birthday = DemoJson::text(user, u"birthday");
        // Only a real calendar date in yyyy-MM-dd form passes; "2001-02-30" fails isValid.
        if (!QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd")).isValid())
            demoFail(400);
        store.run(QStringLiteral("UPDATE users SET birthday = ? WHERE id = ?"), { birthday, me });
    }
    // Gender accepts only 0 or 1; constellation below accepts 0 to 11.
    if (const auto gender = DemoJson::integer(user, u"gender")) {
        if (*gender < 0 || *gender > 1)
            demoFail(400);
        store.run(QStringLiteral("UPDATE users SET gender = ? WHERE id = ?"), { *gender, me });
    }
    if (const auto constellation = DemoJson::integer(user, u"constellation")) {
        if (*constellation < 0 || *constellation > 11)
            demoFail(400);
        store.run(QStringLiteral("UPDATE users SET constellation = ? WHERE id = ?"),
            { *constellation, me });
    }
    if (user.contains(u"location"))
        updateLocation(call, me, DemoJson::object(user, u"location"));
    if (user.contains(u"settings")) {
        const QJsonObject settings = DemoJson::object(user, u"settings");
        // Each setting maps a client key to a differently named column with its own top value:
        // system_recommend to set_recommend up to 2, encounter to set_encounter up to 1, and
        // footprint to set_footprint up to 2. Missing keys are skipped.
        const auto setSetting = [&](QStringView key, const char* column, int max) {
            const auto value = DemoJson::integer(settings, key);
            if (!value)
                return;
            if (*value < 0 || *value > max)
                demoFail(400);
            store.run(
                QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
                { *value, me });
        };
        setSetting(u"system_recommend", "set_recommend", 2);
        setSetting(u"encounter", "set_encounter", 1);
        setSetting(u"footprint", "set_footprint", 2);
    }
    return DemoReply::json(call.users().full(me));
}

// Uploaded pictures get a fresh name each time, so no cache shows the old one.
DemoReply uploadPicture(DemoCall& call, const char* column, const char* prefix)
{
    // Names look like "avatar-upload-42-9f3c0a1b": the prefix, the owner's id, then 8 hex
    // characters from 4 random bytes.
    const qint64 me = call.requireOwner(call.param(0));
    const QJsonObject medium = call.entity(u"medium");
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QLatin1String(prefix))
                             .arg(me)
                             .arg(QString::fromLatin1(PasswordHasher::randomBytes(4).toHex()));
    call.saveUpload(name, DemoJson::text(medium, u"data", true));
    // The old name is read before the column is overwritten, since afterwards it is gone.
    const QString old
        = call.store()
              .scalar(
                  QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(QLatin1String(column)),
                  { me })
              .toString();
    call.store().run(
        QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
        { name, me });
    // Only names that carry "-upload-", as every name made here does, reach replaceUpload. Any
    // other stored picture name is left alone.
    if (old.contains(QStringLiteral("-upload-")))
        call.replaceUpload(old);
    return DemoReply::json({ { QStringLiteral("url"), DemoUsers::imagePath(name) } });
}

DemoReply deletePicture(DemoCall& call, const char* column)
{
    const qint64 me = call.requireOwner(call.param(0));
    // Only the column is cleared; nothing here touches a stored file.
    call.store().run(
        QStringLiteral("UPDATE users SET %1 = NULL WHERE id = ?").arg(QLatin1String(column)),
        { me });
    return DemoReply::empty();
}

DemoReply reportUser(DemoCall& call)
{
    const qint64 me = call.requireMember();
    if (!call.users().exists(call.param(0)))
        demoFail(404);
    // An empty description passes. Only its length, up to 500, and its text checks are enforced.
    const QString text = DemoJson::text(call.entity(u"review"), u"description");
    if (text.size() > 500 || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    call.store().run(
        QStringLiteral("INSERT INTO reviews (kind, target_id, reporter_id, description,"
                       " created) VALUES ('user', ?, ?, ?, ?)"),
        { call.param(0), me, text, DemoStore::nowMs() });
    return DemoReply::empty();
}

DemoReply block(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    const qint64 other = call.param(1);
    // Blocking oneself or an unknown user is a plain 400, not a 404.
    if (other == me || !call.users().exists(other))
        demoFail(400);
    // A block ends the friendship and any request between the two.
    call.store().run(
        QStringLiteral("DELETE FROM relations WHERE kind IN ('friend', 'request') AND"
                       " ((from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?))"),
        { me, other, other, me });
    // A block is one row from me to other, and other's own block of me, if there is one, is not
    // touched. OR IGNORE turns a constraint clash into no change instead of an error.
    call.store().run(
        QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind, created)"
                       " VALUES (?, ?, 'block', ?)"),
        { me, other, DemoStore::nowMs() });
    return DemoReply::empty();
}

DemoReply unblock(DemoCall& call)
{
    // Removes only the caller's block of that user. An absent block or an unknown id still gets an
    // empty success, and no earlier friendship comes back.
    const qint64 me = call.requireOwner(call.param(0));
    call.store().run(
        QStringLiteral("DELETE FROM relations WHERE from_id = ? AND to_id = ? AND kind = 'block'"),
        { me, call.param(1) });
    return DemoReply::empty();
}

DemoReply blocklist(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    return demoUserPage(call, DemoUserQuery::blockedBy(me));
}

} // namespace

void installUserRoutes(DemoRouter& router)
{
    // Paths with two {id} parts give param(0) to the first and param(1) to the second. The picture
    // routes pass their column and name prefix through lambdas.
    router.add("GET", QStringLiteral("users.cn.json"), usersByIds);
    router.add("GET", QStringLiteral("users/{id}.cn.json"), profile);
    router.add("PUT", QStringLiteral("users/{id}.cn.json"), updateProfile);
    router.add("POST", QStringLiteral("users/{id}/avatar.cn.json"),
        [](DemoCall& call) { return uploadPicture(call, "avatar", "avatar-upload"); });
    router.add("DELETE", QStringLiteral("users/{id}/avatar.cn.json"),
        [](DemoCall& call) { return deletePicture(call, "avatar"); });
    router.add("POST", QStringLiteral("users/{id}/background.cn.json"),
        [](DemoCall& call) { return uploadPicture(call, "background", "background-upload"); });
    router.add("DELETE", QStringLiteral("users/{id}/background.cn.json"),
        [](DemoCall& call) { return deletePicture(call, "background"); });
    router.add("POST", QStringLiteral("users/{id}/reviews.cn.json"), reportUser);
    router.add("GET", QStringLiteral("users/{id}/blocklist.cn.json"), blocklist);
    router.add("POST", QStringLiteral("users/{id}/blocklist/{id}.cn.json"), block);
    router.add("DELETE", QStringLiteral("users/{id}/blocklist/{id}.cn.json"), unblock);
}
