#pragma once

#include "platform/framework/table/TableViewVarHeightDelegate.h"

// The shell's list delegate without pull-to-refresh: rows as high as their cells say,
// titled sections with a plain 30-pt header, no top line on a section's first row.
class QXBaseTableViewVarHeightDelegate : public TableViewVarHeightDelegate
{
    Q_OBJECT

public:
    explicit QXBaseTableViewVarHeightDelegate(TableScreen* controller);
    ~QXBaseTableViewVarHeightDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;
    void willDisplayCell(
        TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;
};
