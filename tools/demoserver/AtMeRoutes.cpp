// The @me list: GET activitiesV3_1.cn.json with "type==toMe" (handed over by the feed's
// route, which owns the path).
//
// What others did to the member's own things, from the feed's stream (comments on the
// member's photos, moods and events, invitations to events, posts on the member's wall),
// and the friend requests of the member that were accepted (the relation notices, as
// type 1 with the one who accepted as the sender). Newest first; pages are anchored at
// the first page's "createTime" like the feed's. Blocked users either way are left out.
//
// A member hears of each new notice of his list through the chat server (demoTellAtMe).
//
// Beyond the product's API, for the journeys and the gallery: POST
// "systems/demoChat/{id}.cn.json?line=N" has the caller send member {id} the canned
// chat line N through the chat server (DemoChatEvents), as if from the caller's phone.
#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoChatEvents.h"
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace {

// The relation notice of an accepted request, and the @me type it is shown as.
constexpr int kNoticeFriendAccepted = 12;
constexpr int kAtMeFriendAccepted = 1;
// More than any demo member gathers; the page is cut from the merged list.
constexpr int kMostNotices = 2000;

QList<QJsonObject> acceptedRequests(DemoCall& call, qint64 me, qint64 until)
{
    QList<QJsonObject> out;
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT id, sender_id, created FROM notices WHERE type = ? AND"
                       " receiver_id = ? AND created <= ? AND sender_id NOT IN (SELECT to_id FROM"
                       " relations WHERE from_id = ? AND kind = 'block') AND sender_id NOT IN"
                       " (SELECT from_id FROM relations WHERE to_id = ? AND kind = 'block')"
                       " ORDER BY created DESC LIMIT ?"),
        { kNoticeFriendAccepted, me, until, me, me, kMostNotices });
    while (row.next()) {
        // Ids apart from the feed's (subject * 100 + type, types below 100).
        out.append(QJsonObject { { QStringLiteral("id"), row.value(0).toLongLong() * 100 + 99 },
            { QStringLiteral("type"), kAtMeFriendAccepted },
            { QStringLiteral("createTime"), row.value(2).toLongLong() },
            { QStringLiteral("sender"), call.users().brief(row.value(1).toLongLong()) } });
    }
    return out;
}

} // namespace

DemoReply demoAtMePage(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const qint64 anchor = call.queryNumber(QStringLiteral("createTime"), 0, 0, 1LL << 50);
    DemoFeed::Filter who;
    who.viewer = me;
    who.toViewer = true;
    who.until = call.pageNumber() == 1 || anchor == 0 ? DemoStore::nowMs() : anchor;

    DemoFeed feed(call.store(), call.users());
    QList<QJsonObject> all = feed.page(who, kMostNotices, 0);
    all += acceptedRequests(call, me, who.until);
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(u"createTime").toInteger() > b.value(u"createTime").toInteger();
    });

    const int size = call.pageSize();
    const qint64 offset = qint64(call.pageNumber() - 1) * size;
    QJsonArray items;
    for (qint64 i = offset; i < all.size() && i < offset + size; ++i)
        items.append(all.at(i));
    QJsonObject body { { QStringLiteral("@count"), qint64(all.size()) },
        { QStringLiteral("createTime"), who.until } };
    if (!items.isEmpty())
        body.insert(QStringLiteral("activity"), items);
    return DemoReply::json(body);
}

void demoTellAtMe(DemoCall& call, const QList<int>& types, qint64 subject)
{
    const std::optional<DemoFeed::Addressed> notice
        = DemoFeed(call.store(), call.users()).atMe(types, subject);
    if (!notice)
        return;
    call.store().afterCommit([config = call.config(), notice = *notice] {
        DemoChatEvents::send(config, notice.receiver, DemoChatEvents::kAtMe, notice.sender);
    });
}

void installAtMeRoutes(DemoRouter& router)
{
    router.add("POST", QStringLiteral("systems/demoChat/{id}.cn.json"), [](DemoCall& call) {
        const qint64 me = call.requireMember();
        const qint64 to = call.param(0);
        if (to == me || !call.users().exists(to))
            demoFail(404);
        call.users().refuseIfBlocked(me, to);
        const int line = int(
            call.queryNumber(QStringLiteral("line"), 0, 0, DemoChatEvents::chatLines().size() - 1));
        if (!call.config().chatEnabled() || call.config().chatAdmin.isEmpty())
            demoFail(503);
        DemoChatEvents::sendChat(call.config(), me, to, line);
        return DemoReply::empty();
    });
}
