/*
 * Turns the @me model's notices into table rows and maps each kind of row to its cell. After each
 * load it rebuilds every row: one per notice the template makes a row for, the empty-list row when
 * the model holds none, then the more-button row while the model has more.
 */
#include "messaging/conversations/AtMeListDataSource.h"

#include "content/rows/QXNotifyTableViewCell.h"
#include "messaging/conversations/AtMeTemplate.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

AtMeListDataSource::AtMeListDataSource(QObject* parent)
    : QXListDataSource(parent)
    , m_model(new AtMeListModel)
{
    setModel(m_model);
}

AtMeListDataSource::~AtMeListDataSource() = default;

TableCellClass AtMeListDataSource::cellClassForObject(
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

void AtMeListDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableItemPtr> rows;
    for (const QXNotifyPtr& notify : m_model->items()) {
        // Notices the template returns no row for are skipped, so the list may show fewer rows
        // than the model has notices.
        if (QXNotifyTableViewItemPtr row = AtMeTemplate::sharedTemplate()->itemForObject(notify))
            rows.append(row);
    }
    // This tests the model, not the rows. When notices exist but none gets a row, the list shows
    // no empty-list row either.
    if (m_model->items().isEmpty())
        rows.append(QXEmptyListItem::itemWithType(kEmptyListType));
    if (!m_model->hasNoMore())
        rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
    setItems(rows);
}
