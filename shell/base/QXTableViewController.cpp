/*
 * Sets a plain table in the constructor and chooses the delegate from whatever style is in force
 * when createDelegate() runs. Grouped tables get variable row heights; every other style gets
 * pull-to-refresh.
 */
#include "shell/base/QXTableViewController.h"

#include "platform/framework/table/TableViewDragRefreshDelegate.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"

QXTableViewController::QXTableViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTableViewStyle(TableView::Style::Plain);
}

QXTableViewController::~QXTableViewController() = default;

TableViewDelegate* QXTableViewController::createDelegate()
{
    if (tableViewStyle() == TableView::Style::Grouped)
        return new TableViewVarHeightDelegate(this);
    return new TableViewDragRefreshDelegate(this);
}
