#include "content/hotmedia/MediaGongDelegate.h"

#include "platform/framework/table/TableView.h"
#include "platform/kit/ActivityIndicator.h"

MediaGongDelegate::MediaGongDelegate(TableScreen* controller)
    : TableViewDelegate(controller)
{ }

MediaGongDelegate::~MediaGongDelegate() = default;

void MediaGongDelegate::attachToTableView(TableView* tableView)
{
    auto* footer = new WelcomeFooterView();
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
    RequestModel* model = this->model();
    if (!model || model->isLoading() || !model->hasMore())
        return;
    // At the end: the last row of empty frames (and the footer) has come into view.
    const qreal scrollable = tableView->contentSize().height() - tableView->height();
    if (scrollable <= 0 || tableView->contentOffset().y() < scrollable - kRowHeight)
        return;
    readOn();
}

void MediaGongDelegate::readOnWhileShort(TableView* tableView)
{
    if (tableView->contentSize().height() <= tableView->height())
        readOn();
}

void MediaGongDelegate::readOn()
{
    RequestModel* model = this->model();
    if (!model || model->isLoading() || !model->hasMore())
        return;
    model->load(RequestModel::kCachePolicyNetwork, true);
    if (m_footer && model->isLoading())
        m_footer->activityIndicator()->startAnimating();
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
    if (m_footer)
        m_footer->activityIndicator()->stopAnimating();
}
