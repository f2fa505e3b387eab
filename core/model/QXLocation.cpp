/*
 * Holds a place read from a server object and measures distances between positions. readFromJson
 * overwrites only the keys the object carries, and distanceFromLocation passes both coordinate
 * pairs to the static haversine in distanceMeters.
 */
#include "core/model/QXLocation.h"

#include "core/model/QXJson.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean earth radius (IUGG); the spherical distance is within 0.5% of the ellipsoid's.
constexpr double kEarthRadiusMeters = 6371008.8;
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

} // namespace

QXLocationPtr QXLocation::objectWithDictionary(const QJsonValue& json)
{
    auto location = std::make_shared<QXLocation>();
    location->readFromJson(json);
    return location;
}

void QXLocation::readFromJson(const QJsonValue& json)
{
    // A non-object leaves every field as it was, which is how objectWithDictionary returns an
    // empty location at 0,0.
    if (!json.isObject())
        return;
    const QJsonObject object = json.toObject();
    if (QXJson::has(object, u"country"))
        m_country = QXJson::string(object, u"country");
    if (QXJson::has(object, u"state"))
        m_state = QXJson::string(object, u"state");
    if (QXJson::has(object, u"city"))
        m_city = QXJson::string(object, u"city");
    if (QXJson::has(object, u"district"))
        m_district = QXJson::string(object, u"district");
    if (QXJson::has(object, u"street"))
        m_street = QXJson::string(object, u"street");
    if (QXJson::has(object, u"mark"))
        m_remark = QXJson::string(object, u"mark");
    // A missing or non-object "coordinate" gives an empty object, so both checks below fail and
    // the position is kept.
    const QJsonObject coordinate = QXJson::object(object, u"coordinate");
    if (QXJson::has(coordinate, u"latitude"))
        m_latitude = QXJson::number(coordinate, u"latitude", m_latitude);
    if (QXJson::has(coordinate, u"longitude"))
        m_longitude = QXJson::number(coordinate, u"longitude", m_longitude);
}

QXLocationPtr QXLocation::copy() const
{
    return std::make_shared<QXLocation>(*this);
}

double QXLocation::distanceFromLocation(const QXLocation& other) const
{
    return distanceMeters(m_latitude, m_longitude, other.m_latitude, other.m_longitude);
}

double QXLocation::distanceMeters(double lat1, double lon1, double lat2, double lon2)
{
    // Haversine: stable for the short distances that matter here (metres to kilometres).
    const double phi1 = radians(lat1);
    const double phi2 = radians(lat2);
    const double dPhi = radians(lat2 - lat1);
    const double dLambda = radians(lon2 - lon1);
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2)
        + std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can push a just above 1 for nearly opposite points, and the max keeps the square
    // root from returning NaN. Example: two points one degree of latitude apart give a ≈ 7.615e-5,
    // c ≈ 0.017453 and about 111195 m.
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
    return kEarthRadiusMeters * c;
}
