/*
 * Builds a place either from a place-search result, copying every field, or from typed values,
 * which leaves id, icon and types empty and rating null.
 */
#include "publishing/places/QXPlaces.h"

QXPlaces::QXPlaces(const PlaceSearch::Place& place)
    : m_id(place.id)
    , m_name(place.name)
    , m_icon(place.icon)
    , m_rating(place.rating)
    , m_vicinity(place.vicinity)
    , m_type(place.types)
    , m_latitude(place.latitude)
    , m_longitude(place.longitude)
{ }

QXPlaces::QXPlaces(const QString& name, const QString& vicinity, double latitude, double longitude)
    : m_name(name)
    , m_vicinity(vicinity)
    , m_latitude(latitude)
    , m_longitude(longitude)
{ }
