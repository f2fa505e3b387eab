/*
 * The pull-to-refresh delegate for lists grouped by day. It shares the shell's section rules
 * through QXSectionHeaderRules but hands them a factory that builds a QXDateSectionHeaderView from
 * each section title.
 */
#include "shell/list/QXDateTableViewDragRefreshDelegate.h"

#include "shell/list/QXDateSectionHeaderView.h"
#include "shell/list/QXSectionHeaderRules.h"

QXDateTableViewDragRefreshDelegate::QXDateTableViewDragRefreshDelegate(TableScreen* controller)
    : TableViewDragRefreshDelegate(controller)
{ }

QXDateTableViewDragRefreshDelegate::~QXDateTableViewDragRefreshDelegate() = default;

QWidget* QXDateTableViewDragRefreshDelegate::viewForHeaderInSection(
    TableView* tableView, int section)
{
    // A header made here keeps the date parsed from its first title, because its setTitle() does
    // nothing.
    return QXSectionHeaderRules::viewForHeaderInSection(this, tableView, section,
        [](const QString& title) { return new QXDateSectionHeaderView(title); });
}

qreal QXDateTableViewDragRefreshDelegate::heightForHeaderInSection(
    TableView* tableView, int section)
{
    return QXSectionHeaderRules::headerHeight(
        TableViewDragRefreshDelegate::heightForHeaderInSection(tableView, section));
}

void QXDateTableViewDragRefreshDelegate::willDisplayCell(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    // The base class runs first, then the shared first-row rule.
    TableViewDragRefreshDelegate::willDisplayCell(tableView, cell, indexPath);
    QXSectionHeaderRules::willDisplayCell(cell, indexPath);
}
