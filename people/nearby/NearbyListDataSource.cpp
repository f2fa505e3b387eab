/*
 * Builds the nearby list's rows from a NearbyListModel it creates for the given type: one row per
 * loaded user, then a load-more row while the model says more remain. cellClassForObject gives
 * users a NearbyListCell and the more item a QXTableMoreButtonCell, and passes any other item to
 * QXListDataSource. The error title and subtitle switch to the no-position texts only when the
 * model failed for lack of a position; otherwise the base class wording is kept.
 */
#include "people/nearby/NearbyListDataSource.h"

#include "people/nearby/NearbyListCell.h"
#include "people/nearby/NearbyListModel.h"
#include "people/nearby/NearbyTexts.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXTableMoreButtonCell.h"

NearbyListDataSource::NearbyListDataSource(int type, QObject* parent)
    : QXListDataSource(parent)
{
    setModel(new NearbyListModel(type));
}

NearbyListDataSource::~NearbyListDataSource() = default;

NearbyListModel* NearbyListDataSource::nearbyModel() const
{
    // The model is always ours (set once in the constructor).
    return modelAs<NearbyListModel>();
}

TableCellClass NearbyListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const NearByUser*>(object.get()))
        return TableCellClass::of<NearbyListCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXListDataSource::cellClassForObject(tableView, object);
}

void NearbyListDataSource::tableViewDidLoadModel(TableView*)
{
    const NearbyListModel* model = nearbyModel();
    QList<TableItemPtr> rows;
    for (const NearByUserPtr& user : model->users())
        rows.append(user);
    // An empty list gets no more row either, so an empty first page sets no rows at all.
    if (!rows.isEmpty() && !model->hasNoMore())
        rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
    setItems(rows);
}

QString NearbyListDataSource::titleForError(const ModelError& error) const
{
    return NearbyTexts::errorTitle(error, QXListDataSource::titleForError(error));
}

QString NearbyListDataSource::subtitleForError(const ModelError& error) const
{
    return NearbyTexts::errorSubtitle(error, QXListDataSource::subtitleForError(error));
}
