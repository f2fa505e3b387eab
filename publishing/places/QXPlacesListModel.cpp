/*
 * Runs the nearby search. Each load shows the loading row and then asks the search around the
 * current centre. The places found replace the rows, and an empty reply becomes the single
 * no-result text row.
 */
#include "publishing/places/QXPlacesListModel.h"

#include "platform/framework/table/TableTextItem.h"

QXPlacesListModel::QXPlacesListModel(QObject* parent)
    : QXPlacesModel(parent)
{
    setItems({ TableTextItem::itemWithText(kSearchingText) });
}

QXPlacesListModel::~QXPlacesListModel() = default;

void QXPlacesListModel::load(int cachePolicy, bool more)
{
    Q_UNUSED(cachePolicy);
    Q_UNUSED(more);
    showLoadingRow();
    placeSearch()->nearby(latitude(), longitude());
}

void QXPlacesListModel::placesFound(const PlaceSearch::Result& result)
{
    QList<TableItemPtr> rows = rowsOf(result);
    if (rows.isEmpty())
        rows.append(TableTextItem::itemWithText(kNoResultText));
    setItems(rows);
    didFinishLoad();
}
