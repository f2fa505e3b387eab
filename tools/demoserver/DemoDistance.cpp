#include "tools/demoserver/DemoDistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Degrees of latitude a square of the grid is tall: a kilometre.
constexpr double kGridDegrees = 1.0 / (kEarthRadiusKm * kRadiansPerDegree);

} // namespace

double demoDistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * kRadiansPerDegree;
    const double dLon = (lon2 - lon1) * kRadiansPerDegree;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * kRadiansPerDegree) * std::cos(lat2 * kRadiansPerDegree)
            * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding may take two opposite points a hair past 1.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

DemoPoint demoGridMiddle(double latitude, double longitude)
{
    // Rows a kilometre tall; each row cut into whole squares around the globe, about as
    // wide as they are tall at the row's middle (one square at the poles).
    const double row = std::floor(std::clamp(latitude, -90.0, 90.0) / kGridDegrees);
    const double middle = std::clamp((row + 0.5) * kGridDegrees, -90.0, 90.0);
    const double columns
        = std::max(1.0, std::floor(360.0 * std::cos(middle * kRadiansPerDegree) / kGridDegrees));
    const double width = 360.0 / columns;
    const double column = std::clamp(
        std::floor((std::clamp(longitude, -180.0, 180.0) + 180.0) / width), 0.0, columns - 1);
    return { middle, -180.0 + (column + 0.5) * width };
}

double demoRoundedKm(double km)
{
    return std::round(km * 10) / 10;
}
