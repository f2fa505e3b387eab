/*
 * Tests MapView, the map widget. They cover the projection between coordinates and view points,
 * fitting regions and pins into a 302 by 108 view, drag and tap input, and callouts. They also
 * cover tile requests: through the tileRequested signal, through a MapTileFetcher and through a
 * MapTileCache. The last two tests feed in server-style bad coordinates and spans and check that
 * the map neither moves to them nor stalls. The fixture resizes the view before each test, so
 * every expected point and pixel below follows from that size unless a test resizes again.
 */
#include "platform/kit/MapView.h"

#include "platform/kit/MapTileCache.h"
#include "platform/kit/MapTileFetcher.h"
#include "tests/support/StallGuard.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Centre used by most tests; at the 302 by 108 fixture size a region around it puts this point at
// the view's middle, (151, 54).
constexpr MapCoordinate kBeijing { 39.9042, 116.4074 };
// Points at a local port, so any real fetch would fail rather than reach a server; tests hand
// tiles over through the cache or setTile instead.
const QString kTemplate = QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png");

// Builds a full 256 by 256 tile of one colour, so a grabbed pixel from anywhere inside a tile
// shows which tile was drawn.
QImage solid(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Remembers what it is asked for; the test hands the tiles over.
class FakeFetcher final : public MapTileFetcher
{
public:
    // Records each requested URL in order and keeps the cache it was given, so deliver can fill
    // exactly what was asked for.
    void fetchTile(const QString& url, MapTileCache& cache) override
    {
        asked.append(url);
        m_cache = &cache;
    }
    // Inserts every recorded URL, duplicates included, into the last cache passed to fetchTile;
    // calling it before any fetch would dereference a null cache.
    void deliver(const QColor& colour)
    {
        for (const QString& url : std::as_const(asked))
            m_cache->insert(url, solid(colour));
    }

    // Public so tests can compare the request order and count against the view's visible tiles.
    QStringList asked;

private:
    MapTileCache* m_cache = nullptr;
};

class MapViewTest : public ::testing::Test
{
protected:
    // 302 by 108 is wider than tall, so setRegion usually keeps the latitude span and widens the
    // longitude span; the expected centre (151, 54) is half of each side.
    void SetUp() override { m_map.resize(302, 108); }

    MapView m_map;
};

// project maps a coordinate into the unit square, with (0, 0) at (0.5, 0.5) and y shrinking
// northward; unproject must invert it to within 1e-9 degrees, including the southern and western
// cases.
TEST_F(MapViewTest, ProjectionRoundTrips)
{
    const MapCoordinate cases[] = { { 0, 0 }, kBeijing, { -33.86, 151.2 }, { 60, -150 } };
    for (const MapCoordinate& c : cases) {
        const MapCoordinate back = MapView::unproject(MapView::project(c));
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
    EXPECT_DOUBLE_EQ(MapView::project({ 0, 0 }).x(), 0.5);
    EXPECT_DOUBLE_EQ(MapView::project({ 0, 0 }).y(), 0.5);
    EXPECT_LT(MapView::project(kBeijing).y(), 0.5) << "north is up";
}

TEST_F(MapViewTest, ARegionIsShownWholeAroundItsCentre)
{
    struct Case
    {
        double latitudeDelta;
        double longitudeDelta;
    };
    // Cases mix square, tall and wide spans, so both branches are hit: a tall span like 0.5 by
    // 0.02 is fitted by latitude, and a wide one like 0.001 by 0.2 by longitude.
    const Case cases[] = { { 0.01, 0.01 }, { 0.5, 0.02 }, { 0.001, 0.2 }, { 2, 2 } };
    for (const Case& c : cases) {
        // A fresh spy each pass, so the count checks that this one setRegion emitted exactly one
        // change.
        QSignalSpy changed(&m_map, &MapView::regionChanged);
        m_map.setRegion({ kBeijing, c.latitudeDelta, c.longitudeDelta });
        const MapRegion shown = m_map.region();
        EXPECT_NEAR(shown.centre.latitude, kBeijing.latitude, 1e-9);
        EXPECT_NEAR(shown.centre.longitude, kBeijing.longitude, 1e-9);
        // Small tolerance because the shown spans come back through the projection and may round
        // just below what was asked.
        EXPECT_GE(shown.latitudeDelta, c.latitudeDelta * 0.999);
        EXPECT_GE(shown.longitudeDelta, c.longitudeDelta * 0.999);
        // One of the spans fits exactly; the other grows to the view's aspect.
        const bool latitudeFits
            = std::abs(shown.latitudeDelta - c.latitudeDelta) < c.latitudeDelta * 1e-3;
        const bool longitudeFits
            = std::abs(shown.longitudeDelta - c.longitudeDelta) < c.longitudeDelta * 1e-3;
        EXPECT_TRUE(latitudeFits || longitudeFits) << c.latitudeDelta << " x " << c.longitudeDelta;
        ASSERT_EQ(changed.count(), 1);
        // The signal's first argument is the animated flag, false for a plain setRegion.
        EXPECT_FALSE(changed.at(0).at(0).toBool());
    }
}

TEST_F(MapViewTest, ATinyRegionStopsAtTheClosestZoom)
{
    // 0.1 m x 0.1 m around a fix: the closest zoom, not an endless one.
    m_map.setRegion({ kBeijing, 0.000001, 0.000001 });
    // A span of 0.000001 degrees would need a zoom past kMaxZoom; the view clamps, so the shown
    // span stays wider than 0.0001 while the centre is kept.
    EXPECT_EQ(m_map.zoomLevel(), MapView::kMaxZoom);
    EXPECT_GT(m_map.region().longitudeDelta, 0.0001);
    EXPECT_NEAR(m_map.centre().latitude, kBeijing.latitude, 1e-9);
}

TEST_F(MapViewTest, PinsSitWhereTheirCoordinatesAre)
{
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    // With the region centred on kBeijing, its point must be the view's middle, half of 302 by
    // 108.
    const QPointF centre = m_map.pointForCoordinate(kBeijing);
    EXPECT_NEAR(centre.x(), 151, 1e-6);
    EXPECT_NEAR(centre.y(), 54, 1e-6);

    const MapCoordinate east { kBeijing.latitude, kBeijing.longitude + 0.002 };
    const MapCoordinate north { kBeijing.latitude + 0.002, kBeijing.longitude };
    EXPECT_GT(m_map.pointForCoordinate(east).x(), centre.x());
    // A move due east changes only x, since the projection's x depends on longitude alone.
    EXPECT_NEAR(m_map.pointForCoordinate(east).y(), centre.y(), 1e-6);
    EXPECT_LT(m_map.pointForCoordinate(north).y(), centre.y());

    // Any view point must survive the trip to a coordinate and back, here an off-centre point near
    // the bottom-left.
    const MapCoordinate back = m_map.coordinateForPoint(QPointF(40, 90));
    const QPointF again = m_map.pointForCoordinate(back);
    EXPECT_NEAR(again.x(), 40, 1e-6);
    EXPECT_NEAR(again.y(), 90, 1e-6);

    m_map.setPins({ { kBeijing, QStringLiteral("天安门"), QStringLiteral("东长安街") } });
    const QRectF pin = m_map.pinRect(0);
    EXPECT_NEAR(pin.center().x(), centre.x(), 1e-6);
    // The pin's rectangle is centred on the point horizontally and ends at it vertically, so the
    // marker's tip marks the place.
    EXPECT_NEAR(pin.bottom(), centre.y(), 1e-6) << "the pin's tip is on the spot";
}

TEST_F(MapViewTest, FittingPinsShowsEveryOneInsideTheMargin)
{
    const QList<MapPin> pins {
        { { 39.90, 116.40 }, QStringLiteral("甲"), {} },
        { { 39.95, 116.30 }, QStringLiteral("乙"), {} },
        { { 39.86, 116.47 }, QStringLiteral("丙"), {} },
    };
    m_map.setPins(pins);
    m_map.fitPins();
    // Inset of 23.9 rather than 24 leaves room for rounding while still requiring each pin to sit
    // about 24 points in from every edge.
    const QRectF inner = QRectF(m_map.rect()).adjusted(23.9, 23.9, -23.9, -23.9);
    for (const MapPin& pin : pins) {
        const QPointF p = m_map.pointForCoordinate(pin.coordinate);
        EXPECT_TRUE(inner.contains(p)) << p.x() << "," << p.y();
    }
    // Tight: the widest pair spans the usable width or height.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const MapPin& pin : pins) {
        const QPointF p = m_map.pointForCoordinate(pin.coordinate);
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    // The fit is tight when one of the two point spreads fills the inner rectangle to within half
    // a point; the other spread may be smaller because of the view's aspect.
    EXPECT_TRUE(std::abs((maxX - minX) - inner.width()) < 0.5
        || std::abs((maxY - minY) - inner.height()) < 0.5);
}

TEST_F(MapViewTest, ADragPansAndReportsAMoveThatWasNotAnimated)
{
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    // Shown so QTest mouse events reach the widget.
    m_map.show();
    QSignalSpy changed(&m_map, &MapView::regionChanged);
    const MapCoordinate before = m_map.centre();
    // A 50-point leftward drag in two moves plus release must give one regionChanged, not one per
    // move.
    QTest::mousePress(&m_map, Qt::LeftButton, {}, QPoint(150, 50));
    QTest::mouseMove(&m_map, QPoint(130, 50));
    QTest::mouseMove(&m_map, QPoint(100, 50));
    QTest::mouseRelease(&m_map, Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_GT(m_map.centre().longitude, before.longitude) << "dragging left shows what lies east";
    EXPECT_NEAR(m_map.centre().latitude, before.latitude, 1e-9);

    // setCentre with true is the animated path, so the second emission carries true.
    m_map.setCentre(kBeijing, true);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());
}

TEST_F(MapViewTest, TappingAPinOpensItsCalloutWhoseButtonReportsThePin)
{
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    m_map.setPins({ { kBeijing, QStringLiteral("天安门"), QStringLiteral("东长安街") },
        { { kBeijing.latitude, kBeijing.longitude + 0.003 }, QStringLiteral("王府井"), {} } });
    // Resized to 200 high and the region set again so it is refitted for the new size and there is
    // room for a callout; both pins fit in a 0.01 span.
    m_map.resize(302, 200);
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    m_map.show();
    QSignalSpy tapped(&m_map, &MapView::calloutAccessoryTapped);
    // Clicks the middle of the second pin's rectangle, which selects index 1 and opens its
    // callout.
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, m_map.pinRect(1).center().toPoint());
    EXPECT_EQ(m_map.selectedPin(), 1);
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, m_map.calloutButtonRect().center().toPoint());
    ASSERT_EQ(tapped.count(), 1);
    EXPECT_EQ(tapped.at(0).at(0).toInt(), 1);
    // The bottom-left corner is far from both pins, which sit on the centre line.
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, QPoint(5, 195));
    EXPECT_EQ(m_map.selectedPin(), -1) << "a tap beside the pins closes the callout";

    // In mini mode selection is refused and the widget lets mouse events through, so the map
    // cannot be tapped at all.
    m_map.setMiniMode(true);
    m_map.selectPin(0);
    EXPECT_EQ(m_map.selectedPin(), -1) << "no callouts in the mini map";
    EXPECT_TRUE(m_map.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MapViewTest, APinWithoutDisclosureHasACalloutThatLeadsNowhere)
{
    m_map.resize(302, 200);
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    MapPin pin { kBeijing, QStringLiteral("天安门"), QStringLiteral("东长安街") };
    // With disclosure off the callout has no button, so calloutButtonRect is empty and no tap can
    // emit calloutAccessoryTapped.
    pin.disclosure = false;
    m_map.setPins({ pin });
    m_map.show();
    QSignalSpy tapped(&m_map, &MapView::calloutAccessoryTapped);
    m_map.selectPin(0);
    EXPECT_TRUE(m_map.calloutButtonRect().isEmpty());
    // Where a button would sit, a tap closes the callout as any tap beside the pin does.
    const QPoint pinTip = m_map.pinRect(0).center().toPoint();
    // 60 right and 50 up from the pin's centre is inside the callout area where a button would be.
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, pinTip + QPoint(60, -50));
    EXPECT_EQ(tapped.count(), 0);
}

