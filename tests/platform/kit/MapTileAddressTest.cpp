/*
 * Tests MapTileAddress, a zoom, column and row triple addressing a square tile, and
 * mapTilesCovering, which lists the tiles behind a view rectangle given in world units from 0 to
 * 1. The cases pin the mapping from latitude and longitude to a tile, tile corners, world squares
 * and parents, the rules for invalid addresses, and the edge, wrap and size limits of covering.
 */
#include "platform/kit/MapTileAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(MapTileAddress, TheTileHoldingACoordinate)
{
    const struct
    {
        const char* name;
        MapCoordinate coordinate;
        int z;
        MapTileAddress want;
    } cases[] = {
        { "zoom 0 is one tile", { 0, 0 }, 0, { 0, 0, 0 } },
        { "the origin starts the south-east quarter", { 0, 0 }, 1, { 1, 1, 1 } },
        { "Beijing, city", { 39.9042, 116.4074 }, 10, { 10, 843, 388 } },
        { "Beijing, streets", { 39.9042, 116.4074 }, 15, { 15, 26979, 12416 } },
        { "Shanghai", { 31.2304, 121.4737 }, 12, { 12, 3430, 1673 } },
        { "south of the equator", { -33.8568, 151.2153 }, 14, { 14, 15073, 9831 } },
        { "just west of the meridian", { 51.4779, -0.0015 }, 16, { 16, 32767, 21801 } },
        { "the closest zoom", { 40.7128, -74.0060 }, 19, { 19, 154364, 197122 } },
        { "180 degrees east is column 0 again", { 0, 180 }, 3, { 3, 0, 4 } },
        { "beyond the plane's north edge: the first row", { 89.9, 10 }, 4, { 4, 8, 0 } },
        { "beyond its south edge: the last row", { -89.9, 10 }, 4, { 4, 8, 15 } },
        { "zoom past the closest is the closest", { 0, 0 }, 25, { 19, 1 << 18, 1 << 18 } },
    };
    for (const auto& c : cases) {
        // Every case must also give a valid address, including those clamped at the poles or at
        // the zoom limit.
        const MapTileAddress tile = MapTileAddress::containing(c.coordinate, c.z);
        EXPECT_EQ(tile, c.want) << c.name << ": got " << tile.z << "/" << tile.x << "/" << tile.y;
        EXPECT_TRUE(tile.isValid()) << c.name;
    }
}

TEST(MapTileAddress, CornersSquaresAndParents)
{
    const MapTileAddress beijing { 10, 843, 388 };
    const MapCoordinate corner = beijing.northWest();
    // The corner is the tile's own: its tile is this one, and the coordinate lies south-east of it.
    EXPECT_EQ(MapTileAddress::containing({ corner.latitude - 1e-9, corner.longitude + 1e-9 }, 10),
        beijing);
    EXPECT_GT(corner.latitude, 39.9042);
    EXPECT_LT(corner.longitude, 116.4074);
    const MapCoordinate middle = MapTileAddress { 1, 1, 1 }.northWest();
    EXPECT_NEAR(middle.latitude, 0, 1e-9);
    EXPECT_NEAR(middle.longitude, 0, 1e-9);
    const MapCoordinate top = MapTileAddress { 0, 0, 0 }.northWest();
    // The north edge of the single zoom-0 tile is about 85.0511 degrees, the latitude where the
    // square world plane ends.
    EXPECT_NEAR(top.latitude, 85.0511287798, 1e-6);

    const QRectF square = beijing.worldRect();
    // At zoom 10 a tile spans 1/1024 of the world, and its left and top edges are its column and
    // row over 1024.
    EXPECT_DOUBLE_EQ(square.width(), 1.0 / 1024);
    EXPECT_DOUBLE_EQ(square.left(), 843.0 / 1024);
    EXPECT_DOUBLE_EQ(square.top(), 388.0 / 1024);

    // A parent halves the column and row and rounds down, 843/2 → 421 and 388/2 → 194, one zoom
    // out; zoom 0 is its own parent.
    EXPECT_EQ(beijing.parent(), (MapTileAddress { 9, 421, 194 }));
    EXPECT_EQ((MapTileAddress { 0, 0, 0 }).parent(), (MapTileAddress { 0, 0, 0 }));

    // Invalid: a column past 2^2 - 1 at zoom 2, a negative row, a zoom past 19, and a negative
    // zoom.
    for (const MapTileAddress bad : { MapTileAddress { 2, 4, 0 }, MapTileAddress { 2, 0, -1 },
             MapTileAddress { 20, 0, 0 }, MapTileAddress { -1, 0, 0 } })
        EXPECT_FALSE(bad.isValid()) << bad.z << "/" << bad.x << "/" << bad.y;
}

TEST(MapTileAddress, TilesCoveringAView)
{
    const struct
    {
        const char* name;
        QRectF world;
        int z;
        QList<MapTileAddress> want;
    } cases[] = {
        { "inside one tile", QRectF(0.30, 0.30, 0.05, 0.05), 2, { { 2, 1, 1 } } },
        { "a view on a tile's edges takes no neighbour", QRectF(0.25, 0.25, 0.25, 0.25), 2,
            { { 2, 1, 1 } } },
        { "four around a corner, row by row", QRectF(0.45, 0.45, 0.1, 0.1), 2,
            { { 2, 1, 1 }, { 2, 2, 1 }, { 2, 1, 2 }, { 2, 2, 2 } } },
        { "across the date line the columns wrap", QRectF(-0.1, 0.4, 0.2, 0.1), 2,
            { { 2, 3, 1 }, { 2, 0, 1 } } },
        { "rows beyond the poles are left out", QRectF(0.3, -0.2, 0.1, 0.3), 2, { { 2, 1, 0 } } },
        // A rectangle no view shows: none, rather than a loop over millions or a wrapped int.
        { "far beyond the world", QRectF(1e300, 0.4, 1e-6, 1e-6), 19, {} },
        { "wider than the world at the closest zoom", QRectF(-1e300, 0, 2e300, 1), 19, {} },
        { "the whole world at the closest zoom", QRectF(0, 0, 1, 1), 19, {} },
        { "not numbers", QRectF(qQNaN(), qQNaN(), 1, 1), 3, {} },
    };
    for (const auto& c : cases) {
        QList<MapTileAddress> got;
        for (const MapTileSlot& slot : mapTilesCovering(c.world, c.z)) {
            got.append(slot.tile);
            // Where the tile stands may lie beyond the date line; its address never does.
            EXPECT_DOUBLE_EQ(slot.world.width(), 1.0 / (1 << c.z)) << c.name;
            EXPECT_TRUE(slot.world.intersects(c.world)) << c.name;
        }
        EXPECT_EQ(got, c.want) << c.name;
    }
    const QList<MapTileSlot> wrapped = mapTilesCovering(QRectF(-0.1, 0.4, 0.2, 0.1), 2);
    ASSERT_EQ(wrapped.size(), 2);
    // The wrapped tile keeps the square where it is drawn, at -0.25, while its address is column
    // 3.
    EXPECT_DOUBLE_EQ(wrapped.first().world.left(), -0.25) << "drawn west of column 0";
}

} // namespace
