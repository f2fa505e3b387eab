#include "platform/device/LocationFix.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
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

LocationFix LocationFix::fromPositionInfo(const QGeoPositionInfo& info)
{
    LocationFix fix;
    fix.latitude = info.coordinate().latitude();
    fix.longitude = info.coordinate().longitude();
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        fix.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    fix.timestamp = info.timestamp().toUTC();
    return fix;
}

bool LocationFix::hasValidCoordinate() const
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90.0
        && std::abs(longitude) <= 180.0;
}

double LocationFix::distanceTo(const LocationFix& other) const
{
    return metresBetween(latitude, longitude, other.latitude, other.longitude);
}

double LocationFix::metresBetween(
    double latitude1, double longitude1, double latitude2, double longitude2)
{
    return QGeoCoordinate(latitude1, longitude1).distanceTo(QGeoCoordinate(latitude2, longitude2));
}
