/*
 * Shared delegate rules for plain tables. Headers are cached in the delegate's map, keyed by
 * section and title. The framework's 22-point header height is swapped for 30. The first cell of
 * each section hides its top line when it implements QXTopLineHiding.
 */
#include "shell/list/QXSectionHeaderRules.h"

#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "shell/list/QXTopLineHiding.h"

QWidget* QXSectionHeaderRules::viewForHeaderInSection(
    TableViewDelegate* delegate, TableView* tableView, int section, const HeaderFactory& make)
{
    if (!tableView || tableView->style() != TableView::Style::Plain)
        return nullptr;
    const TableDataSource* dataSource = tableView->dataSource();
    if (!dataSource)
        return nullptr;
    const QString title = dataSource->titleForHeaderInSection(section);
    if (title.isEmpty())
        return nullptr;

    auto& headers = delegate->headers();
    // Joins section and title with a newline; section 2 titled "A" gives "2\nA". A retitled
    // section gets a new view, and the old one stays in the map.
    const QString key = QStringLiteral("%1\n%2").arg(section).arg(title);
    if (QWidget* kept = headers.value(key))
        return kept;
    QWidget* view = make(title);
    headers.insert(key, view);
    return view;
}

qreal QXSectionHeaderRules::headerHeight(qreal frameworkHeight)
{
    // Only a height fuzzily equal to 22 is replaced; every other height is returned unchanged.
    return qFuzzyCompare(frameworkHeight, kFrameworkHeaderHeight) ? kHeaderHeight : frameworkHeight;
}

void QXSectionHeaderRules::willDisplayCell(TableCell* cell, const IndexPath& indexPath)
{
    if (indexPath.row != 0)
        return;
    if (auto* lined = dynamic_cast<QXTopLineHiding*>(cell))
        lined->hideCellTopLineView();
}
