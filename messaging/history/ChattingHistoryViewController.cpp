/*
 * Shows one peer's chat history a page at a time. createModel builds the data source and gives the
 * page control the model's page total. The control's four delegate callbacks go through showPage,
 * which moves the model's requested page and loads it. didShowModel calls finishLoadPageData once
 * rows arrive, so the control's number and the scroll position follow the page the model actually
 * holds. The page control sits over the bottom of the table and is kept there on every resize, and
 * selecting a row opens its message's full text.
 */
#include "messaging/history/ChattingHistoryViewController.h"

#include "messaging/chat/MessageTextScreen.h"
#include "messaging/history/ChattingHistoryDataSource.h"
#include "messaging/history/ChattingHistroyModel.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"

ChattingHistoryViewController::ChattingHistoryViewController(qint64 userId, QWidget* parent)
    : TableScreen(parent)
    , m_userId(userId)
{
    setTitle(QStringLiteral("聊天记录"));
    TableView* table = tableView();
    table->setSeparatorColor(QColor());
    // The last row scrolls clear of the page control.
    table->setContentInset(QMarginsF(0, 0, 0, kPageControlHeight));
    m_pageControlView = new QXPageControlView(this, this);
    // The control is placed along the bottom edge at the widget's current size, and resizeEvent
    // repeats this whenever the size changes.
    m_pageControlView->setGeometry(0, height() - kPageControlHeight, width(), kPageControlHeight);
    // Raised so it draws above the list rather than under it.
    m_pageControlView->raise();
    m_pageControlView->show();
}

ChattingHistoryViewController::~ChattingHistoryViewController() = default;

ChattingHistroyModel* ChattingHistoryViewController::historyModel()
{
    return qobject_cast<ChattingHistroyModel*>(model());
}

void ChattingHistoryViewController::createModel()
{
    auto* source = new ChattingHistoryDataSource(m_userId);
    // The total first: installing the source may show the first page at once.
    if (ChattingHistroyModel* history = source->historyModel())
        m_pageControlView->setTotalPageNumber(history->totalPageNumber());
    setDataSource(source);
}

TableViewDelegate* ChattingHistoryViewController::createDelegate()
{
    return new TableViewVarHeightDelegate(this);
}

void ChattingHistoryViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    // The base handling runs first, then the full-text screen opens for the row's object.
    TableScreen::didSelectObject(object, indexPath);
    MessageTextScreen::openFrom(this, object);
}

void ChattingHistoryViewController::didShowModel(bool firstTime)
{
    Q_UNUSED(firstTime);
    // An empty page shows nothing and leaves the control as it is.
    if (dataSource() && dataSource()->numberOfSections() > 0)
        finishLoadPageData();
}

void ChattingHistoryViewController::finishLoadPageData()
{
    if (ChattingHistroyModel* history = historyModel())
        m_pageControlView->setPageNumber(history->pageIndex());
    // Row (0,0) is scrolled to only when the first section has rows, so an empty page never asks
    // for a row that does not exist.
    if (dataSource() && dataSource()->numberOfRowsInSection(0) > 0)
        tableView()->scrollToRowAtIndexPath(
            IndexPath { 0, 0 }, TableView::ScrollPosition::Top, true);
}

void ChattingHistoryViewController::showPage(unsigned pageIndex)
{
    ChattingHistroyModel* history = historyModel();
    // A tap while a page is still loading is dropped, not queued.
    if (!history || history->isLoading())
        return;
    // setPageIndex clamps the request, so asking for page 9 of 4 becomes 4; the check below
    // compares that clamped request.
    history->setPageIndex(pageIndex);
    // If the clamped request is the page already held and it loaded cleanly, nothing reloads, as
    // when "first" is pressed on page 1.
    if (history->requestedPageIndex() == history->pageIndex() && history->isLoaded()
        && !history->hasError())
        return; // already there
    // The model's load ignores both the cache policy and the "more" flag.
    history->load(RequestModel::kCachePolicyDefault, false);
}

void ChattingHistoryViewController::firstPageControl()
{
    showPage(1);
}

void ChattingHistoryViewController::lastPageControl()
{
    if (ChattingHistroyModel* history = historyModel())
        showPage(history->totalPageNumber());
}

void ChattingHistoryViewController::forwardPageControl()
{
    // Page 1 is the newest, so "forward" steps down one number; on page 1 it does nothing.
    if (ChattingHistroyModel* history = historyModel(); history && history->pageIndex() > 1)
        showPage(history->pageIndex() - 1);
}

void ChattingHistoryViewController::backwardsPageControl()
{
    // There is no upper check here: on the last page setPageIndex clamps total + 1 back to the
    // total, and showPage then finds the same page and returns.
    if (ChattingHistroyModel* history = historyModel())
        showPage(history->pageIndex() + 1);
}

void ChattingHistoryViewController::resizeEvent(QResizeEvent* event)
{
    TableScreen::resizeEvent(event);
    // m_pageControlView is a QPointer, so this is skipped once the control has been destroyed.
    if (m_pageControlView) {
        m_pageControlView->setGeometry(
            0, height() - kPageControlHeight, width(), kPageControlHeight);
        m_pageControlView->raise();
    }
}
