// The demo world's map tiles: the route, the drawing and the description it is drawn from.
#include "tools/demoserver/DemoTiles.h"

#include "tools/demoserver/DemoMapWorld.h"
#include "tools/demoserver/DemoSeedData.h"
#include "tools/demoserver/DemoTilePainter.h"

#include <QImage>
#include <QLineF>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// XYZ tile of a coordinate, as a map view asks for it.
QPoint tileOf(double latitude, double longitude, int z)
{
    // Degrees to radians for the Mercator row formula; the column needs only longitude, since each
    // tile column is an equal slice of longitude.
    const double lat = latitude * M_PI / 180;
    // n tiles per side at zoom z: 1 at zoom 0 and 524288 at zoom 19. At zoom 1, Beijing's 39.9087,
    // 116.3975 gives column int(296.3975 / 360 × 2) = 1 and row int((1 − ln(tan + sec) / π) / 2 ×
    // 2) = int(0.758) = 0.
    const double n = double(1 << z);
    return QPoint(int((longitude + 180) / 360 * n),
        int((1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2 * n));
}

// Metres from `point` to the polyline, both on the Mercator plane, near `latitude`.
double metresToLine(const QPointF& point, const QList<QPointF>& line, double latitude)
{
    // Starts far above any distance a check accepts, so a line of fewer than two points, having no
    // segment, gives a huge distance and fails instead of passing.
    double best = 1e9;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF d = line[i] - a;
        const double length2 = QPointF::dotProduct(d, d);
        // t is where the point's projection falls along the segment, clamped to its ends, and a
        // zero-length segment uses its start. For point (0.5, 1) and segment (0, 0)–(1, 0), t is
        // 0.5 and the distance 1; for point (2, 0), t clamps to 1 and the distance is 1.
        const double t
            = length2 > 0 ? std::clamp(QPointF::dotProduct(point - a, d) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(point, a + d * t).length());
    }
    // Scales the plane distance as if one plane unit were 40075016.686 m, then by cos(latitude)
    // because Mercator stretches lengths by 1 / cos(latitude), so the metres hold only near
    // `latitude`.
    return best * 40075016.686 * std::cos(latitude * M_PI / 180);
}

// Projects a coordinate by parsing a one-place description and taking its single point, so a place
// is measured on the same plane as the roads.
QPointF plane(double latitude, double longitude)
{
    return DemoMapWorld::parse(QStringLiteral("place p : %1,%2").arg(latitude).arg(longitude))
        .features()
        .first()
        .points.first();
}

// Counts pixels whose grey level is under 90 of 255; the tests read these as names drawn on the
// tile.
int darkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 90 ? 1 : 0;
    return dark;
}

TEST(DemoTiles, ServesPngTilesOfTheStandardScheme)
{
    DemoTiles tiles;
    const QPoint beijing = tileOf(39.9087, 116.3975, 14);
    const QString path = QStringLiteral("/tiles/14/%1/%2.png").arg(beijing.x()).arg(beijing.y());
    const DemoReply first = tiles.serve(path);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.contentType, "image/png");
    EXPECT_EQ(QImage::fromData(first.body, "PNG").size(), QSize(256, 256));
    // A second request for the same tile must give the same bytes while drawnCount stays at 1, so
    // the repeat is not drawn again.
    const DemoReply again = tiles.serve(path);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(tiles.drawnCount(), 1) << "a tile is drawn once";
    // The ends of the accepted range: the single tile of zoom 0, and the last column and row of
    // zoom 19, which is 2^19 − 1.
    EXPECT_EQ(tiles.serve(QStringLiteral("/tiles/0/0/0.png")).status, 200);
    EXPECT_EQ(tiles.serve(QStringLiteral("/tiles/19/524287/524287.png")).status, 200);

    // Each must give 404 with a body containing "error": zoom 20 is past 19, x or y of 4 is past
    // index 3 at zoom 2, then a negative or non-numeric zoom, another extension, a missing part, a
    // path climbing out of the tile tree, and 1234567 far past index 1 at zoom 1.
    for (const char* bad : { "/tiles/20/0/0.png", "/tiles/2/4/0.png", "/tiles/2/0/4.png",
             "/tiles/-1/0/0.png", "/tiles/a/0/0.png", "/tiles/1/0/0.jpg", "/tiles/1/0",
             "/tiles/1/0/0.png/../../demo.sqlite", "/tiles/1/0/1234567.png" }) {
        const DemoReply refused = tiles.serve(QString::fromLatin1(bad));
        EXPECT_EQ(refused.status, 404) << bad;
        EXPECT_TRUE(refused.body.contains("error")) << bad;
    }
}

