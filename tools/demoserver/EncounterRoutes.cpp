// Shake-to-meet encounters and the share card.
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

#include <optional>

namespace {

// Two members shaking within this long of each other, this close, meet each other.
constexpr qint64 kRecentShakeMs = 60 * 1000;
constexpr double kNearKm = 10.0;

struct Candidate
{
    QJsonObject user;
    qint64 id = 0;
    bool shookNearby = false;
    qint64 offered = 0; // 0: never offered to the caller
    double distanceKm = 0;
};

// Whom the caller meets: a member near him who also shook a moment ago, else the
// stranger offered to him least lately (never before first), nearest first.
bool before(const Candidate& a, const Candidate& b)
{
    if (a.shookNearby != b.shookNearby)
        return a.shookNearby;
    if (a.offered != b.offered)
        return a.offered < b.offered;
    if (a.distanceKm != b.distanceKm)
        return a.distanceKm < b.distanceKm;
    return a.id < b.id;
}

DemoReply encounter(DemoCall& call)
{
    const qint64 me = call.requireMember();
    DemoStore& store = call.store();
    const qint64 now = DemoStore::nowMs();
    store.run(QStringLiteral("INSERT OR REPLACE INTO shakes (user_id, shook) VALUES (?, ?)"),
        { me, now });
    QSqlQuery self
        = store.run(QStringLiteral("SELECT latitude, longitude FROM users WHERE id = ?"), { me });
    const double latitude = self.next() ? self.value(0).toDouble() : 0;
    const double longitude = self.value(1).toDouble();

    // Strangers who accept encounters: no friends, nobody blocked either way.
    const int extra = DemoUsers::columns().count(u',') + 1;
    QSqlQuery rows = store.run(
        QStringLiteral("SELECT %1, shakes.shook, offers.offered FROM users"
                       " LEFT JOIN shakes ON shakes.user_id = users.id"
                       " LEFT JOIN encounter_offers offers ON offers.user_id = ?"
                       " AND offers.other_id = users.id"
                       " WHERE users.id != ? AND users.set_encounter = 0 AND users.banned = 0"
                       " AND NOT EXISTS (SELECT 1 FROM relations r WHERE r.kind = 'friend'"
                       " AND r.from_id = ? AND r.to_id = users.id)"
                       " AND NOT EXISTS (SELECT 1 FROM relations r WHERE r.kind = 'block'"
                       " AND ((r.from_id = ? AND r.to_id = users.id)"
                       " OR (r.from_id = users.id AND r.to_id = ?)))")
            .arg(DemoUsers::columns()),
        { me, me, me, me, me });
    std::optional<Candidate> best;
    while (rows.next()) {
        Candidate candidate;
        candidate.user = call.users().briefFromRow(rows);
        candidate.id = qint64(candidate.user.value(u"id").toDouble());
        // Near or far as the caller may know it: a stranger who hides his places from
        // him is as near as his square of the kilometre grid. 0,0 is where users without
        // a position stand.
        const std::optional<double> km = latitude == 0 && longitude == 0
            ? std::nullopt
            : call.users().distanceKmFromRow(rows, latitude, longitude);
        candidate.distanceKm = km.value_or(1e9);
        const qint64 shook = rows.value(extra).toLongLong();
        candidate.shookNearby = km && *km <= kNearKm && shook > 0 && now - shook <= kRecentShakeMs;
        candidate.offered = rows.value(extra + 1).toLongLong();
        if (!best || before(candidate, *best))
            best = candidate;
    }
    if (!best)
        demoFail(404);
    store.run(QStringLiteral("INSERT OR REPLACE INTO encounter_offers (user_id, other_id, offered)"
                             " VALUES (?, ?, ?)"),
        { me, best->id, now });
    return DemoReply::json(
        { { QStringLiteral("user"), DemoUsers::pick(best->user, call.fields()) } });
}

// {"medium":{"mimeType","data"}}: the card picture, posted through the member's
// binding of the platform.
DemoReply shareCard(DemoCall& call, const QString& platformName)
{
    const qint64 me = call.requireMember();
    const DemoMicroBlogs::Platform* platform = DemoMicroBlogs::byName(platformName);
    if (!platform)
        demoFail(404);
    const QJsonObject medium = call.entity(u"medium");
    DemoJson::text(medium, u"mimeType", true);
    const QString account = call.store()
                                .scalar(QStringLiteral("SELECT account FROM bindings"
                                                       " WHERE user_id = ? AND connect_type = ?"),
                                    { me, platform->connectType })
                                .toString();
    // Nothing to post through: the platform refuses as it would an invalid token.
    if (account.isEmpty())
        demoFail(400, platform->oauth1 ? DemoCode::kTencentInvalid : DemoCode::kSinaInvalid);
    const QString name = QStringLiteral("card-%1-%2")
                             .arg(me)
                             .arg(QString::fromLatin1(PasswordHasher::randomBytes(4).toHex()));
    call.saveUpload(name, DemoJson::text(medium, u"data", true));
    const QString picture = DemoUsers::imagePath(name);
    call.store().run(QStringLiteral("INSERT INTO microblog_posts (connect_type, account, user_id,"
                                    " body, created) VALUES (?, ?, ?, ?, ?)"),
        { platform->connectType, account, me, QStringLiteral("名片 ") + picture,
            DemoStore::nowMs() });
    return DemoReply::json({ { QStringLiteral("url"), picture } });
}

} // namespace

void installEncounterRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("encounters.cn.json"), encounter);
    for (const QString& name : { QStringLiteral("sina"), QStringLiteral("tencent") }) {
        router.add("POST", QStringLiteral("systems/thirdpartUsers/%1/card.cn.json").arg(name),
            [name](DemoCall& call) { return shareCard(call, name); });
    }
}
