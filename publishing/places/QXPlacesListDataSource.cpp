/*
 * A places source over a new QXPlacesListModel. It copies the model's searching row into its own
 * rows at once, and listModel casts back to that model type.
 */
#include "publishing/places/QXPlacesListDataSource.h"

#include "publishing/places/QXPlacesListModel.h"

QXPlacesListDataSource::QXPlacesListDataSource(QObject* parent)
    : QXPlacesDataSource(new QXPlacesListModel(), parent)
{
    // The first rows ("查找中...") show before any load.
    tableViewDidLoadModel(nullptr);
}

QXPlacesListDataSource::~QXPlacesListDataSource() = default;

QXPlacesListModel* QXPlacesListDataSource::listModel() const
{
    return static_cast<QXPlacesListModel*>(placesModel());
}
