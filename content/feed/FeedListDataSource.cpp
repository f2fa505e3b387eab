/*
 * Turns a FeedListModel's notices into table rows. Each notice becomes a row through the shared
 * row maker if one is set, otherwise through the feed template, and notices without a row are
 * skipped. An empty model adds the empty-list row, and a "more" row follows while the model may
 * have more. cellClassForObject picks the cell for each kind of row.
 */
#include "content/feed/FeedListDataSource.h"

#include "content/rows/QXNotifyTableViewCell.h"
#include "content/templates/FeedTemplate.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

namespace {

FeedListDataSource::RowMaker& rowMaker()
{
    // A function-local static shared by every feed data source and built on first use, so setting
    // it changes every list at once.
    static FeedListDataSource::RowMaker maker;
    return maker;
}

} // namespace

FeedListDataSource::FeedListDataSource(
    QXFeedScope type, FeedListViewController* controller, QObject* parent)
    : QXListDataSource(parent)
    , m_model(new FeedListModel(type, controller))
{
    setModel(m_model);
}

FeedListDataSource::~FeedListDataSource() = default;

void FeedListDataSource::setRowMaker(RowMaker maker)
{
    rowMaker() = std::move(maker);
}

QXNotifyTableViewItemPtr FeedListDataSource::rowForNotify(const QXNotifyPtr& notify)
{
    // An empty std::function tests false, so an empty maker falls back to the feed template.
    return rowMaker() ? rowMaker()(notify) : FeedTemplate::sharedTemplate()->itemForObject(notify);
}

TableCellClass FeedListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXNotifyTableViewItem*>(object.get()))
        return TableCellClass::of<QXNotifyTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    return QXListDataSource::cellClassForObject(tableView, object);
}

void FeedListDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableItemPtr> rows;
    for (const QXNotifyPtr& notify : m_model->items()) {
        if (QXNotifyTableViewItemPtr row = rowForNotify(notify))
            rows.append(row);
    }
    // The empty row depends on the model, not on the rows built: if every notice lacks a row, the
    // list shows no rows at all rather than the empty row.
    if (m_model->items().isEmpty())
        rows.append(QXEmptyListItem::itemWithType(kEmptyListType));
    if (!m_model->hasNoMore())
        rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
    setItems(rows);
}
