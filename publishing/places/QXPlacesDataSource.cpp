/*
 * Binds a places model to a list data source. The centre is handed to the model, each finished
 * load copies the model's rows into the source, and place rows get QXEventPlacesCell while other
 * rows use the base cell choice.
 */
#include "publishing/places/QXPlacesDataSource.h"

#include "platform/framework/table/TableObjectItem.h"
#include "publishing/places/QXEventPlacesCell.h"
#include "publishing/places/QXPlaces.h"
#include "publishing/places/QXPlacesModel.h"

QXPlacesDataSource::QXPlacesDataSource(QXPlacesModel* model, QObject* parent)
    : QXListDataSource(parent)
{
    setModel(model);
}

QXPlacesDataSource::~QXPlacesDataSource() = default;

QXPlacesModel* QXPlacesDataSource::placesModel() const
{
    return modelAs<QXPlacesModel>();
}

void QXPlacesDataSource::updateCoordinate(double latitude, double longitude)
{
    placesModel()->setCoordinate(latitude, longitude);
}

TableCellClass QXPlacesDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (TableObjectItem<QXPlaces>::objectOf(object))
        return TableCellClass::of<QXEventPlacesCell>();
    return QXListDataSource::cellClassForObject(tableView, object);
}

void QXPlacesDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    // The tableView argument is not used, so a subclass may call this with null to copy the
    // model's current rows.
    setItems(placesModel()->items());
}
