#pragma once

#include "platform/net/RequestQueue.h" // PlaceSearch holds a QPointer to it
#include "platform/services/PlaceSearch.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>

class QXPlaces;
using QXPlacesPtr = std::shared_ptr<QXPlaces>;

// One place of the maps web API's place search, or a place the member typed
// (a name, no vicinity, the search centre).
class QXPlaces final
{
public:
    QXPlaces() = default;
    explicit QXPlaces(const PlaceSearch::Place& place);
    QXPlaces(const QString& name, const QString& vicinity, double latitude, double longitude);

    [[nodiscard]] const QString& id() const { return m_id; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& icon() const { return m_icon; }
    [[nodiscard]] const QJsonValue& rating() const { return m_rating; }
    /// The address line; empty for a typed place.
    [[nodiscard]] const QString& vicinity() const { return m_vicinity; }
    [[nodiscard]] const QStringList& type() const { return m_type; }
    [[nodiscard]] double latitude() const { return m_latitude; }
    [[nodiscard]] double longitude() const { return m_longitude; }

private:
    QString m_id;
    QString m_name;
    QString m_icon;
    QJsonValue m_rating;
    QString m_vicinity;
    QStringList m_type;
    double m_latitude = 0;
    double m_longitude = 0;
};
