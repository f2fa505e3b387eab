/*
 * Gives the app's flat list sources the shell's cells for its own items, leaves every other item
 * to the framework, and names the empty-list picture.
 */
#include "shell/base/QXListDataSource.h"

#include "shell/base/QXTableCellMapping.h"

QXListDataSource::QXListDataSource(QObject* parent)
    : ListDataSource(parent)
{ }

QXListDataSource::QXListDataSource(const QList<TableItemPtr>& items, QObject* parent)
    : ListDataSource(items, parent)
{ }

QXListDataSource::~QXListDataSource() = default;

TableCellClass QXListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    const TableCellClass own = QXTableCellMapping::cellClassForObject(object);
    // An invalid class means no shell rule took the item, so the base class decides.
    return own.isValid() ? own : ListDataSource::cellClassForObject(tableView, object);
}

QString QXListDataSource::imageForEmpty() const
{
    return QString::fromLatin1(kEmptyImage);
}
