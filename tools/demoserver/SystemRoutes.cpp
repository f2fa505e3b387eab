// Banners, square tiles, micro-blog bindings and feedback.
#include "tools/demoserver/DemoMicroBlogs.h"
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
    const QString token = DemoJson::text(binding, u"accessToken");
    const auto secret
        = QByteArray::fromBase64Encoding(DemoJson::text(binding, u"accessTokenSecret").toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    if (type < 1 || type > 3 || account.isEmpty() || account.size() > 100 || !secret)
        demoFail(400);
    // Only tokens the platform's authorization handed out for that account bind it.
    DemoMicroBlogs blogs(call.store());
    const QString plainSecret = QString::fromUtf8(secret.decoded);
    if (!blogs.isValid(int(type), account, token, plainSecret))
        demoFail(400, type == 2 ? DemoCode::kTencentInvalid : DemoCode::kSinaInvalid);
    // A guest's binding has no member to belong to.
    if (!session.isGuest())
        blogs.bind(session.userId, int(type), account, { token, plainSecret });
    return DemoReply::empty();
}

DemoReply unbind(DemoCall& call)
{
    const qint64 me = call.requireMember();
    bool ok = false;
    const int type = call.queryText(QStringLiteral("connectType")).toInt(&ok);
    if (!ok || type < 1 || type > 3)
        demoFail(400);
    DemoMicroBlogs(call.store()).unbind(me, type);
    return DemoReply::empty();
}

// The member's bindings and what the server shared through them (the demo's own
// view, for checking a journey's outcome).
DemoReply bindings(DemoCall& call)
{
    const qint64 me = call.requireMember();
    return DemoReply::json(
        { { QStringLiteral("binding"), DemoMicroBlogs(call.store()).bindings(me) } });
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
    router.add("GET", QStringLiteral("connect/binding.cn.json"), bindings);
    router.add("POST", QStringLiteral("systems/feedback.cn.json"), feedback);
}
