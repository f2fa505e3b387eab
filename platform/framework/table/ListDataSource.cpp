/*
 * Serves m_items as the rows of section 0. Other sections have no rows, and any path outside the
 * list maps to null.
 */
#include "platform/framework/table/ListDataSource.h"

ListDataSource::ListDataSource(QObject* parent)
    : TableDataSource(parent)
{ }

ListDataSource::ListDataSource(const QList<TableItemPtr>& items, QObject* parent)
    : TableDataSource(parent)
    , m_items(items)
{ }

ListDataSource::~ListDataSource() = default;

int ListDataSource::numberOfRowsInSection(int section) const
{
    return section == 0 ? int(m_items.size()) : 0;
}

TableItemPtr ListDataSource::objectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_items.size())
        return nullptr;
    return m_items.at(indexPath.row);
}

IndexPath ListDataSource::indexPathForObject(const TableItemPtr& object) const
{
    // A null or absent object gives an invalid path; when an item appears twice, indexOf finds the
    // first row.
    const qsizetype row = object ? m_items.indexOf(object) : -1;
    return row < 0 ? IndexPath() : IndexPath { 0, int(row) };
}
