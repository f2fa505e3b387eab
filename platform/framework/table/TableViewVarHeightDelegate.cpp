/*
 * Asks each row's cell class for the height of that row's item. Without a data source, it falls
 * back to the table's fixed row height.
 */
#include "platform/framework/table/TableViewVarHeightDelegate.h"

#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableView.h"

TableViewVarHeightDelegate::TableViewVarHeightDelegate(TableScreen* controller)
    : TableViewDelegate(controller)
{ }

TableViewVarHeightDelegate::~TableViewVarHeightDelegate() = default;

qreal TableViewVarHeightDelegate::heightForRowAtIndexPath(
    TableView* tableView, const IndexPath& indexPath)
{
    TableDataSource* dataSource = tableView->dataSource();
    if (!dataSource)
        return tableView->rowHeight();
    const TableItemPtr object = dataSource->objectForRowAtIndexPath(indexPath);
    // The data source picks the cell class for the item, so the height matches the cell that will
    // display it.
    return dataSource->cellClassForObject(tableView, object).rowHeight(tableView, object);
}
