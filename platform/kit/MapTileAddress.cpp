/*
 * Maps coordinates onto the Web Mercator plane, where the world is a 1 x 1 square, and back, and
 * addresses XYZ tiles on that plane with 2^z tiles to a side. Tile addresses, tile corners and
 * coverings are all computed from plane points, with column numbers wrapped around the world and
 * rows clamped to it.
 */
#include "platform/kit/MapTileAddress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxLatitude = 85.05112878;

} // namespace

QPointF mapWorldPoint(const MapCoordinate& coordinate)
{
    // Clamping to the plane's edge keeps tan and 1/cos finite near the poles. Example: (0, 0)
    // gives x = 180/360 = 0.5 and y = (1 - log(0 + 1)/pi)/2 = 0.5, the centre of the plane.
    const double lat = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    return { (coordinate.longitude + 180.0) / 360.0,
        (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 };
}

MapCoordinate mapCoordinateAt(const QPointF& world)
{
    // The inverse of mapWorldPoint: y = 0.5 gives n = 0 and latitude 0; x beyond 0..1 gives a
    // longitude beyond 180 on either side.
    const double n = M_PI - 2.0 * M_PI * world.y();
    return { 180.0 / M_PI * std::atan(std::sinh(n)), world.x() * 360.0 - 180.0 };
}

MapTileAddress MapTileAddress::containing(const MapCoordinate& coordinate, int z)
{
    // The zoom is clamped so that 1 << z stays within 0..19. Example: (0, 0) at z = 1 has count 2
    // and world point (0.5, 0.5), so x = 1 and y = 1.
    z = std::clamp(z, 0, kMaxZoom);
    const int count = 1 << z;
    const QPointF world = mapWorldPoint(coordinate);
    const int x = int(std::floor(world.x() * count));
    const int y = int(std::floor(world.y() * count));
    // 180° E is the west edge of column 0 again.
    return { z, ((x % count) + count) % count, std::clamp(y, 0, count - 1) };
}

MapCoordinate MapTileAddress::northWest() const
{
    const double count = double(1 << z);
    return mapCoordinateAt({ x / count, y / count });
}

QRectF MapTileAddress::worldRect() const
{
    const double side = 1.0 / double(1 << z);
    return { x * side, y * side, side, side };
}

MapTileAddress MapTileAddress::parent() const
{
    // Integer halving: tiles 2 and 3 of a row both have parent 1.
    if (z == 0)
        return *this;
    return { z - 1, x / 2, y / 2 };
}

bool MapTileAddress::isValid() const
{
    if (z < 0 || z > kMaxZoom)
        return false;
    const int count = 1 << z;
    return x >= 0 && x < count && y >= 0 && y < count;
}

QList<MapTileSlot> mapTilesCovering(const QRectF& world, int z)
{
    // Columns keep their unwrapped position in the slot's rect and are wrapped only in the
    // address. Example: z = 1 and a rectangle from x = -0.25 to 0.25 give first column -1 and two
    // columns, addressed as 1 and 0 and placed at x = -0.5 and 0.
    z = std::clamp(z, 0, MapTileAddress::kMaxZoom);
    const int count = 1 << z;
    const double side = 1.0 / count;
    // Counted as doubles first: a rectangle of huge numbers, or none, has no int columns.
    const double firstColumn = std::floor(world.left() / side);
    const double columns = std::ceil(world.right() / side) - firstColumn;
    const double firstRow = std::max(0.0, std::floor(world.top() / side));
    const double rows = std::min(double(count), std::ceil(world.bottom() / side)) - firstRow;
    // A NaN fails every comparison, so the negated test turns it away together with inverted or
    // oversized rectangles.
    if (!(std::abs(firstColumn) < double(1 << 30) && columns >= 0 && rows >= 0
            && columns * rows <= kMaxCoveringTiles))
        return {};
    const int firstX = int(firstColumn);
    const int lastX = firstX + int(columns) - 1;
    const int firstY = int(firstRow);
    const int lastY = firstY + int(rows) - 1;
    QList<MapTileSlot> covering;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const int wrapped = ((x % count) + count) % count;
            covering.append({ { z, wrapped, y }, QRectF(x * side, y * side, side, side) });
        }
    }
    return covering;
}