TEST_F(MapViewTest, ACalloutStaysInsideASmallMap)
{
    // 108 points high: no room above a pin in the middle, so the callout opens below it.
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    // A long title makes the callout wide, which also tests that it is kept inside the 302-point
    // width.
    m_map.setPins(
        { { kBeijing, QStringLiteral("一个名字很长很长很长的地方"), QStringLiteral("某某路") } });
    m_map.selectPin(0);
    const QRectF button = m_map.calloutButtonRect();
    EXPECT_TRUE(QRectF(m_map.rect()).contains(button));
    // Opening below is shown by the button's top lying under the pin's bottom edge.
    EXPECT_GT(button.top(), m_map.pinRect(0).bottom());
}

TEST_F(MapViewTest, TilesAreAskedForOnlyWithATileUrl)
{
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    // tileRequested carries (z, x, y, url); tiles are requested while painting, hence the grabs.
    QSignalSpy asked(&m_map, &MapView::tileRequested);
    (void)m_map.grab();
    EXPECT_EQ(asked.count(), 0);

    m_map.setTileUrlTemplate(QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png"));
    (void)m_map.grab();
    ASSERT_GT(asked.count(), 0);
    // Requested tiles are at the view's current zoom level.
    const int z = asked.at(0).at(0).toInt();
    EXPECT_EQ(z, m_map.zoomLevel());
    // The URL is the template with {z}, {x} and {y} filled in from the same signal's arguments.
    EXPECT_EQ(asked.at(0).at(3).toString(),
        QStringLiteral("http://127.0.0.1:1/tiles/%1/%2/%3.png")
            .arg(z)
            .arg(asked.at(0).at(1).toInt())
            .arg(asked.at(0).at(2).toInt()));
    const int first = asked.count();
    (void)m_map.grab();
    // A tile already requested and not yet supplied is not requested again on the next paint.
    EXPECT_EQ(asked.count(), first) << "a tile is asked for once";

    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Supplies every requested tile in red, so the whole view is covered; pixel (5, 5) near a
    // corner then shows red.
    for (const QList<QVariant>& args : asked)
        m_map.setTile(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), red);
    const QImage shot = m_map.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::red));
}

