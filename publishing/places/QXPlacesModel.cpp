/*
 * Owns one PlaceSearch configured from the settings and routes its found and failed signals to
 * virtual handlers, which subclasses turn into rows. showLoadingRow cancels the running search
 * before a new one starts, so a new search replaces the old one. It also reports a finished load,
 * so the spinner row appears at once.
 */
#include "publishing/places/QXPlacesModel.h"

#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "publishing/places/QXPlaceSearchSettings.h"
#include "publishing/places/QXPlaces.h"

QXPlacesModel::QXPlacesModel(QObject* parent)
    : RequestModel(parent)
    , m_search(new PlaceSearch(this))
{
    QXPlaceSearchSettings::configure(*m_search);
    connect(m_search, &PlaceSearch::placesFound, this,
        [this](const PlaceSearch::Result& result) { placesFound(result); });
    connect(m_search, &PlaceSearch::searchFailed, this,
        [this](const PlaceSearch::Error& error) { searchFailed(error); });
}

QXPlacesModel::~QXPlacesModel() = default;

void QXPlacesModel::setCoordinate(double latitude, double longitude)
{
    m_latitude = latitude;
    m_longitude = longitude;
}

void QXPlacesModel::cancel()
{
    // A cancel is reported only when a search was running; cancelling an idle model does nothing.
    if (m_search->isRunning()) {
        m_search->cancel();
        didCancelLoad();
    }
}

void QXPlacesModel::showLoadingRow()
{
    m_search->cancel();
    m_items = { TableActivityItem::itemWithText(QString()) };
    // Finishing here lets the data source copy the spinner row before any reply arrives.
    didFinishLoad();
}

QList<TableItemPtr> QXPlacesModel::rowsOf(const PlaceSearch::Result& result)
{
    QList<TableItemPtr> rows;
    for (const PlaceSearch::Place& place : result.places)
        rows.append(TableObjectItem<QXPlaces>::itemWithObject(std::make_shared<QXPlaces>(place)));
    return rows;
}

void QXPlacesModel::searchFailed(const PlaceSearch::Error& error)
{
    // Empty the rows first, so the list shows its error view rather than a spinner.
    m_items.clear();
    didFinishLoad();
    ModelError failure;
    failure.code = error.code;
    // Only the search error's code is carried into the model error.
    didFailLoadWithError(failure);
}
