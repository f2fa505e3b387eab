/*
 * Supplies the table's cells and its empty, error and loading texts from a lazily made, owned
 * RequestModel. cellForRowAtIndexPath() fetches the row's item and picks its cell class through
 * cellClassForObject(). It then reuses a pooled cell with that class's identifier or creates one,
 * and fills it through setObject() before the cellWillAppear() hook runs. Subclasses supply the
 * row counts and items.
 */
#include "platform/framework/table/TableDataSource.h"

#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableActivityItemCell.h"
#include "platform/framework/table/TableControlCell.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/framework/table/TableLinkedItemCell.h"
#include "platform/framework/table/TableMoreButtonCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "platform/framework/table/TableSettingsItemCell.h"
#include "platform/framework/table/TableSubtitleItemCell.h"
#include "platform/framework/table/TableTextItemCell.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableView.h"
#include "platform/net/NetError.h"

TableDataSource::TableDataSource(QObject* parent)
    : QObject(parent)
{ }

TableDataSource::~TableDataSource() = default;

RequestModel* TableDataSource::model()
{
    // The default model is parented to the data source, so it is deleted with it.
    if (!m_model)
        m_model = new RequestModel(this);
    return m_model;
}

void TableDataSource::setModel(RequestModel* model)
{
    if (m_model == model)
        return;
    // deleteLater() rather than delete, because the old model may be mid-signal into this object.
    if (m_model)
        m_model->deleteLater();
    m_model = model;
    // Reparenting makes the data source the owner, so the model dies with it.
    if (model)
        model->setParent(this);
}

bool TableDataSource::isEmpty() const
{
    // With no sections, the loop never runs and the list counts as empty.
    for (int section = 0; section < numberOfSections(); ++section) {
        if (numberOfRowsInSection(section) > 0)
            return false;
    }
    return true;
}

TableCellClass TableDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // The first cast that succeeds decides. A null object fails every cast and gets the plain
    // TableCell.
    TableItem* item = object.get();
    // Most derived item classes first.
    if (dynamic_cast<TableMoreButtonItem*>(item))
        return TableCellClass::of<TableMoreButtonCell>();
    if (dynamic_cast<TableSettingsItem*>(item))
        return TableCellClass::of<TableSettingsItemCell>();
    if (dynamic_cast<TableSubtitleItem*>(item))
        return TableCellClass::of<TableSubtitleItemCell>();
    if (dynamic_cast<TableTextItem*>(item))
        return TableCellClass::of<TableTextItemCell>();
    if (dynamic_cast<TableLinkedItem*>(item))
        return TableCellClass::of<TableLinkedItemCell>();
    if (dynamic_cast<TableControlItem*>(item))
        return TableCellClass::of<TableControlCell>();
    if (dynamic_cast<TableActivityItem*>(item))
        return TableCellClass::of<TableActivityItemCell>();
    return TableCellClass::of<TableCell>();
}

TableCell* TableDataSource::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const TableItemPtr object = objectForRowAtIndexPath(indexPath);
    const TableCellClass cellClass = cellClassForObject(tableView, object);
    // The pool is keyed by the class identifier, so only cells made by the same class come back.
    TableCell* cell = tableView->dequeueReusableCell(cellClass.identifier());
    if (!cell)
        cell = cellClass.create();
    // setObject() comes before cellWillAppear(), so the hook sees a filled cell and can override
    // what setObject() set.
    cell->setObject(object);
    cellWillAppear(tableView, cell, indexPath);
    return cell;
}

QString TableDataSource::titleForError(const ModelError& error) const
{
    // A reply past the cap did come: it is the server's error, not a lost connection.
    const bool noConnection
        = error.isNetworkFailure() && error.code != NetErrorCode::kReplyTooLarge;
    // Any other network failure reads as no connection. Everything else, including an oversized
    // reply, reads as a connection error.
    return noConnection ? TableTexts::noConnection() : TableTexts::connectionError();
}

QString TableDataSource::subtitleForError(const ModelError& error) const
{
    // The same subtitle for every error.
    return TableTexts::errorSubtitle();
}

QString TableDataSource::titleForLoading(bool reloading) const
{
    // A reload of a list that has loaded before says updating; a first load says loading.
    return reloading ? TableTexts::updating() : TableTexts::loading();
}
