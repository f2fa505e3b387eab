// Banners, square tiles, micro-blog bindings and feedback.
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

namespace {

// Hours a closed banner stays closed; seconds each banner stays up.
constexpr int kBannerReappearHours = 24;
constexpr int kBannerRetainSeconds = 5;

DemoReply banners(DemoCall& call)
{
    call.session();
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT url, link FROM banners WHERE kind = 'banner' ORDER BY position"));
    QJsonArray items;
    while (rows.next()) {
        items.append(QJsonObject {
            { QStringLiteral("photoUrl"), DemoUsers::imagePath(rows.value(0).toString()) },
            { QStringLiteral("directTo"), rows.value(1).toString() },
            { QStringLiteral("retain"), kBannerRetainSeconds } });
    }
    QJsonObject reply { { QStringLiteral("@count"), items.size() },
        { QStringLiteral("reappear"), kBannerReappearHours } };
    if (items.size() == 1)
        reply.insert(QStringLiteral("banner"), items.first());
    else if (!items.isEmpty())
        reply.insert(QStringLiteral("banner"), items);
    return DemoReply::json(reply);
}

DemoReply square(DemoCall& call)
{
    call.session();
    QSqlQuery rows = call.store().run(QStringLiteral(
        "SELECT url, link, title FROM banners WHERE kind = 'square' ORDER BY position"));
    QJsonArray items;
    while (rows.next()) {
        items.append(QJsonObject { { QStringLiteral("type"), 1 },
            { QStringLiteral("url"), DemoUsers::imagePath(rows.value(0).toString()) },
            { QStringLiteral("iPhoneDirectTo"), rows.value(1).toString() },
            { QStringLiteral("name"), rows.value(2).toString() } });
    }
    return DemoReply::json(
        { { QStringLiteral("@count"), items.size() }, { QStringLiteral("squareItem"), items } });
}

DemoReply bind(DemoCall& call)
{
    const DemoSession& session = call.session();
    const QJsonObject binding = call.entity(u"binding");
    const qint64 type = DemoJson::integer(binding, u"connectType").value_or(0);
    const QString account = DemoJson::text(binding, u"account", true);
    if (type < 1 || type > 3 || account.isEmpty() || account.size() > 100)
        demoFail(400);
    // Tokens of the micro-blog services are not kept: the demo never calls them.
    if (!session.isGuest()) {
        call.store().run(
            QStringLiteral("INSERT OR REPLACE INTO bindings (user_id, connect_type, account)"
                           " VALUES (?, ?, ?)"),
            { session.userId, type, account });
    }
    return DemoReply::empty();
}

DemoReply unbind(DemoCall& call)
{
    const qint64 me = call.requireMember();
    bool ok = false;
    const int type = call.queryText(QStringLiteral("connectType")).toInt(&ok);
    if (!ok || type < 1 || type > 3)
        demoFail(400);
    call.store().run(QStringLiteral("DELETE FROM bindings WHERE user_id = ? AND connect_type = ?"),
        { me, type });
    return DemoReply::empty();
}

DemoReply feedback(DemoCall& call)
{
    const DemoSession& session = call.session();
    const QJsonObject body = call.bodyObject();
    if (body.size() != 1 || !body.begin().value().isObject())
        demoFail(400);
    const QString text = DemoJson::text(body.begin().value().toObject(), u"content");
    if (text.size() > 2000)
        demoFail(400);
    call.store().run(
        QStringLiteral("INSERT INTO reviews (kind, target_id, reporter_id, description, created)"
                       " VALUES ('feedback', 0, ?, ?, ?)"),
        { session.userId, text, DemoStore::nowMs() });
    return DemoReply::empty();
}

} // namespace

void installSystemRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("systems/adBanners.cn.json"), banners);
    router.add("GET", QStringLiteral("systems/square.cn.json"), square);
    router.add("POST", QStringLiteral("connect/binding.cn.json"), bind);
    router.add("DELETE", QStringLiteral("connect/binding.cn.json"), unbind);
    router.add("POST", QStringLiteral("systems/feedback.cn.json"), feedback);
}
