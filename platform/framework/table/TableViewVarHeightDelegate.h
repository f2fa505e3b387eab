#pragma once

#include "platform/framework/table/TableViewDelegate.h"

// A delegate whose rows are as high as their cell classes say for their items.
class TableViewVarHeightDelegate : public TableViewDelegate
{
    Q_OBJECT

public:
    explicit TableViewVarHeightDelegate(TableScreen* controller);
    ~TableViewVarHeightDelegate() override;

    [[nodiscard]] qreal heightForRowAtIndexPath(
        TableView* tableView, const IndexPath& indexPath) override;
};
