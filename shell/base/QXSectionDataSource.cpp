/*
 * Gives the app's sectioned sources the shell's cells for control and caption items, falling back
 * to SectionDataSource for every other item.
 */
#include "shell/base/QXSectionDataSource.h"

#include "shell/base/QXTableCellMapping.h"

QXSectionDataSource::QXSectionDataSource(QObject* parent)
    : SectionDataSource(parent)
{ }

QXSectionDataSource::QXSectionDataSource(const QList<TableSection>& sections, QObject* parent)
    : SectionDataSource(sections, parent)
{ }

QXSectionDataSource::~QXSectionDataSource() = default;

TableCellClass QXSectionDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    const TableCellClass own = QXTableCellMapping::cellClassForObject(object);
    // An invalid class from the shell mapping means the base decides.
    return own.isValid() ? own : SectionDataSource::cellClassForObject(tableView, object);
}
