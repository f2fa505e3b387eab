// One event as its detail screen reads it, with everyone who signed up, and its
// comments page by page, newest first.
#include "tools/demoserver/DemoContent.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>

namespace {

// The detail lists every participant; the list screen pages through them.
constexpr int kMaxParticipants = 500;

void requireEvent(DemoCall& call, qint64 id)
{
    if (!call.store().count(QStringLiteral("SELECT COUNT(*) FROM events WHERE id = ?"), { id }))
        demoFail(404);
}

DemoReply oneEvent(DemoCall& call)
{
    call.session();
    const qint64 id = call.param(0);
    requireEvent(call, id);
    QSqlQuery row = call.store().run(
        DemoContent::eventSelect() + QStringLiteral(" WHERE events.id = ?"), { id });
    if (!row.next())
        demoFail(404);
    return DemoReply::json(
        DemoContent(call.store(), call.users()).eventFromRow(row, kMaxParticipants));
}

DemoReply eventComments(DemoCall& call)
{
    call.session();
    const qint64 id = call.param(0);
    requireEvent(call, id);
    DemoContent content(call.store(), call.users());
    const qint64 total = call.store().count(
        QStringLiteral("SELECT COUNT(*) FROM comments WHERE event_id = ?"), { id });
    // Comments of the same millisecond keep one order, so pages neither repeat nor skip.
    QSqlQuery rows = call.store().run(DemoContent::commentSelect()
            + QStringLiteral(" WHERE comments.event_id = ?"
                             " ORDER BY comments.created DESC, comments.id DESC LIMIT ? OFFSET ?"),
        QVariantList { id } + call.pageBounds());
    QJsonArray items;
    while (rows.next())
        items.append(content.commentFromRow(rows));
    return DemoReply::list(QStringLiteral("comment"), total, items);
}

} // namespace

void installEventDetailRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("events/{id}.cn.json"), oneEvent);
    router.add("GET", QStringLiteral("events/{id}/comments.cn.json"), eventComments);
}
