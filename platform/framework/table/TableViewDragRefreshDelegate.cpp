/*
 * Adds pull-to-refresh to the variable-height delegate. Drag start sets the dragging flag, and
 * each scroll sets the header's status from the content offset. Letting go past the threshold
 * starts a network load. Model callbacks then drive the rest: a first-page start sets
 * m_refreshing, shows Loading and opens a top inset. Finish, fail and cancel all go through
 * endRefresh, which undoes that. The header only exists once attachToTableView has run; before
 * that, every header step is skipped.
 */
#include "platform/framework/table/TableViewDragRefreshDelegate.h"

#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableRefreshHeaderView.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Clock.h"

TableViewDragRefreshDelegate::TableViewDragRefreshDelegate(TableScreen* controller)
    : TableViewVarHeightDelegate(controller)
{ }

TableViewDragRefreshDelegate::~TableViewDragRefreshDelegate() = default;

void TableViewDragRefreshDelegate::attachToTableView(TableView* tableView)
{
    // Re-attaching the same table keeps the header. A new table deletes the old header and builds
    // a fresh one.
    if (m_tableView == tableView)
        return;
    m_tableView = tableView;
    delete m_headerView.data();
    m_headerView = new TableRefreshHeaderView();
    const int height = TableRefreshHeaderView::kHeight;
    // The header sits at y = -height, above the first row, so it only shows while the content is
    // pulled down to a negative offset.
    tableView->addContentView(m_headerView, QRectF(0, -height, 0, height));
}

bool TableViewDragRefreshDelegate::isRefreshing() const
{
    // This is read from the model rather than from m_refreshing, so a first-page load started
    // anywhere counts, while load-more loads never do.
    return model() && model()->isLoading() && !model()->isLoadingMore();
}

void TableViewDragRefreshDelegate::scrollViewWillBeginDragging(TableView* tableView)
{
    TableViewVarHeightDelegate::scrollViewWillBeginDragging(tableView);
    m_isDragging = true;
}

void TableViewDragRefreshDelegate::scrollViewDidScroll(TableView* tableView)
{
    TableViewVarHeightDelegate::scrollViewDidScroll(tableView);
    const qreal y = tableView->contentOffset().y();
    // The status changes only while a finger drags and no load runs. With the threshold at -65: y
    // = -70 gives ReleaseToReload, y = -30 gives PullToReload, and y >= 0 leaves the status as it
    // was.
    if (m_isDragging && m_headerView && !(model() && model()->isLoading())) {
        if (y < kRefreshDeltaY)
            m_headerView->setStatus(TableRefreshHeaderView::Status::ReleaseToReload);
        else if (y < 0)
            m_headerView->setStatus(TableRefreshHeaderView::Status::PullToReload);
    }
    // While refreshing, the header keeps its place only while the list is at its top;
    // scrolled into the rows, nothing is held above the first one.
    if (isRefreshing()) {
        // For example, y = -20 keeps a 60-point inset so the header stays visible; y = 15 drops it
        // to 0.
        const qreal top = y >= 0 ? 0 : kHeaderVisibleHeight;
        QMarginsF inset = tableView->contentInset();
        inset.setTop(top);
        tableView->setContentInset(inset);
    }
}

void TableViewDragRefreshDelegate::scrollViewDidEndDragging(
    TableView* tableView, bool willDecelerate)
{
    TableViewVarHeightDelegate::scrollViewDidEndDragging(tableView, willDecelerate);
    m_isDragging = false;
    // y = -65 reloads but -64 does not. Skipping while a load runs keeps releases from stacking
    // loads.
    if (tableView->contentOffset().y() <= kRefreshDeltaY && model() && !model()->isLoading())
        model()->load(RequestModel::kCachePolicyNetwork, false);
}

void TableViewDragRefreshDelegate::modelDidStartLoad(RequestModel* model)
{
    TableViewVarHeightDelegate::modelDidStartLoad(model);
    // Load-more pages leave the header and inset alone; only first-page loads count as a refresh.
    if (model->isLoadingMore())
        return;
    m_refreshing = true;
    if (m_headerView)
        m_headerView->setStatus(TableRefreshHeaderView::Status::Loading);
    if (m_tableView) {
        QMarginsF inset = m_tableView->contentInset();
        inset.setTop(kHeaderVisibleHeight);
        m_tableView->setContentInset(inset, true);
    }
}

void TableViewDragRefreshDelegate::modelDidFinishLoad(RequestModel* model)
{
    // Read before endRefresh clears it, so the update date is set only when a refresh, not a
    // load-more, has finished.
    const bool refreshed = m_refreshing;
    TableViewVarHeightDelegate::modelDidFinishLoad(model);
    endRefresh();
    if (refreshed && m_headerView)
        m_headerView->setUpdateDate(Clock::now());
}

void TableViewDragRefreshDelegate::modelDidFailLoadWithError(
    RequestModel* model, const ModelError& error)
{
    TableViewVarHeightDelegate::modelDidFailLoadWithError(model, error);
    endRefresh();
}

void TableViewDragRefreshDelegate::modelDidCancelLoad(RequestModel* model)
{
    TableViewVarHeightDelegate::modelDidCancelLoad(model);
    endRefresh();
}

void TableViewDragRefreshDelegate::endRefresh()
{
    // The guard makes endRefresh run once per refresh, whichever of finish, fail or cancel
    // arrives.
    if (!m_refreshing)
        return;
    m_refreshing = false;
    if (m_headerView)
        m_headerView->setStatus(TableRefreshHeaderView::Status::PullToReload);
    if (m_tableView) {
        QMarginsF inset = m_tableView->contentInset();
        inset.setTop(0);
        m_tableView->setContentInset(inset, true);
    }
}
