#pragma once

#include "platform/kit/MapCoordinate.h"

#include <QList>
#include <QPointF>
#include <QRectF>

/// A coordinate's point on the Web Mercator plane (the whole world is 1 x 1, x east
/// from 180° W, y south from about 85.05° N; latitudes beyond it fall on its edge).
[[nodiscard]] QPointF mapWorldPoint(const MapCoordinate& coordinate);
/// The coordinate at a point of that plane.
[[nodiscard]] MapCoordinate mapCoordinateAt(const QPointF& world);

// A tile of the standard XYZ scheme over the Web Mercator plane: at zoom z the world
// is 2^z x 2^z tiles, x counted east from 180° W, y south from about 85.05° N.
struct MapTileAddress
{
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const MapTileAddress&, const MapTileAddress&) = default;

    static constexpr int kMaxZoom = 19;

    /// The tile that holds `coordinate` at zoom `z` (latitudes beyond the plane's
    /// edge fall in its first or last row).
    [[nodiscard]] static MapTileAddress containing(const MapCoordinate& coordinate, int z);
    /// The tile's north-west corner.
    [[nodiscard]] MapCoordinate northWest() const;
    /// The tile's square on the Mercator plane (the whole world is 1 x 1).
    [[nodiscard]] QRectF worldRect() const;
    /// The tile one zoom level out that holds this one, or this one at zoom 0.
    [[nodiscard]] MapTileAddress parent() const;
    [[nodiscard]] bool isValid() const;
};

// A tile as a view places it: `tile` is the address to fetch (x wrapped into the
// world), `world` where it stands on the plane (x may lie beyond the date line).
struct MapTileSlot
{
    MapTileAddress tile;
    QRectF world;
};

/// A view of a phone's screen needs a few dozen tiles at most.
inline constexpr int kMaxCoveringTiles = 1024;

/// The tiles of zoom `z` that cover `world` (a rectangle of the Mercator plane),
/// row by row; rows beyond the poles are left out, columns repeat around the world.
/// A rectangle that would take more than kMaxCoveringTiles (or is not made of
/// numbers) is covered by none.
[[nodiscard]] QList<MapTileSlot> mapTilesCovering(const QRectF& world, int z);
