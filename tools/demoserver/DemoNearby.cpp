/*
 * Answers a user search that carries a position. It reads the point, the radius and an optional
 * gender from the filter, then loads every other user who has a position and is not blocked in
 * either direction. It keeps those within the radius, using the distance DemoUsers works out,
 * sorts them nearest first and returns one page with each distance added.
 */
#include "tools/demoserver/DemoNearby.h"

#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kDefaultRadiusKm = 100;
constexpr double kMaxRadiusKm = 20000;

double coordinate(const QMap<QString, QString>& filter, const char* name, double limit)
{
    const QString real = QStringLiteral("real_") + QLatin1String(name);
    const QString map = QStringLiteral("map_") + QLatin1String(name);
    // The real position wins over the map one when both are given.
    const QString text = filter.contains(real) ? filter.value(real) : filter.value(map);
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A value that cannot be parsed, is infinite or is out of range fails with 400, for example
    // latitude 91 or longitude -181.
    if (!ok || !std::isfinite(value) || value < -limit || value > limit)
        demoFail(400);
    return value;
}

struct Found
{
    double km;
    qint64 id;
    QJsonObject user;
};

} // namespace

namespace DemoNearby {

bool isNearbyFilter(const QMap<QString, QString>& filter)
{
    return filter.contains(QStringLiteral("real_latitude"))
        || filter.contains(QStringLiteral("map_latitude"));
}

DemoReply users(DemoCall& call, const QMap<QString, QString>& filter)
{
    const qint64 me = call.session().userId;
    const double latitude = coordinate(filter, "latitude", 90);
    const double longitude = coordinate(filter, "longitude", 180);
    double radius = kDefaultRadiusKm;
    if (filter.contains(QStringLiteral("distance"))) {
        bool ok = false;
        radius = filter.value(QStringLiteral("distance")).toDouble(&ok);
        // !(radius > 0) also refuses NaN; 0 and negative values fail as well.
        if (!ok || !(radius > 0) || radius > kMaxRadiusKm)
            demoFail(400);
    }
    // A latitude of 0 marks a user with no position, and such users are left out.
    QString where = QStringLiteral(
        "users WHERE id != ? AND latitude != 0"
        " AND id NOT IN (SELECT to_id FROM relations WHERE from_id = ? AND kind = 'block')"
        " AND id NOT IN (SELECT from_id FROM relations WHERE to_id = ? AND kind = 'block')");
    QVariantList values { me, me, me };
    if (filter.contains(QStringLiteral("gender"))) {
        const QString gender = filter.value(QStringLiteral("gender"));
        if (gender != u"0" && gender != u"1")
            demoFail(400);
        where += QStringLiteral(" AND gender = ?");
        values.append(gender.toInt());
    }

    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT %1 FROM %2").arg(DemoUsers::columns(), where), values);
    QList<Found> found;
    while (rows.next()) {
        // As far as the caller may know: the radius, the order and the figure all go by it.
        const std::optional<double> km = call.users().distanceKmFromRow(rows, latitude, longitude);
        if (km && *km <= radius) {
            const QJsonObject user = call.users().briefFromRow(rows);
            found.append({ *km, qint64(user.value(u"id").toDouble()), user });
        }
    }
    // Ties go by id, so pages keep one order between calls.
    std::sort(found.begin(), found.end(),
        [](const Found& a, const Found& b) { return a.km != b.km ? a.km < b.km : a.id < b.id; });

    const int size = call.pageSize();
    // Page 2 with a size of 20 starts at index 20 and covers indexes 20 to 39.
    const qint64 first = qint64(call.pageNumber() - 1) * size;
    const QStringList fields = call.fields();
    QJsonArray items;
    for (qint64 i = first; i < found.size() && i < first + size; ++i) {
        QJsonObject user = found.at(i).user;
        // Metres are enough: a position says no more.
        user.insert(QStringLiteral("distance"), std::round(found.at(i).km * 1000) / 1000);
        items.append(DemoUsers::pick(user, fields));
    }
    // The total counts every user in range, not just this page.
    return DemoReply::list(QStringLiteral("user"), found.size(), items);
}

} // namespace DemoNearby
