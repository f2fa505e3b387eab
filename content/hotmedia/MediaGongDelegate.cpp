/*
 * Drives the hot grid's paging from the table's side. It puts a footer with an activity indicator
 * under the table and keeps every row at a fixed height. It asks PhotoWallPaging to read on when a
 * scroll nears the end or the rows are too few to scroll. On each outcome of a model load it stops
 * the footer's indicator before the base handler runs.
 */
#include "content/hotmedia/MediaGongDelegate.h"

#include "shell/photowall/PhotoWallPaging.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/ActivityIndicator.h"

MediaGongDelegate::MediaGongDelegate(TableScreen* controller)
    : TableViewDelegate(controller)
{ }

MediaGongDelegate::~MediaGongDelegate() = default;

void MediaGongDelegate::attachToTableView(TableView* tableView)
{
    auto* footer = new WelcomeFooterView();
    // The footer is sized to the table's width at the time it is attached.
    footer->resize(tableView->width(), WelcomeFooterView::kHeight);
    tableView->setTableFooterView(footer);
    m_footer = footer;
}

qreal MediaGongDelegate::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

void MediaGongDelegate::scrollViewDidScroll(TableView* tableView)
{
    TableViewDelegate::scrollViewDidScroll(tableView);
    // At the end: the last row of empty frames (and the footer) has come into view.
    const qreal scrollable = tableView->contentSize().height() - tableView->height();
    // Example: content 1000 high in a table 600 high leaves 400 to scroll, so reading on starts
    // once the offset reaches 295. When there is nothing to scroll it returns here, and
    // readOnWhileShort covers that case.
    if (scrollable <= 0 || tableView->contentOffset().y() < scrollable - kRowHeight)
        return;
    PhotoWallPaging::readOn(model(), m_footer);
}

void MediaGongDelegate::readOnWhileShort(TableView* tableView)
{
    PhotoWallPaging::readOnWhileShort(tableView, model(), m_footer);
}


void MediaGongDelegate::modelDidFinishLoad(RequestModel* model)
{
    stopIndicator();
    TableViewDelegate::modelDidFinishLoad(model);
}

void MediaGongDelegate::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    stopIndicator();
    TableViewDelegate::modelDidFailLoadWithError(model, error);
}

void MediaGongDelegate::modelDidCancelLoad(RequestModel* model)
{
    stopIndicator();
    TableViewDelegate::modelDidCancelLoad(model);
}

void MediaGongDelegate::stopIndicator()
{
    // The footer is held weakly, so a deleted footer is skipped.
    if (m_footer)
        m_footer->activityIndicator()->stopAnimating();
}
