// Friends: lists, requests, acceptance, decline and removal.
#include "tools/demoserver/DemoCall.h"
#include "tools/demoserver/DemoChatEvents.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUserQuery.h"
#include "tools/demoserver/DemoUsers.h"

namespace {

// Notice types of the relation stream.
constexpr int kNoticeFriendRequest = 11;
constexpr int kNoticeFriendAccepted = 12;

bool has(DemoStore& store, qint64 from, qint64 to, const char* kind)
{
    return store.count(
               QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = ? AND to_id = ?"
                              " AND kind = ?"),
               { from, to, QString::fromLatin1(kind) })
        > 0;
}

void notice(DemoStore& store, int type, qint64 sender, qint64 receiver)
{
    store.run(QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, created)"
                             " VALUES (?, ?, ?, ?)"),
        { type, sender, receiver, DemoStore::nowMs() });
}

// Asks other to be a friend, or accepts when other asked first. A block and a
// friendship never stand together: the blocker asks nobody he blocks, and a request
// kept from before a block is accepted by neither.
void addOrAccept(DemoCall& call, qint64 me, qint64 other)
{
    DemoStore& store = call.store();
    if (other == me)
        demoFail(400, DemoCode::kSelfFriend);
    if (!call.users().exists(other))
        demoFail(404);
    if (has(store, me, other, "friend"))
        demoFail(400, DemoCode::kAlreadyFriends);
    if (call.users().isBlocked(me, other))
        demoFail(403);
    const qint64 now = DemoStore::nowMs();
    if (has(store, other, me, "request")) {
        call.users().refuseIfBlocked(me, other);
        store.run(QStringLiteral("DELETE FROM relations WHERE kind = 'request' AND"
                                 " ((from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?))"),
            { me, other, other, me });
        store.run(QStringLiteral("INSERT INTO relations (from_id, to_id, kind, created)"
                                 " VALUES (?, ?, 'friend', ?), (?, ?, 'friend', ?)"),
            { me, other, now, other, me, now });
        notice(store, kNoticeFriendAccepted, me, other);
        DemoChatEvents::send(call.config(), other, DemoChatEvents::kFriendAccepted, me);
        return;
    }
    if (has(store, me, other, "request"))
        demoFail(400, DemoCode::kAlreadyInvited);
    // A user who blocked the asker never hears of the request.
    if (call.users().isBlocked(other, me))
        return;
    store.run(QStringLiteral("INSERT INTO relations (from_id, to_id, kind, created)"
                             " VALUES (?, ?, 'request', ?)"),
        { me, other, now });
    notice(store, kNoticeFriendRequest, me, other);
    DemoChatEvents::send(call.config(), other, DemoChatEvents::kFriendRequest, me);
}

DemoReply addOne(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    addOrAccept(call, me, call.param(1));
    return DemoReply::empty();
}

DemoReply addMany(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    const QList<qint64> ids = call.queryIds();
    if (ids.isEmpty())
        demoFail(400);
    // Each id on its own: one already a friend does not stop the others.
    for (qint64 other : ids) {
        try {
            addOrAccept(call, me, other);
        } catch (const DemoFailure& failure) {
            if (failure.status == 500)
                throw;
        }
    }
    return DemoReply::empty();
}

// Removes a friend, declines a request received or withdraws one sent.
DemoReply removeRelation(DemoCall& call)
{
    const qint64 me = call.requireOwner(call.param(0));
    const qint64 other = call.param(1);
    DemoStore& store = call.store();
    const bool known = has(store, me, other, "friend") || has(store, other, me, "request")
        || has(store, me, other, "request");
    if (!known)
        demoFail(404);
    store.run(QStringLiteral("DELETE FROM relations WHERE kind IN ('friend', 'request') AND"
                             " ((from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?))"),
        { me, other, other, me });
    return DemoReply::empty();
}

DemoReply friends(DemoCall& call)
{
    call.session();
    const qint64 id = call.param(0);
    if (!call.users().exists(id))
        demoFail(404);
    return demoUserPage(call, DemoUserQuery::friendsOf(id));
}

} // namespace

void installRelationRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("users/{id}/friends.cn.json"), friends);
    router.add("POST", QStringLiteral("users/{id}/friends.cn.json"), addMany);
    router.add("POST", QStringLiteral("users/{id}/friends/{id}.cn.json"), addOne);
    router.add("DELETE", QStringLiteral("users/{id}/friends/{id}.cn.json"), removeRelation);
}
