#pragma once

#include "platform/framework/table/TableViewDragRefreshDelegate.h"

// The pull-to-refresh delegate of lists grouped by day: each section's title is its day in
// seconds since 1 January 2001 UTC, shown by a date header.
class QXDateTableViewDragRefreshDelegate : public TableViewDragRefreshDelegate
{
    Q_OBJECT

public:
    explicit QXDateTableViewDragRefreshDelegate(TableScreen* controller);
    ~QXDateTableViewDragRefreshDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;
    void willDisplayCell(
        TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;
};
