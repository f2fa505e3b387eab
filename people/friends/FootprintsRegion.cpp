/*
 * Computes the map region for a list of footprint coordinates. regionFor first takes the bounding
 * box of all points. Without a centre it uses the box's middle and size; with one, spanAround
 * gives each axis a span that keeps the centre in the middle and reaches every point. Spans past
 * 180 by 360 degrees are capped and recentred on the box, and both spans are raised to
 * kMinimumSpan.
 */
#include "people/friends/FootprintsRegion.h"

#include <algorithm>

namespace {

struct Axis
{
    double min;
    double max;
};

// Keeps `c` as the middle: the box is widened to reach c, or cut at c keeping its
// longer side; the span is then twice what is left.
double spanAround(Axis axis, double c)
{
    // Example: box 10..30 with c 25. The 15 to the left beats the 5 to the right, so the box
    // becomes 10..25 and the span 30, reaching from 10 to 40.
    if (c < axis.min)
        axis.min = c;
    else if (c > axis.max)
        axis.max = c;
    else if (c - axis.min > axis.max - c)
        axis.max = c;
    else
        axis.min = c;
    return 2 * (axis.max - axis.min);
}

} // namespace

std::optional<MapRegion> FootprintsRegion::regionFor(
    const QList<MapCoordinate>& footprints, const std::optional<MapCoordinate>& centre)
{
    if (footprints.isEmpty())
        return std::nullopt;
    // The axes start inverted, so the first point sets both ends.
    Axis latitude { 90, -90 };
    Axis longitude { 180, -180 };
    for (const MapCoordinate& point : footprints) {
        latitude.min = std::min(latitude.min, point.latitude);
        latitude.max = std::max(latitude.max, point.latitude);
        longitude.min = std::min(longitude.min, point.longitude);
        longitude.max = std::max(longitude.max, point.longitude);
    }
    MapRegion region;
    if (centre) {
        region.centre = *centre;
        region.latitudeDelta = spanAround(latitude, centre->latitude);
        region.longitudeDelta = spanAround(longitude, centre->longitude);
    } else {
        region.centre = { (latitude.min + latitude.max) / 2, (longitude.min + longitude.max) / 2 };
        region.latitudeDelta = latitude.max - latitude.min;
        region.longitudeDelta = longitude.max - longitude.min;
    }
    if (region.longitudeDelta > 360) {
        region.longitudeDelta = 360;
        region.centre.longitude = (longitude.min + longitude.max) / 2;
    }
    if (region.latitudeDelta > 180) {
        region.latitudeDelta = 180;
        region.centre.latitude = (latitude.min + latitude.max) / 2;
    }
    // A single footprint, or several at one spot, gives zero spans; these become 0.05 here.
    region.latitudeDelta = std::max(region.latitudeDelta, kMinimumSpan);
    region.longitudeDelta = std::max(region.longitudeDelta, kMinimumSpan);
    return region;
}