TEST_F(MapViewTest, NewViewsTakeTheAppsTilesAndAskForEachOnce)
{
    FakeFetcher fetcher;
    // Sets the template and fetcher that later-built views take, so it has to run before map is
    // constructed.
    MapView::setDefaultTiles(kTemplate, &fetcher);
    MapView map;
    map.resize(320, 436);
    EXPECT_EQ(map.tileUrlTemplate(), kTemplate);
    map.setRegion({ kBeijing, 0.05, 0.05 });
    (void)map.grab();
    QStringList visible;
    // Builds the expected URLs in the order visibleTiles gives them, which must match the
    // fetcher's request order exactly.
    for (const MapTileSlot& slot : map.visibleTiles())
        visible.append(map.tileUrl(slot.tile.z, slot.tile.x, slot.tile.y));
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_EQ(fetcher.asked, visible);
    // Nothing has been delivered yet, so the visible tiles count as still loading.
    EXPECT_FALSE(map.visibleTilesLoaded());
    (void)map.grab();
    EXPECT_EQ(fetcher.asked.size(), visible.size()) << "asked once while it loads";

    // A tile that failed is asked for again the next time it is drawn; the others wait.
    MapTileCache::shared().reportFailure(visible.first());
    (void)map.grab();
    // After a failure is reported for the first tile, only that one is requested again: one extra
    // request, and it is the last.
    ASSERT_EQ(fetcher.asked.size(), visible.size() + 1);
    EXPECT_EQ(fetcher.asked.last(), visible.first());

    // Fills the shared cache for every asked URL; after that the view counts as loaded and both
    // corners of the 320 by 436 view show the delivered colour.
    fetcher.deliver(QColor(90, 160, 210));
    EXPECT_TRUE(map.visibleTilesLoaded());
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(90, 160, 210));
    EXPECT_EQ(QColor(shot.pixel(316, 300)), QColor(90, 160, 210));
    const int asked = int(fetcher.asked.size());
    (void)map.grab();
    // Tiles found in the cache produce no new fetch requests.
    EXPECT_EQ(fetcher.asked.size(), asked) << "what is in the cache is not asked for";
}

