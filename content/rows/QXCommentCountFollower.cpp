/*
 * Carries the comment counts posted through kCommentCountChange into the screens that show them.
 * follow ties an observer to a table screen. apply then walks every row of every section and takes
 * the entity of an entity row or of a notice row. It updates each entity whose id and kind match
 * and whose count differs, then reloads only those rows. watch serves a screen that shows one
 * entity: it compares the posted count with shown() and calls stale() on a mismatch, leaving the
 * refresh to the caller.
 */
#include "content/rows/QXCommentCountFollower.h"

#include "content/rows/QXEntityTableViewItem.h"
#include "content/rows/QXNotifyTableViewItem.h"
#include "core/app/QXBroadcasts.h"
#include "platform/framework/table/TableDataSource.h"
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
    // Lists by day (an album) have a section per day: every section is looked at.
    TableDataSource* source = screen->dataSource();
    // A count with no positive entity id, or a negative size, changes nothing.
    if (!source || count.entityId <= 0 || count.commentsSize < 0)
        return;
    QList<IndexPath> changed;
    for (int section = 0; section < source->numberOfSections(); ++section) {
        for (int row = 0; row < source->numberOfRowsInSection(section); ++row) {
            const IndexPath at { section, row };
            const QXEntityPtr entity = entityOf(source->objectForRowAtIndexPath(at));
            // The same id with another kind is another entity; an unchanged count is skipped, so
            // no reload happens when nothing differs.
            if (!entity || entity->id() != count.entityId || int(entity->kind()) != count.kind
                || entity->commentsSize() == count.commentsSize)
                continue;
            entity->setCommentsSize(count.commentsSize);
            changed.append(at);
        }
    }
    // The entities are updated even without a table view, so rows made later already carry the new
    // count.
    if (!changed.isEmpty() && screen->hasTableView())
        screen->tableView()->reloadRowsAtIndexPaths(changed);
}

} // namespace

namespace QXCommentCountFollower {

void follow(TableScreen* screen)
{
    if (!screen)
        return;
    // The QPointer lets the callback skip a screen that is already destroyed.
    QPointer<TableScreen> guard(screen);
    QXBroadcasts::kCommentCountChange.observe(screen, [guard](const QXCommentCount& count) {
        if (guard)
            apply(guard, count);
    });
}

void watch(QObject* screen, qint64 entityId, int kind, std::function<int()> shown,
    std::function<void()> stale)
{
    if (!screen || entityId <= 0 || !shown || !stale)
        return;
    QXBroadcasts::kCommentCountChange.observe(screen,
        [entityId, kind, shown = std::move(shown), stale = std::move(stale)](
            const QXCommentCount& count) {
            // Only this entity's kind and a non-negative size are considered.
            if (count.entityId != entityId || count.kind != kind || count.commentsSize < 0)
                return;
            const int current = shown();
            // shown() 3 with a posted 4 calls stale(); shown() -1 or 4 does not.
            if (current >= 0 && current != count.commentsSize)
                stale();
        });
}

} // namespace QXCommentCountFollower
