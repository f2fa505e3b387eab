#pragma once

#include "publishing/places/QXPlaces.h"
#include "publishing/places/QXPlacesModel.h"

// The places within 5 km of the centre whose name matches a typed text, always
// followed by the typed text itself as a place at the centre, so the member can
// take the text when the service knows no such place. A refused search shows only
// that typed place; a search that fails on the way fails the load.
class QXPlacesSearchModel final : public QXPlacesModel
{
    Q_OBJECT

public:
    explicit QXPlacesSearchModel(QObject* parent = nullptr);
    ~QXPlacesSearchModel() override;

    /// Searches for `text` around the centre (the caller checked it is not blank).
    void search(const QString& text);
    /// The place made of the last typed text; null before the first search.
    [[nodiscard]] const QXPlacesPtr& places() const { return m_places; }

    /// Searches the last text again.
    void load(int cachePolicy, bool more) override;

protected:
    void placesFound(const PlaceSearch::Result& result) override;
    void searchFailed(const PlaceSearch::Error& error) override;

private:
    void finishWith(QList<TableItemPtr> rows);

    QXPlacesPtr m_places;
};
