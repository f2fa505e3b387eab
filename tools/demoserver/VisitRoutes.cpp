// Where users have been: the visitors of a profile and a user's footprints.
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>

namespace {

// Footprints recorded for the user and the places of the user's own media, newest first.
const QString kPlaces = QStringLiteral(
    "(SELECT latitude, longitude, city, district, street, created FROM footprints"
    " WHERE user_id = ? UNION ALL SELECT latitude, longitude, city, district, street, created"
    " FROM media WHERE user_id = ? AND type IN (0, 1) AND latitude != 0)");

DemoReply visiters(DemoCall& call)
{
    call.session();
    const qint64 id = call.param(0);
    if (!call.users().exists(id))
        demoFail(404);
    DemoStore& store = call.store();
    const qint64 total
        = store.count(QStringLiteral("SELECT COUNT(*) FROM visits WHERE user_id = ?"), { id });
    QSqlQuery rows
        = store.run(QStringLiteral("SELECT %1, visits.visited FROM visits JOIN users ON users.id ="
                                   " visits.visitor_id WHERE visits.user_id = ?"
                                   " ORDER BY visits.visited DESC, users.id LIMIT ? OFFSET ?")
                        .arg(DemoUsers::columns()),
            QVariantList { id } + call.pageBounds());
    const int visitedColumn = int(DemoUsers::columns().count(u',')) + 1;
    const QStringList fields = call.fields();
    QJsonArray items;
    while (rows.next()) {
        QJsonObject visitor = call.users().briefFromRow(rows);
        visitor.insert(QStringLiteral("visitTime"), rows.value(visitedColumn).toLongLong());
        items.append(fields.isEmpty() ? visitor : DemoUsers::pick(visitor, fields));
    }
    return DemoReply::list(QStringLiteral("visiter"), total, items);
}

DemoReply footprints(DemoCall& call)
{
    call.session();
    const qint64 id = call.param(0);
    if (!call.users().exists(id))
        demoFail(404);
    if (!call.users().maySeePlaces(id))
        demoFail(403);
    DemoStore& store = call.store();
    const qint64 total = store.count(QStringLiteral("SELECT COUNT(*) FROM ") + kPlaces, { id, id });
    QSqlQuery rows = store.run(QStringLiteral("SELECT * FROM ") + kPlaces
            + QStringLiteral(" ORDER BY created DESC LIMIT ? OFFSET ?"),
        QVariantList { id, id } + call.pageBounds());
    QJsonArray items;
    while (rows.next()) {
        QJsonObject place;
        place.insert(QStringLiteral("coordinate"),
            QJsonObject { { QStringLiteral("latitude"), rows.value(0).toDouble() },
                { QStringLiteral("longitude"), rows.value(1).toDouble() } });
        const auto text = [&](const char* key, int column) {
            const QString value = rows.value(column).toString();
            if (!value.isEmpty())
                place.insert(QLatin1String(key), value);
        };
        text("city", 2);
        text("district", 3);
        text("street", 4);
        place.insert(QStringLiteral("createTime"), rows.value(5).toLongLong());
        items.append(place);
    }
    return DemoReply::list(QStringLiteral("location"), total, items);
}

} // namespace

void installVisitRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("users/{id}/visiters.cn.json"), visiters);
    router.add("GET", QStringLiteral("users/{id}/footprints.cn.json"), footprints);
}
