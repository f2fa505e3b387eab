// The promotion banner, the square's tiles, the hot media and the promotion pages the
// banner and a tile lead to.
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QSqlQuery>

namespace {

// Hours a closed banner stays closed; seconds each banner stays up.
constexpr int kBannerReappearHours = 24;
constexpr int kBannerRetainSeconds = 5;
// Stands for the server's own "host:port" in stored links.
const QString kHostToken = QStringLiteral("{host}");

QString withHost(const DemoCall& call, QString link)
{
    return link.replace(kHostToken, call.config().mediaHost);
}

DemoReply banners(DemoCall& call)
{
    call.session();
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT url, link FROM banners WHERE kind = 'banner' ORDER BY position"));
    QJsonArray items;
    while (rows.next()) {
        items.append(QJsonObject {
            { QStringLiteral("photoUrl"), DemoUsers::imagePath(rows.value(0).toString()) },
            // A host and path without scheme.
            { QStringLiteral("directTo"), withHost(call, rows.value(1).toString()) },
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
            { QStringLiteral("iPhoneDirectTo"), withHost(call, rows.value(1).toString()) },
            { QStringLiteral("name"), rows.value(2).toString() } });
    }
    return DemoReply::json(
        { { QStringLiteral("@count"), items.size() }, { QStringLiteral("squareItem"), items } });
}

// The most popular feelings of everyone ("pageOrder=hot==desc"); the hot photos are
// answered with the other photo lists.
DemoReply hotFeelings(DemoCall& call)
{
    call.session();
    return DemoContent::mediaPage(call, QStringLiteral("media.type = 0"), {},
        QStringLiteral("media.hot DESC, media.created DESC, media.id DESC"));
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A promotion's page: its title, and a greeting for the member whose session came
// with the link (the banner adds it only for this server's own pages).
DemoReply promotion(DemoCall& call)
{
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT title FROM banners WHERE id = ?"), { call.param(0) });
    if (!row.next())
        demoFail(404);
    QString greeting = QStringLiteral("欢迎参加！");
    if (!call.queryText(QStringLiteral("session")).isEmpty()) {
        const DemoSession& session = call.session();
        QSqlQuery user = call.store().run(
            QStringLiteral("SELECT nickname FROM users WHERE id = ?"), { session.userId });
        if (user.next())
            greeting = QStringLiteral("%1，欢迎参加！").arg(user.value(0).toString());
    }
    DemoReply reply;
    reply.contentType = QByteArrayLiteral("text/html; charset=UTF-8");
    reply.body = QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p>"
                                "<p>活动详情请留意站内通知。</p></body></html>")
                     .arg(escaped(row.value(0).toString()), escaped(greeting))
                     .toUtf8();
    return reply;
}

} // namespace

void installSquareRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("systems/adBanners.cn.json"), banners);
    router.add("GET", QStringLiteral("systems/square.cn.json"), square);
    router.add("GET", QStringLiteral("media/emotions.cn.json"), hotFeelings);
    router.add("GET", QStringLiteral("promotions/{id}.html"), promotion);
}
