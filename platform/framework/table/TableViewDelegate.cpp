/*
 * Drives a table screen's rows: the table asks it for row and header heights and reports touches
 * and scrolling to it. A touch goes to didSelectRowAtIndexPath, which starts the next page for a
 * load-more row or routes a linked row's URL, then tells the screen. A load-more touch records its
 * item weakly, along with its table, before asking the model to load. The model's callbacks, which
 * reach this object only after setModel registered it, clear that record and stop the row's
 * spinner on failure or cancel. The URL opener is one static function shared by every delegate.
 */
#include "platform/framework/table/TableViewDelegate.h"

#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableLinkedItem.h"
#include "platform/framework/table/TableMoreButtonCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableView.h"

#include <QDebug>

namespace {

// A function-local static created on first use, so setUrlOpener on any delegate replaces the
// opener for all of them.
TableViewDelegate::UrlOpener& urlOpener()
{
    static TableViewDelegate::UrlOpener opener;
    return opener;
}

} // namespace

// The screen becomes the QObject parent, so the delegate is destroyed with it. The screen is held
// as a QPointer, so later code sees null rather than a dangling pointer.
TableViewDelegate::TableViewDelegate(TableScreen* controller)
    : QObject(controller)
    , m_controller(controller)
{ }

TableViewDelegate::~TableViewDelegate() = default;

TableScreen* TableViewDelegate::controller() const
{
    return m_controller;
}

// Every row gets the table's single row height; TableViewVarHeightDelegate overrides this per
// item.
qreal TableViewDelegate::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    return tableView->rowHeight();
}

QWidget* TableViewDelegate::viewForHeaderInSection(TableView* tableView, int section)
{
    return nullptr;
}

qreal TableViewDelegate::heightForHeaderInSection(TableView* tableView, int section)
{
    return tableView->defaultHeightForHeaderInSection(section);
}

void TableViewDelegate::willDisplayCell(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{ }

void TableViewDelegate::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableDataSource* dataSource = tableView->dataSource();
    if (!dataSource)
        return;
    const TableItemPtr object = dataSource->objectForRowAtIndexPath(indexPath);
    // The opener and the model load run outside code that could destroy the table or this
    // delegate, so both are watched through guarded pointers and checked before anything else uses
    // them.
    const QPointer<TableView> table(tableView);
    const QPointer<TableViewDelegate> self(this);
    // A load-more row is tested first. A linked row with an empty URL opens nothing, but like
    // every other row it still reaches didSelectObject.
    if (auto more = std::dynamic_pointer_cast<TableMoreButtonItem>(object)) {
        loadMore(tableView, indexPath, more);
    } else if (const auto* linked = dynamic_cast<const TableLinkedItem*>(object.get())) {
        if (!linked->url().isEmpty())
            openUrl(linked->url());
    }
    if (!self || !table)
        return;
    if (m_controller)
        m_controller->didSelectObject(object, indexPath);
    // A touch that did not take the screen away leaves no row marked.
    if (table && table->indexPathForSelectedRow() == indexPath
        && (!m_controller || m_controller->isAppeared()))
        table->deselectRowAtIndexPath(indexPath, true);
}

void TableViewDelegate::loadMore(TableView* tableView, const IndexPath& indexPath,
    const std::shared_ptr<TableMoreButtonItem>& item)
{
    // The row is deselected at once, even when the load below is refused.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // One page at a time: a second touch while a load runs does nothing.
    if (!m_model || m_model->isLoading())
        return;
    // The item is marked and remembered before load() starts, so that model callbacks, whenever
    // they arrive, find it. The weak pointer means a row the data source has dropped is skipped
    // later.
    item->setLoading(true);
    m_loadingMoreItem = item;
    m_loadingMoreTable = tableView;
    if (auto* cell
        = qobject_cast<TableMoreButtonCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setAnimating(true);
    m_model->load(RequestModel::kCachePolicyDefault, true);
}

void TableViewDelegate::scrollViewWillBeginDragging(TableView* tableView)
{ }

void TableViewDelegate::scrollViewDidScroll(TableView* tableView)
{ }

void TableViewDelegate::scrollViewDidEndDragging(TableView* tableView, bool willDecelerate)
{ }

void TableViewDelegate::setModel(RequestModel* model)
{
    // Setting the same model again returns early, so the delegate is never added to one model's
    // list twice. The old model forgets it before the new one learns of it.
    if (m_model == model)
        return;
    if (m_model)
        m_model->removeDelegate(this);
    m_model = model;
    if (model)
        model->addDelegate(this);
}

void TableViewDelegate::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void TableViewDelegate::openUrl(const QString& url)
{
    if (urlOpener())
        urlOpener()(url);
    else
        qDebug() << "table row route, no opener installed:" << url;
}

// Only the item's loading flag is cleared here; the spinner is left to the rebuilt rows.
void TableViewDelegate::modelDidFinishLoad(RequestModel* model)
{
    // The data source rebuilds its rows; a load-more row it keeps is not loading any more.
    if (auto item = m_loadingMoreItem.lock())
        item->setLoading(false);
    m_loadingMoreItem.reset();
}

void TableViewDelegate::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    stopLoadingMore();
}

void TableViewDelegate::modelDidCancelLoad(RequestModel* model)
{
    stopLoadingMore();
}

void TableViewDelegate::stopLoadingMore()
{
    // The row stays, ready for another touch, instead of turning for ever.
    const auto item = m_loadingMoreItem.lock();
    // The record is cleared before any early return, so a second fail or cancel callback finds
    // nothing to stop.
    m_loadingMoreItem.reset();
    if (!item)
        return;
    item->setLoading(false);
    if (!m_loadingMoreTable || !m_loadingMoreTable->dataSource())
        return;
    // The row is looked up by item rather than by the touched index, because rows may have moved
    // since the touch.
    const IndexPath indexPath = m_loadingMoreTable->dataSource()->indexPathForObject(item);
    if (auto* cell
        = qobject_cast<TableMoreButtonCell*>(m_loadingMoreTable->cellForRowAtIndexPath(indexPath)))
        cell->setAnimating(false);
}
