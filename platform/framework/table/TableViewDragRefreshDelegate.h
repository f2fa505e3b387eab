#pragma once

#include "platform/framework/table/TableRefreshHeaderView.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"

#include <QPointer>

// A variable-height delegate with pull-to-refresh: pulling the list down past the
// threshold and letting go reloads the model from the network. While the model loads a
// first page (however that load began) the header stays in view, showing its turning
// indicator; when the load ends the list goes back up and the header notes the time.
class TableViewDragRefreshDelegate : public TableViewVarHeightDelegate
{
    Q_OBJECT

public:
    /// A release at or above this offset refreshes.
    static constexpr qreal kRefreshDeltaY = -65;
    /// How much of the header stays in view while loading.
    static constexpr qreal kHeaderVisibleHeight = 60;
    /// The offset that shows the header fully pulled (a refresh started from code).
    static constexpr qreal kPulledOffsetY = -66;

    explicit TableViewDragRefreshDelegate(TableScreen* controller);
    ~TableViewDragRefreshDelegate() override;

    [[nodiscard]] TableRefreshHeaderView* headerView() const { return m_headerView; }

    void attachToTableView(TableView* tableView) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;
    void scrollViewDidScroll(TableView* tableView) override;
    void scrollViewDidEndDragging(TableView* tableView, bool willDecelerate) override;

protected:
    void modelDidStartLoad(RequestModel* model) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;

private:
    void endRefresh();
    [[nodiscard]] bool isRefreshing() const;

    QPointer<TableView> m_tableView;
    QPointer<TableRefreshHeaderView> m_headerView;
    bool m_isDragging = false;
    bool m_refreshing = false;
};
