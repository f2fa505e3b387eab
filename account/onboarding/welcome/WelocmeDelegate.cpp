/*
 * Drives the welcome wall's table: fixed row heights, the action view as the header of section 1
 * only, and a footer whose activity indicator the paging calls use. Scrolling past kLoadMoreRatio
 * of the scrollable height, or rebuilt rows too short to scroll, hand the model and the footer to
 * PhotoWallPaging. Every end of a load (finished, failed or cancelled) stops the footer's
 * indicator before the base class handles it.
 */
#include "account/onboarding/welcome/WelocmeDelegate.h"

#include "account/onboarding/welcome/WelcomeActionView.h"
#include "shell/photowall/WelcomeFooterView.h"
#include "shell/photowall/PhotoWallPaging.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/ActivityIndicator.h"

WelocmeDelegate::WelocmeDelegate(TableScreen* controller)
    : TableViewDelegate(controller)
{ }

WelocmeDelegate::~WelocmeDelegate() = default;

void WelocmeDelegate::attachToTableView(TableView* tableView)
{
    // A new footer is made on each attach, as wide as the table is at that moment, and m_footer
    // follows the latest one.
    auto* footer = new WelcomeFooterView();
    footer->resize(tableView->width(), WelcomeFooterView::kHeight);
    tableView->setTableFooterView(footer);
    m_footer = footer;
}

qreal WelocmeDelegate::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

QWidget* WelocmeDelegate::viewForHeaderInSection(TableView*, int section)
{
    if (section != 1)
        return nullptr;
    // Made on the first request and reused afterwards, so the header keeps a single view.
    if (!m_actionView)
        m_actionView = new WelcomeActionView();
    return m_actionView;
}

qreal WelocmeDelegate::heightForHeaderInSection(TableView*, int section)
{
    return section == 1 ? WelcomeActionView::kHeight : 0;
}

void WelocmeDelegate::scrollViewDidScroll(TableView* tableView)
{
    TableViewDelegate::scrollViewDidScroll(tableView);
    // Example: content 1000 high in a table 400 high leaves 600 to scroll, so an offset above 300
    // asks for more. Content no taller than the table never asks from here.
    const qreal scrollable = tableView->contentSize().height() - tableView->height();
    if (scrollable <= 0 || tableView->contentOffset().y() / scrollable <= kLoadMoreRatio)
        return;
    PhotoWallPaging::readOn(model(), m_footer);
}

void WelocmeDelegate::readOnWhileShort(TableView* tableView)
{
    PhotoWallPaging::readOnWhileShort(tableView, model(), m_footer);
}


void WelocmeDelegate::modelDidFinishLoad(RequestModel* model)
{
    stopIndicator();
    TableViewDelegate::modelDidFinishLoad(model);
}

void WelocmeDelegate::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    stopIndicator();
    TableViewDelegate::modelDidFailLoadWithError(model, error);
}

void WelocmeDelegate::modelDidCancelLoad(RequestModel* model)
{
    stopIndicator();
    TableViewDelegate::modelDidCancelLoad(model);
}

void WelocmeDelegate::stopIndicator()
{
    if (m_footer)
        m_footer->activityIndicator()->stopAnimating();
}
