#pragma once

#include "platform/framework/table/TableScreen.h"

// The base of the app's list screens: a plain table with pull-to-refresh. A subclass
// that wants a grouped table sets that style before the table is built and gets the
// variable-height delegate instead (no pull-to-refresh).
//
// Subclasses build their model and data source in createModel(), often their own
// delegate in createDelegate(), and act on touched rows in didSelectObject().
// reload() (from TableScreen) refreshes a pull-to-refresh list as a finger's pull would.
class QXTableViewController : public TableScreen
{
    Q_OBJECT

public:
    explicit QXTableViewController(QWidget* parent = nullptr);
    ~QXTableViewController() override;

protected:
    [[nodiscard]] TableViewDelegate* createDelegate() override;
};
