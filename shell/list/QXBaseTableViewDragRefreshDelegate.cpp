/*
 * Extends the framework's pull-to-refresh delegate with the shell's section rules. Each override
 * defers to QXSectionHeaderRules, and header creation gets a factory that builds a
 * QXBaseSectionHeaderView from the section title.
 */
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

#include "shell/list/QXBaseSectionHeaderView.h"
#include "shell/list/QXSectionHeaderRules.h"

QXBaseTableViewDragRefreshDelegate::QXBaseTableViewDragRefreshDelegate(TableScreen* controller)
    : TableViewDragRefreshDelegate(controller)
{ }

QXBaseTableViewDragRefreshDelegate::~QXBaseTableViewDragRefreshDelegate() = default;

QWidget* QXBaseTableViewDragRefreshDelegate::viewForHeaderInSection(
    TableView* tableView, int section)
{
    return QXSectionHeaderRules::viewForHeaderInSection(this, tableView, section,
        [](const QString& title) { return new QXBaseSectionHeaderView(title); });
}

qreal QXBaseTableViewDragRefreshDelegate::heightForHeaderInSection(
    TableView* tableView, int section)
{
    // The framework's own header height is computed first and then handed to the shared rules to
    // adjust.
    return QXSectionHeaderRules::headerHeight(
        TableViewDragRefreshDelegate::heightForHeaderInSection(tableView, section));
}

void QXBaseTableViewDragRefreshDelegate::willDisplayCell(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    // The base class runs first, so the shared rules act on a cell the framework has already
    // prepared.
    TableViewDragRefreshDelegate::willDisplayCell(tableView, cell, indexPath);
    QXSectionHeaderRules::willDisplayCell(cell, indexPath);
}