TEST_F(MapViewTest, ACoarserTileStandsInWhileATileLoads)
{
    // A private cache keeps this test independent of the shared cache the previous test filled.
    MapTileCache cache;
    m_map.setTileCache(&cache);
    m_map.setTileUrlTemplate(kTemplate);
    m_map.setRegion({ kBeijing, 0.01, 0.01 });
    const MapTileAddress tile = MapTileAddress::containing(m_map.centre(), m_map.zoomLevel());
    // Two parents up is zoom z - 2, where one tile covers a 4 by 4 block of tiles at zoom z.
    const MapTileAddress coarser = tile.parent().parent();
    QImage quarters = solid(Qt::white);
    // The coarser tile holds the wanted one in one of its sixteenths: only that part is blue.
    const int part = 256 / 4;
    // Offset of the wanted tile inside its 4 by 4 block: for tile.x 13 and coarser.x 3, column 1,
    // so pixels 64 to 127 are painted blue.
    const int column = tile.x - coarser.x * 4;
    const int row = tile.y - coarser.y * 4;
    for (int y = row * part; y < (row + 1) * part; ++y)
        for (int x = column * part; x < (column + 1) * part; ++x)
            quarters.setPixel(x, y, QColor(Qt::blue).rgb());
    // Only the coarse tile is cached; the wanted tile is missing, so a blue middle pixel shows
    // that the view scaled up the matching part of the parent.
    cache.insert(m_map.tileUrl(coarser.z, coarser.x, coarser.y), quarters);

    const QImage shot = m_map.grab().toImage();
    const QPoint middle(m_map.width() / 2, m_map.height() / 2);
    EXPECT_EQ(QColor(shot.pixel(middle)), QColor(Qt::blue));
    EXPECT_FALSE(m_map.visibleTilesLoaded()) << "the tile itself is still to come";
}