TEST(DemoTiles, EverySeededPlaceStandsOnItsStreet)
{
    // Every seeded place is checked, so a new place needs its street on the map as a street or
    // avenue, and within 60 m of that street.
    for (int i = 0; i < DemoSeedData::kPlaceCount; ++i) {
        const DemoSeedData::Place& place = DemoSeedData::kPlaces[i];
        const QString street = QString::fromUtf8(place.street);
        const DemoMapWorld::Feature* road = nullptr;
        // A place's name may also be written on the map: the road is what is looked for.
        for (const DemoMapWorld::Feature& feature : DemoMapWorld::world().features()) {
            if (feature.name == street
                && (feature.kind == DemoMapWorld::Kind::Street
                    || feature.kind == DemoMapWorld::Kind::Avenue))
                road = &feature;
        }
        ASSERT_TRUE(road) << place.street << " is not on the map as a road";
        // The place and the road are compared on the plane, then turned into metres at the place's
        // own latitude.
        EXPECT_LT(
            metresToLine(plane(place.latitude, place.longitude), road->points, place.latitude), 60)
            << place.street;
    }
}

TEST(DemoTiles, TilesAroundAPlaceShowStreetsWaterAndNames)
{
    struct Case
    {
        const char* name;
        double latitude;
        double longitude;
        int z;
        QColor mustHold; // a colour the drawing uses there
    };
    // Each case holds only if the painter uses that colour somewhere in the tiles around the
    // place, so it checks that the feature is drawn there.
    const Case cases[] = {
        { "Wangfujing's street", 39.9139, 116.4109, 16, QColor(255, 255, 255) },
        { "the ring roads seen from afar", 39.9087, 116.3975, 12, QColor(246, 197, 110) },
        { "the river by the Bund", 31.2400, 121.4900, 15, QColor(166, 207, 230) },
        { "the park of People's Square", 31.2315, 121.4735, 15, QColor(200, 227, 176) },
    };
    for (const Case& c : cases) {
        const QPoint centre = tileOf(c.latitude, c.longitude, c.z);
        QSet<QRgb> colours;
        int dark = 0;
        // Paints the 3 × 3 block around the centre tile, so a feature or name lying across a tile
        // edge still counts.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QImage tile = DemoTilePainter::paint(
                    DemoMapWorld::world(), c.z, centre.x() + dx, centre.y() + dy);
                dark += darkPixels(tile);
                // Alpha is masked off with 0xffffff so colours compare by RGB alone, as mustHold
                // is compared below.
                for (int y = 0; y < tile.height(); ++y)
                    for (int x = 0; x < tile.width(); ++x)
                        colours.insert(tile.pixel(x, y) & 0xffffff);
            }
        }
        EXPECT_TRUE(colours.contains(c.mustHold.rgb() & 0xffffff)) << c.name;
        // More than 40 dark pixels over the nine tiles is taken as names being written.
        EXPECT_GT(dark, 40) << c.name << ": names are written";
    }

    // Far from both districts the land is plain.
    const QImage sea = DemoTilePainter::paint(DemoMapWorld::world(), 12, 100, 100);
    EXPECT_EQ(darkPixels(sea), 0);
    // With no dark pixel and equal opposite corners, the tile is taken as plain land alone.
    EXPECT_EQ(sea.pixel(0, 0), sea.pixel(255, 255));
}

TEST(DemoTiles, TheDescriptionReadsKindsNamesWidthsAndSkipsWhatItCannotRead)
{
    // Seven lines give three features: the comment, the lake, the street whose coordinates are
    // letters and the street with no colon are not among them, while the place keeps its one
    // readable pair and its trailing word is not read as a point.
    const DemoMapWorld world
        = DemoMapWorld::parse(QStringLiteral("# a comment : 1,2\n"
                                             "river 江 300 : 31.0,121.0 31.1,121.1\n"
                                             "water - : 31.0,121.0 31.0,121.1 31.1,121.1\n"
                                             "lake 湖 : 31.0,121.0\n"
                                             "street 路 : a,b\n"
                                             "street 没有坐标\n"
                                             "place 地方 : 39.9,116.4 oops\n"));
    ASSERT_EQ(world.features().size(), 3);
    EXPECT_EQ(world.features()[0].kind, DemoMapWorld::Kind::River);
    EXPECT_EQ(world.features()[0].widthMetres, 300);
    EXPECT_EQ(world.features()[0].points.size(), 2);
    // A name written as "-" reads as no name.
    EXPECT_TRUE(world.features()[1].name.isEmpty());
    EXPECT_EQ(world.features()[2].name, QStringLiteral("地方"));
    EXPECT_EQ(world.features()[2].points.size(), 1);
    // The river's bounds have height because its two points differ in latitude.
    EXPECT_LT(world.features()[0].bounds.top(), world.features()[0].bounds.bottom());
}

} // namespace
