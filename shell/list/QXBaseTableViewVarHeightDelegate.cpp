/*
 * Applies the same section rules as the pull-to-refresh variant on top of the framework's
 * variable-height delegate. Headers come from QXSectionHeaderRules with a QXBaseSectionHeaderView
 * factory, and header heights and cell display pass through the same rules.
 */
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"

#include "shell/list/QXBaseSectionHeaderView.h"
#include "shell/list/QXSectionHeaderRules.h"

QXBaseTableViewVarHeightDelegate::QXBaseTableViewVarHeightDelegate(TableScreen* controller)
    : TableViewVarHeightDelegate(controller)
{ }

QXBaseTableViewVarHeightDelegate::~QXBaseTableViewVarHeightDelegate() = default;

QWidget* QXBaseTableViewVarHeightDelegate::viewForHeaderInSection(TableView* tableView, int section)
{
    return QXSectionHeaderRules::viewForHeaderInSection(this, tableView, section,
        [](const QString& title) { return new QXBaseSectionHeaderView(title); });
}

qreal QXBaseTableViewVarHeightDelegate::heightForHeaderInSection(TableView* tableView, int section)
{
    // Starts from the variable-height base's header height and lets the shared rules adjust it.
    return QXSectionHeaderRules::headerHeight(
        TableViewVarHeightDelegate::heightForHeaderInSection(tableView, section));
}

void QXBaseTableViewVarHeightDelegate::willDisplayCell(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    // The base class prepares the cell before the shared first-row rule is applied.
    TableViewVarHeightDelegate::willDisplayCell(tableView, cell, indexPath);
    QXSectionHeaderRules::willDisplayCell(cell, indexPath);
}