// What a server may send as a place: far outside the world, not a number at all, the
// integer extremes a reply's numbers turn into.
constexpr double kHuge = 1e308;
// Constants built from numeric_limits, so each case gets a true infinity and a quiet NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The value -2^63 written as a double.
constexpr double kInt64Min = -9223372036854775808.0;

// True only inside ±90 latitude and ±180 longitude; any NaN comparison is false, so a NaN
// coordinate never counts as in the world.
bool isWorldCoordinate(const MapCoordinate& c)
{
    return std::abs(c.latitude) <= 90 && std::abs(c.longitude) <= 180;
}

TEST_F(MapViewTest, NoPlaceOrSpanAServerSendsStallsOrMovesTheMap)
{
    const struct
    {
        const char* name;
        MapRegion region;
        // Refused cases have an unusable centre or spans and leave the map unchanged; the others
        // have a valid centre, so the view keeps it and bounds the spans.
        bool refused; // the map stays where it was
    } cases[] = {
        { "centre far outside the world", { { kHuge, kHuge }, 0.05, 0.05 }, true },
        { "centre at the integer extremes", { { kInt64Min, kInt64Min }, 1, 1 }, true },
        { "longitude beyond 180", { { 0, 180.5 }, 1, 1 }, true },
        { "latitude beyond 90", { { -90.5, 0 }, 1, 1 }, true },
        { "centre not a number", { { kNaN, 116 }, 1, 1 }, true },
        { "centre infinite", { { 39, -kInf }, 1, 1 }, true },
        { "spans not numbers", { kBeijing, kNaN, kNaN }, true },
        { "spans far beyond the world", { kBeijing, kHuge, kHuge }, false },
        { "spans infinite", { kBeijing, kInf, -kInf }, false },
        { "spans at the integer extremes", { kBeijing, kInt64Min, kInt64Min }, false },
        { "spans of nothing", { kBeijing, 0, 0 }, false },
        { "the world's very corner", { { 90, -180 }, 360, 180 }, false },
    };
    m_map.setTileUrlTemplate(kTemplate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same known region, so a refused case can be checked against
        // it.
        const MapCoordinate home { 31.23, 121.47 };
        m_map.setRegion({ home, 0.05, 0.05 });
        m_map.setRegion(c.region);
        const MapCoordinate centre = m_map.centre();
        EXPECT_TRUE(isWorldCoordinate(centre)) << centre.latitude << "," << centre.longitude;
        if (c.refused) {
            EXPECT_NEAR(centre.latitude, home.latitude, 1e-9);
            EXPECT_NEAR(centre.longitude, home.longitude, 1e-9);
        }
        EXPECT_TRUE(std::isfinite(m_map.scale()));
        // The scale must stay finite and never fall below the view's width, even for infinite or
        // zero spans.
        EXPECT_GE(m_map.scale(), m_map.width());
        // Bounds how many tiles one paint may visit, whatever the spans.
        EXPECT_LE(m_map.visibleTiles().size(), 64);
        // The grab runs while a StallGuard named for the case is in scope.
        const StallGuard guard(c.name);
        (void)m_map.grab();
    }

    const MapCoordinate before = m_map.centre();
    // setCentre must refuse the same bad values setRegion does, so the centre is unchanged.
    m_map.setCentre({ kHuge, -kHuge });
    m_map.setCentre({ kNaN, 0 });
    EXPECT_EQ(m_map.centre(), before) << "a centre outside the world is refused";
}

