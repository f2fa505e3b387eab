/*
 * settle brings a table screen's list back to y 0 with no top inset, once immediately and once
 * more from the main queue.
 */
#include "people/nearby/NearbyRefreshHeader.h"

#include "platform/framework/table/TableScreen.h"
#include "platform/kit/MainQueue.h"

#include <QPointer>

namespace NearbyRefreshHeader {

namespace {

void settleNow(TableScreen* screen)
{
    RequestModel* model = screen->dataSource() ? screen->dataSource()->model() : nullptr;
    if (!screen->hasTableView() || !model || model->isLoading())
        return;
    TableView* table = screen->tableView();
    // A list being dragged, or one not pulled down (offset y 0 or more), is left alone.
    if (table->isDragging() || table->contentOffset().y() >= 0)
        return;
    QMarginsF inset = table->contentInset();
    inset.setTop(0);
    table->setContentInset(inset);
    table->setContentOffset(QPointF(table->contentOffset().x(), 0));
}

} // namespace

void settle(TableScreen* screen)
{
    if (!screen)
        return;
    settleNow(screen);
    // The posted pass may run after the screen is gone; the guard then makes it do nothing.
    const QPointer<TableScreen> guard(screen);
    MainQueue::post(screen, [guard] {
        if (guard)
            settleNow(guard);
    });
}

} // namespace NearbyRefreshHeader
