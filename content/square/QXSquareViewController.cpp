/*
 * Wires the square screen into the table controller. Its overrides supply the square data source,
 * a drag-to-refresh delegate and, after the base view setup, an invalid separator colour.
 */
#include "content/square/QXSquareViewController.h"

#include "content/square/QXSquareDataSource.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

QXSquareViewController::QXSquareViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("vez"));
}

QXSquareViewController::~QXSquareViewController() = default;

QXSquareDataSource* QXSquareViewController::squareDataSource() const
{
    // qobject_cast gives null when the installed data source is of another class.
    return qobject_cast<QXSquareDataSource*>(dataSource());
}

void QXSquareViewController::createModel()
{
    setDataSource(new QXSquareDataSource());
}

TableViewDelegate* QXSquareViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void QXSquareViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    tableView()->setSeparatorColor(QColor());
}