TEST_F(MapViewTest, PinsOutsideTheWorldAreNeitherDrawnNorFitted)
{
    const MapCoordinate shanghai { 31.23, 121.47 };
    m_map.setTileUrlTemplate(kTemplate);
    // Four of the five pins are outside the world (huge, -2^63, NaN, infinite); only index 3 is a
    // real place.
    m_map.setPins({ { { kHuge, kHuge }, QStringLiteral("远方"), {} },
        { { kInt64Min, kInt64Min }, QStringLiteral("负极"), {} },
        { { kNaN, kNaN }, QStringLiteral("无处"), {} }, { shanghai, QStringLiteral("上海"), {} },
        { { 0, kInf }, QStringLiteral("天边"), {} } });
    // A user location outside the world is dropped, leaving userLocation() empty.
    m_map.setUserLocation(MapCoordinate { kHuge, 0 });
    EXPECT_FALSE(m_map.userLocation()) << "a position outside the world is no position";
    // Only the valid pin is fitted, so the map centres on it.
    m_map.fitPins();
    EXPECT_NEAR(m_map.centre().latitude, shanghai.latitude, 1e-6);
    EXPECT_NEAR(m_map.centre().longitude, shanghai.longitude, 1e-6);
    EXPECT_EQ(m_map.pins().size(), 5) << "the list stays as given, so indexes keep their meaning";
    // Invalid pins have empty rectangles and cannot be selected, which resets the selection to -1.
    for (int i : { 0, 1, 2, 4 }) {
        EXPECT_TRUE(m_map.pinRect(i).isEmpty()) << i;
        m_map.selectPin(i);
        EXPECT_EQ(m_map.selectedPin(), -1) << i;
    }
    EXPECT_TRUE(QRectF(m_map.rect()).contains(m_map.pinRect(3)));
    m_map.selectPin(3);
    const StallGuard guard("drawing pins outside the world");
    (void)m_map.grab();
    // The valid pin's selection survives a paint that also walks the invalid pins.
    EXPECT_EQ(m_map.selectedPin(), 3);

    // Only such pins: nothing to fit, the map stays.
    m_map.setPins({ { { kNaN, 0 }, {}, {} } });
    // With no valid pin there is nothing to fit, and fitPins leaves the centre where it was.
    m_map.fitPins();
    EXPECT_NEAR(m_map.centre().latitude, shanghai.latitude, 1e-6);
}

} // namespace
