#include "content/rows/QXCommentCountFollower.h"

#include "content/rows/QXEntityTableViewItem.h"
#include "content/rows/QXNotifyTableViewItem.h"
#include "core/app/QXBroadcasts.h"
#include "platform/framework/table/ListDataSource.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableView.h"

#include <QPointer>

namespace {

QXEntityPtr entityOf(const TableItemPtr& item)
{
    if (const auto* row = dynamic_cast<const QXEntityTableViewItem*>(item.get()))
        return row->object();
    if (const auto* row = dynamic_cast<const QXNotifyTableViewItem*>(item.get()))
        return row->object() ? row->object()->entity() : nullptr;
    return nullptr;
}

void apply(TableScreen* screen, const QXCommentCount& count)
{
    auto* source = qobject_cast<ListDataSource*>(screen->dataSource());
    if (!source || count.entityId <= 0 || count.commentsSize < 0)
        return;
    QList<IndexPath> changed;
    const QList<TableItemPtr>& items = source->items();
    for (int row = 0; row < items.size(); ++row) {
        const QXEntityPtr entity = entityOf(items.at(row));
        if (!entity || entity->id() != count.entityId || int(entity->kind()) != count.kind
            || entity->commentsSize() == count.commentsSize)
            continue;
        entity->setCommentsSize(count.commentsSize);
        changed.append(IndexPath { 0, row });
    }
    if (!changed.isEmpty() && screen->hasTableView())
        screen->tableView()->reloadRowsAtIndexPaths(changed);
}

} // namespace

namespace QXCommentCountFollower {

void follow(TableScreen* screen)
{
    if (!screen)
        return;
    QPointer<TableScreen> guard(screen);
    QXBroadcasts::kCommentCountChange.observe(screen, [guard](const QXCommentCount& count) {
        if (guard)
            apply(guard, count);
    });
}

} // namespace QXCommentCountFollower
