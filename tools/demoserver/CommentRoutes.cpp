// Comments: removal, replies and reports.
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoFeed.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"

namespace {

// The notice type recorded for a reply, addressed to the author of the comment being answered.
constexpr int kNoticeReply = 4;

// A comment stands either on a medium or on an event; the unused one reads as 0, and the code
// below uses that to tell them apart.
struct StoredComment
{
    qint64 author = 0;
    qint64 medium = 0;
    qint64 event = 0;
};

// Loads the author and the target of comment `id`, failing with 404 if there is no such comment.
StoredComment find(DemoCall& call, qint64 id)
{
    QSqlQuery row = call.store().run(
        QStringLiteral("SELECT user_id, medium_id, event_id FROM comments WHERE id = ?"), { id });
    if (!row.next())
        demoFail(404);
    return { row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong() };
}

DemoReply removeComment(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const StoredComment comment = find(call, call.param(0));
    // The author removes; so does the owner of what was commented on.
    const qint64 owner = comment.medium
        ? call.store()
              .scalar(QStringLiteral("SELECT user_id FROM media WHERE id = ?"), { comment.medium })
              .toLongLong()
        : call.store()
              .scalar(QStringLiteral("SELECT user_id FROM events WHERE id = ?"), { comment.event })
              .toLongLong();
    // Anyone else, including the owner of a different target, gets 403.
    if (comment.author != me && owner != me)
        demoFail(403);
    // Notices that point at the comment are removed before the comment itself, so none are left
    // naming a deleted comment.
    call.store().run(QStringLiteral("DELETE FROM notices WHERE comment_id = ?"), { call.param(0) });
    call.store().run(QStringLiteral("DELETE FROM comments WHERE id = ?"), { call.param(0) });
    return DemoReply::empty();
}

DemoReply reply(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const StoredComment answered = find(call, call.param(0));
    // Neither the one answered nor whoever holds what the comment stands on (the
    // medium's author and the wall it is on, or the event's organiser) may have
    // blocked the member.
    call.users().refuseIfBlocked(me, answered.author);
    if (answered.medium) {
        DemoContent::holdersOpenTo(call, me, answered.medium);
    } else {
        call.users().refuseIfBlocked(me,
            call.store().count(
                QStringLiteral("SELECT user_id FROM events WHERE id = ?"), { answered.event }));
    }
    // The body is trimmed before it is checked; it must then be 1 to 500 characters and may span
    // several lines.
    const QString body = DemoJson::text(call.entity(u"comment"), u"body", true).trimmed();
    if (body.isEmpty() || body.size() > 500 || !DemoText::isText(body, DemoText::Lines::Many))
        demoFail(400);
    const qint64 now = DemoStore::nowMs();
    // The reply stands on the same medium or event as the comment it answers, and `reply_to` links
    // it to that comment.
    const qint64 id = call.store().insert(
        QStringLiteral(
            "INSERT INTO comments (medium_id, event_id, user_id, body, reply_to, created)"
            " VALUES (?, ?, ?, ?, ?, ?)"),
        { answered.medium, answered.event, me, body, call.param(0), now });
    // The reply notice shares the new comment's id and timestamp, so removing the reply also
    // removes this notice.
    call.store().run(
        QStringLiteral("INSERT INTO notices (type, sender_id, receiver_id, medium_id, event_id,"
                       " comment_id, created) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { kNoticeReply, me, answered.author, answered.medium, answered.event, id, now });
    // A comment like any other on what it stands on.
    demoTellAtMe(
        call, { DemoFeed::kPhotoComment, DemoFeed::kFeelingComment, DemoFeed::kEventComment }, id);
    // The reply is read back through the shared comment query, so the response has the same shape
    // as comments in the lists.
    QSqlQuery row = call.store().run(
        DemoContent::commentSelect() + QStringLiteral(" WHERE comments.id = ?"), { id });
    row.next();
    return DemoReply::json(DemoContent(call.store(), call.users()).commentFromRow(row));
}

DemoReply report(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // Called only for its check: reporting a missing comment fails with 404.
    find(call, call.param(0));
    // The description is limited to 500 characters and may span several lines.
    const QString text = DemoJson::text(call.entity(u"review"), u"description");
    if (text.size() > 500 || !DemoText::isText(text, DemoText::Lines::Many))
        demoFail(400);
    // Every report is a new row; reporting the same comment twice is not merged.
    call.store().run(
        QStringLiteral("INSERT INTO reviews (kind, target_id, reporter_id, description, created)"
                       " VALUES ('comment', ?, ?, ?, ?)"),
        { call.param(0), me, text, DemoStore::nowMs() });
    return DemoReply::empty();
}

} // namespace

void installCommentRoutes(DemoRouter& router)
{
    router.add("DELETE", QStringLiteral("comments/{id}.cn.json"), removeComment);
    router.add("POST", QStringLiteral("comments/{id}/reply.cn.json"), reply);
    router.add("POST", QStringLiteral("comments/{id}/reviews.cn.json"), report);
}
