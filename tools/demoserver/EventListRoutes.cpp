// The events main page (a member's own, friends' and nearby events, three of each) and
// the paged lists of friends' and nearby events. A member's own list is the publishing
// group's "users/{id}/events.cn.json".
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoDistance.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// How many of each list the main page carries: at most three own, three friends' and three nearby
// events.
constexpr int kSummarySize = 3;
// Events farther than this are not "nearby".
constexpr double kNearbyKm = 100.0;
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;

struct Position
{
    double latitude = 0;
    double longitude = 0;
};

// One coordinate of the page filter; missing or out of range fails with 400.
double coordinate(const QMap<QString, QString>& filter, const QString& key, double max)
{
    // A missing key reads as an empty string, which fails to convert and leaves `ok` false; "inf"
    // or "nan" would convert, so isfinite turns those away too. Latitude 91 fails, as does
    // longitude -180.5.
    bool ok = false;
    const double value = filter.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > max)
        demoFail(400);
    return value;
}

// "latitude==39.9;longitude==116.4" of the page filter.
Position position(const DemoCall& call)
{
    const QMap<QString, QString> filter = call.pageFilter();
    return { coordinate(filter, QStringLiteral("latitude"), kMaxLatitude),
        coordinate(filter, QStringLiteral("longitude"), kMaxLongitude) };
}

// Events a friend organises or has signed up for.
const QString kFriendsOf = QStringLiteral(
    " WHERE events.id IN (SELECT participants.event_id FROM participants JOIN relations"
    " ON relations.to_id = participants.user_id WHERE relations.from_id = ?"
    " AND relations.kind = 'friend')");

// `where` is appended to the shared event select, and `values` bind to its placeholders in order:
// the filter's values first, then LIMIT and OFFSET.
QJsonArray eventsWhere(DemoCall& call, const QString& where, const QVariantList& values)
{
    DemoContent content(call.store(), call.users());
    QSqlQuery rows = call.store().run(DemoContent::eventSelect() + where, values);
    QJsonArray items;
    while (rows.next())
        items.append(content.eventFromRow(rows));
    return items;
}

struct NearbyEvent
{
    qint64 id;
    double km;
};

// Every event within reach of `here`, nearest first (equal distances by id).
QList<NearbyEvent> nearbyEvents(DemoCall& call, const Position& here)
{
    // Distance is worked out here rather than in SQL, so every event row is read on each call.
    QSqlQuery rows = call.store().run(QStringLiteral("SELECT id, latitude, longitude FROM events"));
    QList<NearbyEvent> found;
    while (rows.next()) {
        const double km = demoDistanceKm(
            here.latitude, here.longitude, rows.value(1).toDouble(), rows.value(2).toDouble());
        // The bound is inclusive: an event exactly 100 km away is still nearby.
        if (km <= kNearbyKm)
            found.append({ rows.value(0).toLongLong(), km });
    }
    // Ties broken by id give the same order on every call, so pages sliced by offset neither
    // repeat nor skip.
    std::sort(found.begin(), found.end(), [](const NearbyEvent& a, const NearbyEvent& b) {
        return a.km != b.km ? a.km < b.km : a.id < b.id;
    });
    return found;
}

QJsonArray withDistances(DemoCall& call, const QList<NearbyEvent>& events)
{
    DemoContent content(call.store(), call.users());
    QJsonArray items;
    for (const NearbyEvent& found : events) {
        QJsonObject event = content.event(found.id);
        // An event that cannot be loaded is dropped, so a page can hold fewer items than its
        // slice.
        if (event.isEmpty())
            continue;
        // Rounds to whole metres: 12.34567 km gives 12346 / 1000 = 12.346.
        event.insert(QStringLiteral("distance"), std::round(found.km * 1000) / 1000);
        items.append(event);
    }
    return items;
}

QJsonObject summary(const QJsonArray& events)
{
    return QJsonObject { { QStringLiteral("@count"), events.size() },
        { QStringLiteral("event"), events } };
}

DemoReply mainPage(DemoCall& call)
{
    // The path's id is passed through requireOwner, and the member it returns owns all three
    // lists.
    const qint64 me = call.requireOwner(call.param(0));
    const Position here = position(call);
    const QString newestFirst
        = QStringLiteral(" ORDER BY events.start_time DESC, events.id DESC LIMIT ?");
    const QJsonArray own = eventsWhere(
        call, QStringLiteral(" WHERE events.user_id = ?") + newestFirst, { me, kSummarySize });
    const QJsonArray friends = eventsWhere(call, kFriendsOf + newestFirst, { me, kSummarySize });
    // Only the three nearest are sliced off before loading, so just those events are fetched in
    // full.
    const QJsonArray nearby = withDistances(call, nearbyEvents(call, here).mid(0, kSummarySize));
    return DemoReply::json(QJsonObject {
        { QStringLiteral("selfEvents"), summary(own) },
        { QStringLiteral("friendsEvents"), summary(friends) },
        { QStringLiteral("nearbyEvents"), summary(nearby) },
    });
}

// "pageFilter=type==friend" (newest start first) or
// "pageFilter=type==nearby;latitude==..;longitude==.." (nearest first).
DemoReply eventList(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QString type = call.pageFilter().value(QStringLiteral("type"));
    const QVariantList bounds = call.pageBounds();
    if (type == QLatin1String("friend")) {
        // The count uses the same friends' clause as the page, so the total matches the rows paged
        // through.
        const qint64 total = call.store().count(
            QStringLiteral("SELECT COUNT(*) FROM events") + kFriendsOf, { me });
        const QJsonArray items = eventsWhere(call,
            kFriendsOf
                + QStringLiteral(
                    " ORDER BY events.start_time DESC, events.id DESC LIMIT ? OFFSET ?"),
            QVariantList { me } + bounds);
        return DemoReply::list(QStringLiteral("event"), total, items);
    }
    if (type == QLatin1String("nearby")) {
        const QList<NearbyEvent> all = nearbyEvents(call, position(call));
        // The bounds come in LIMIT, OFFSET order, as the friends' query binds them. With limit 20,
        // offset 40 and 45 found, the page holds 5 events and the total is 45.
        const qsizetype limit = bounds.value(0).toLongLong();
        const qsizetype offset = bounds.value(1).toLongLong();
        // An offset at or past the end yields an empty page, but the total still counts every
        // nearby event.
        const QList<NearbyEvent> page
            = offset < all.size() ? all.mid(offset, limit) : QList<NearbyEvent> {};
        return DemoReply::list(QStringLiteral("event"), all.size(), withDistances(call, page));
    }
    // Any other type, or none at all, is refused.
    demoFail(400);
}

} // namespace

void installEventListRoutes(DemoRouter& router)
{
    // The `{id}` in this path is the value that mainPage checks through requireOwner.
    router.add("GET", QStringLiteral("compound/eventMainPage/{id}/events.cn.json"), mainPage);
    router.add("GET", QStringLiteral("events.cn.json"), eventList);
}
