/*
 * Acts as the side menu table's delegate. It builds headers once per title and keeps them,
 * forwards a row selection to the controlling screen and then deselects the row, and shifts each
 * link cell along the chooser's curve. curveShift is a pure static function of a row's bounds and
 * the scroll offset. applyCurve looks up the row's rect and passes the result to the cell, both
 * when the cell is displayed and for every visible row on each scroll.
 */
#include "shell/menu/QXMenuViewDelegate.h"

#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableView.h"
#include "shell/menu/QXMenuHeaderView.h"
#include "shell/menu/QXMenuLinkCell.h"

#include <QPointer>
#include <cmath>

QXMenuViewDelegate::QXMenuViewDelegate(TableScreen* controller)
    : TableViewVarHeightDelegate(controller)
{ }

QXMenuViewDelegate::~QXMenuViewDelegate() = default;

int QXMenuViewDelegate::curveShift(qreal top, qreal bottom, qreal offsetY)
{
    const qreal line = std::trunc(offsetY) + kChooserCenterY;
    if (top < line && line < bottom + kLevelSlack)
        return kCurveRadius;
    // A row that isn't level and whose bottom is below the line lies entirely below it, so its top
    // is the nearer edge; otherwise its bottom is.
    const qreal edge = bottom > line ? top : bottom;
    const int d = std::abs(int(std::trunc(line - edge)));
    if (d > kCurveRadius)
        return 0;
    // d equal to 110 gives 0, the same as a row farther away.
    return int(std::sqrt(double(kCurveRadius * kCurveRadius - d * d)));
}

QWidget* QXMenuViewDelegate::viewForHeaderInSection(TableView* tableView, int section)
{
    TableDataSource* source = tableView->dataSource();
    const QString title = source ? source->titleForHeaderInSection(section) : QString();
    if (title.isEmpty())
        return nullptr;
    // The map holds one header per title, so sections with the same title share one widget. The
    // QPointer turns null if that widget is deleted, and a fresh one is then made.
    QPointer<QWidget>& kept = headers()[title];
    if (!kept)
        kept = new QXMenuHeaderView();
    return kept;
}

qreal QXMenuViewDelegate::heightForHeaderInSection(TableView*, int)
{
    return kHeaderHeight;
}

void QXMenuViewDelegate::willDisplayCell(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    TableViewVarHeightDelegate::willDisplayCell(tableView, cell, indexPath);
    applyCurve(tableView, cell, indexPath);
}

void QXMenuViewDelegate::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableDataSource* source = tableView->dataSource();
    if (!source)
        return;
    const TableItemPtr object = source->objectForRowAtIndexPath(indexPath);
    // didSelectObject may replace the screen and delete this table, so the table is watched and
    // deselection happens only if it still exists and the row is still selected.
    const QPointer<TableView> table(tableView);
    if (TableScreen* screen = controller())
        screen->didSelectObject(object, indexPath);
    if (table && table->indexPathForSelectedRow() == indexPath)
        table->deselectRowAtIndexPath(indexPath, true);
}

void QXMenuViewDelegate::scrollViewDidScroll(TableView* tableView)
{
    TableViewVarHeightDelegate::scrollViewDidScroll(tableView);
    // cellForRowAtIndexPath may give null, which the qobject_cast in applyCurve turns into an
    // early return.
    for (const IndexPath& indexPath : tableView->indexPathsForVisibleRows())
        applyCurve(tableView, tableView->cellForRowAtIndexPath(indexPath), indexPath);
}

void QXMenuViewDelegate::applyCurve(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    // Cells that aren't QXMenuLinkCell keep their position.
    auto* link = qobject_cast<QXMenuLinkCell*>(cell);
    if (!link)
        return;
    const QRectF frame = tableView->rectForRowAtIndexPath(indexPath);
    link->setCurveShift(curveShift(frame.top(), frame.bottom(), tableView->contentOffset().y()));
}
