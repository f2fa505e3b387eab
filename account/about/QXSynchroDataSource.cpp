/*
 * Gives QXSynchroCell to QXSynchroItem rows and leaves every other object to the base data
 * source's choice.
 */
#include "account/about/QXSynchroDataSource.h"

#include "account/about/QXSynchroCell.h"
#include "account/about/QXSynchroItem.h"
#include "platform/framework/table/TableCellClass.h"

QXSynchroDataSource::~QXSynchroDataSource() = default;

TableCellClass QXSynchroDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXSynchroItem*>(object.get()))
        return TableCellClass::of<QXSynchroCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}
