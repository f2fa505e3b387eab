#pragma once

#include "platform/framework/table/TableViewDragRefreshDelegate.h"

// The shell's pull-to-refresh list delegate: titled sections get a plain 30-pt header, the
// first row of each section no top line, and a tap on the load-more row loads the next page.
class QXBaseTableViewDragRefreshDelegate : public TableViewDragRefreshDelegate
{
    Q_OBJECT

public:
    explicit QXBaseTableViewDragRefreshDelegate(TableScreen* controller);
    ~QXBaseTableViewDragRefreshDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;
    void willDisplayCell(
        TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;
};
