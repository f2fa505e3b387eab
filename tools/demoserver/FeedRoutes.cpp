// The member's feed: GET activitiesV3_1.cn.json with the main-page filter.
//
// Scopes: "latest" is everyone's notices; "friend" only friends'; "interest" the
// notices of members who share a tag with the caller, or, for a caller without tags,
// of users within kInterestRadiusKm of the position sent. Pages are anchored at a
// time: the first page answers with the server's clock as "createTime", and a later
// page sent with that "createTime" counts only notices made up to it, so what is
// published meanwhile does not push notices from one page to the next.
#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonArray>
#include <cmath>

namespace {

constexpr double kInterestRadiusKm = 30;

double coordinate(const QMap<QString, QString>& filter, const char* name, double limit)
{
    const QString text = filter.value(QString::fromLatin1(name));
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < -limit || value > limit)
        demoFail(400);
    return value;
}

DemoReply feedRoutesMainPage(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QMap<QString, QString> filter = call.pageFilter();
    // The same path answers the @me list.
    if (filter.value(QStringLiteral("type")) == QLatin1String("toMe"))
        return demoAtMePage(call);
    if (filter.value(QStringLiteral("type")) != QLatin1String("mainPage"))
        demoFail(400);
    const QString scope = filter.value(QStringLiteral("scope"));
    DemoFeed feed(call.store(), call.users());
    DemoFeed::Filter who;
    who.viewer = me;
    if (scope == QLatin1String("friend")) {
        who.friendsOnly = true;
    } else if (scope == QLatin1String("interest")) {
        const double latitude = coordinate(filter, "latitude", 90);
        const double longitude = coordinate(filter, "longitude", 180);
        who.limitSenders = true;
        who.senders = feed.sharingTags(me);
        if (who.senders.isEmpty() && (latitude != 0 || longitude != 0))
            who.senders = feed.near(me, latitude, longitude, kInterestRadiusKm);
    } else if (scope != QLatin1String("latest")) {
        demoFail(400);
    }
    // Page 1 starts at now; later pages keep the anchor they are given.
    const qint64 anchor = call.queryNumber(QStringLiteral("createTime"), 0, 0, 1LL << 50);
    who.until = call.pageNumber() == 1 || anchor == 0 ? DemoStore::nowMs() : anchor;
    const int size = call.pageSize();
    const qint64 offset = qint64(call.pageNumber() - 1) * size;
    QJsonArray items;
    for (const QJsonObject& notice : feed.page(who, size, offset))
        items.append(notice);
    QJsonObject body { { QStringLiteral("@count"), feed.count(who) },
        { QStringLiteral("createTime"), who.until } };
    if (!items.isEmpty())
        body.insert(QStringLiteral("activity"), items);
    return DemoReply::json(body);
}

} // namespace

void installFeedRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("activitiesV3_1.cn.json"), feedRoutesMainPage);
}
