/*
 * Wraps each wall post in a table object item and maps items back. A wall item gets the plain
 * table cell; any other item gets an invalid cell class and a null post.
 */
#include "people/profile/ProfileWallRows.h"

#include "platform/framework/table/TableObjectItem.h"

TableItemPtr ProfileWallRows::itemForMedium(const QXMediaPtr& medium)
{
    return TableObjectItem<QXMedia>::itemWithObject(medium);
}

TableCellClass ProfileWallRows::cellClassForObject(const TableItemPtr& object)
{
    return TableObjectItem<QXMedia>::objectOf(object) ? TableCellClass::of<TableCell>()
                                                      : TableCellClass();
}

QXMediaPtr ProfileWallRows::mediumOf(const TableItemPtr& object)
{
    return TableObjectItem<QXMedia>::objectOf(object);
}
