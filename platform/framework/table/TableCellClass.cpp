/*
 * Makes a cell through the stored factory, tagged with the identifier the table pools cells by,
 * and answers a row's height, falling back to the default row height.
 */
#include "platform/framework/table/TableCellClass.h"

TableCell* TableCellClass::create() const
{
    if (!m_factory)
        return nullptr;
    TableCell* cell = m_factory();
    cell->setReuseIdentifier(m_identifier);
    return cell;
}

qreal TableCellClass::rowHeight(const TableView* tableView, const TableItemPtr& object) const
{
    return m_rowHeight ? m_rowHeight(tableView, object) : TableCell::kDefaultRowHeight;
}
