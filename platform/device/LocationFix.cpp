/*
 * Builds position fixes and measures great-circle distances between coordinates. distanceTo()
 * passes both fixes to metresBetween(), which checks both coordinates through MapCoordinate before
 * applying the haversine formula.
 */
#include "platform/device/LocationFix.h"

#include "platform/kit/MapCoordinate.h"

#include <algorithm>
#include <cmath>

LocationFix LocationFix::at(double latitude, double longitude,
    std::optional<double> horizontalAccuracy, const QDateTime& timestamp)
{
    LocationFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = horizontalAccuracy;
    fix.timestamp = timestamp;
    return fix;
}

// Validity is judged by MapCoordinate alone.
bool LocationFix::hasValidCoordinate() const
{
    return MapCoordinate { latitude, longitude }.isValid();
}

double LocationFix::distanceTo(const LocationFix& other) const
{
    return metresBetween(latitude, longitude, other.latitude, other.longitude);
}

double LocationFix::metresBetween(
    double latitude1, double longitude1, double latitude2, double longitude2)
{
    // As Qt Positioning measured it: no distance from or to an invalid coordinate,
    // on the same mean radius.
    if (!at(latitude1, longitude1).hasValidCoordinate()
        || !at(latitude2, longitude2).hasValidCoordinate())
        return 0.0;
    constexpr double kEarthRadiusMetres = 6371007.2;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double halfDLat = (latitude2 - latitude1) * kRadiansPerDegree / 2;
    const double halfDLon = (longitude2 - longitude1) * kRadiansPerDegree / 2;
    const double h = std::sin(halfDLat) * std::sin(halfDLat)
        + std::cos(latitude1 * kRadiansPerDegree) * std::cos(latitude2 * kRadiansPerDegree)
            * std::sin(halfDLon) * std::sin(halfDLon);
    // min(1.0, h) keeps rounding from pushing asin out of its domain. Worked example: one degree
    // of latitude along a meridian gives halfDLat = 0.0087266 rad and h of about 7.615e-5, so the
    // result is 2 * 6371007.2 * 0.0087266, about 111195 m.
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}
