/*
 * Turns a location into the pin's coordinate, title and subtitle. A null location becomes an empty
 * QXLocation, so m_location is never null in the getters.
 */
#include "content/place/ScanPlaceMark.h"

#include "platform/kit/BidiIsolation.h"

ScanPlaceMark::ScanPlaceMark(QXLocationPtr location)
    : m_location(location ? std::move(location) : std::make_shared<QXLocation>())
    , m_coordinate { m_location->latitude(), m_location->longitude() }
{ }

QString ScanPlaceMark::title() const
{
    // Each part is isolated on its own, so the city and the street keep their own text direction
    // when joined with no separator.
    return BidiIsolation::isolated(m_location->city())
        + BidiIsolation::isolated(m_location->street());
}

QString ScanPlaceMark::subtitle() const
{
    return m_location->remark();
}

MapPin ScanPlaceMark::pin() const
{
    return { .coordinate = m_coordinate,
        .title = title(),
        .subtitle = subtitle(),
        .image = {},
        .disclosure = false,
        .animatesDrop = true };
}
