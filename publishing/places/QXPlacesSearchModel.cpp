/*
 * Runs the name search. Each search stores the typed text as a place at the current centre, shows
 * the loading row and queries around the centre. Every finish, including a refused search, appends
 * that typed place after the rows found.
 */
#include "publishing/places/QXPlacesSearchModel.h"

#include "platform/framework/table/TableObjectItem.h"

QXPlacesSearchModel::QXPlacesSearchModel(QObject* parent)
    : QXPlacesModel(parent)
{ }

QXPlacesSearchModel::~QXPlacesSearchModel() = default;

void QXPlacesSearchModel::search(const QString& text)
{
    m_places = std::make_shared<QXPlaces>(text, QString(), latitude(), longitude());
    showLoadingRow();
    placeSearch()->search(text, latitude(), longitude());
}

void QXPlacesSearchModel::load(int cachePolicy, bool more)
{
    Q_UNUSED(cachePolicy);
    Q_UNUSED(more);
    // Before the first search there is no text to repeat, so the load just finishes with the rows
    // as they are.
    if (m_places)
        search(m_places->name());
    else
        didFinishLoad();
}

void QXPlacesSearchModel::placesFound(const PlaceSearch::Result& result)
{
    finishWith(rowsOf(result));
}

void QXPlacesSearchModel::searchFailed(const PlaceSearch::Error& error)
{
    if (error.kind == PlaceSearch::Error::Kind::Refused) {
        finishWith({});
        return;
    }
    QXPlacesModel::searchFailed(error);
}

void QXPlacesSearchModel::finishWith(QList<TableItemPtr> rows)
{
    if (m_places)
        rows.append(TableObjectItem<QXPlaces>::itemWithObject(m_places));
    setItems(rows);
    didFinishLoad();
}
