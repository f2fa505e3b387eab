/*
 * A places source over a new QXPlacesSearchModel. It drops blank text before asking the model,
 * which then builds its typed place from the untrimmed text.
 */
#include "publishing/places/QXPlacesSearchDataSource.h"

#include "publishing/places/QXPlacesSearchModel.h"

QXPlacesSearchDataSource::QXPlacesSearchDataSource(QObject* parent)
    : QXPlacesDataSource(new QXPlacesSearchModel(), parent)
{ }

QXPlacesSearchDataSource::~QXPlacesSearchDataSource() = default;

void QXPlacesSearchDataSource::search(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    searchModel()->search(text);
}

QXPlacesSearchModel* QXPlacesSearchDataSource::searchModel() const
{
    return static_cast<QXPlacesSearchModel*>(placesModel());
}
