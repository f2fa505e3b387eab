/*
 * Tests of the footprints map. A fake server route answers each user's footprints request with the
 * fixture's reply object, or with a 500 when fail is set. showMap builds a fresh navigation stack
 * in the window, pushes a FootprintsViewController and waits until its model stops loading. The
 * tests then check the request's paging, the pins and the selected pin, the region the map is
 * asked to show, the member's own location, fetched tiles, and replies with coordinates outside
 * the world. The region and marker helpers are also tested on their own.
 */
#include "people/friends/FootprintsViewController.h"

#include "core/location/QXLocationManager.h"
#include "people/friends/FootPin.h"
#include "people/friends/FootprintsModel.h"
#include "people/friends/FootprintsRegion.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/MapTileCache.h"
#include "platform/services/MapTileLoader.h"
#include "tests/people/friends/FriendsTestSupport.h"
#include "tests/support/ImageServerTestSupport.h"
#include "tests/support/StallGuard.h"

#include <limits>

using namespace friendstest;

namespace {

// Builds one footprint entry with the coordinate nested as the server sends it. Values are JSON
// values, so tests can pass numbers or strings.
QJsonObject place(const QJsonValue& latitude, const QJsonValue& longitude)
{
    return QJsonObject { { "coordinate",
        QJsonObject { { "latitude", latitude }, { "longitude", longitude } } } };
}

class FootprintsTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        // The route matches any user id, and the handler reads fail and reply as each request
        // arrives, so a test may change them between loads.
        server.route(
            "GET", QStringLiteral("users/*/footprints.cn.json"), [this](const FakeServerRequest&) {
                if (fail)
                    return FakeServerReply::json("{}", 500);
                return FakeServerReply::json(QJsonDocument(reply).toJson());
            });
    }

    FootprintsViewController* showMap(qint64 userId)
    {
        // Each call builds a new stack and root screen, so one test can show several maps in turn;
        // once pushed, the screen is owned by the stack.
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        auto* screen = new FootprintsViewController(userId);
        stack->push(std::unique_ptr<Screen>(screen), false);
        waitLoaded(screen);
        return screen;
    }

    // The place of pin `index` lies within the map, on its edge at worst (within a
    // point: the region's middle latitude is not quite the middle of the Mercator plane).
    static bool onTheMap(const MapView* map, int index)
    {
        const QPointF at = map->pointForCoordinate(map->pins().at(index).coordinate);
        // The map's rect is widened by one point on each side before the point is tested.
        return QRectF(map->rect()).adjusted(-1, -1, 1, 1).contains(at);
    }

    static void waitLoaded(FootprintsViewController* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->model()->isLoading(); }, 5000));
        // Pending events run after loading ends, so queued updates land before the checks.
        QCoreApplication::processEvents();
    }

    // The body the footprints route returns; tests set it before showMap or a reload.
    QJsonObject reply;
    bool fail = false;
};

} // namespace

// For example, points 39..40 and 116..117 give centre 39.5,116.5 and spans of 1.0; a single place
// gets the 0.05 floor. Longitudes -170 and 170 are plain numbers, so the centre is 0 and the span
// is 340. A given centre is kept: at 40.0, down to 39.0 doubled gives 2.0, and 116.0..116.2 around
// 116.1 gives 0.2. At 39.2 inside 39.0..40.0, the longer side, 0.8, doubled gives 1.6.
TEST(FootprintsRegionTest, TheRegionReachesEveryFootprint)
{
    using C = MapCoordinate;
    const struct
    {
        const char* name;
        QList<C> points;
        std::optional<C> centre;
        C wantCentre;
        double wantLatitudeSpan;
        double wantLongitudeSpan;
    } cases[] = {
        { "one place: centred on it, the smallest span", { { 39.9, 116.4 } }, {}, { 39.9, 116.4 },
            0.05, 0.05 },
        { "a box: its middle and its size", { { 39.0, 116.0 }, { 40.0, 117.0 } }, {},
            { 39.5, 116.5 }, 1.0, 1.0 },
        { "across the date line as numbers", { { 0, -170 }, { 0, 170 } }, {}, { 0, 0 }, 0.05, 340 },
        { "own map, centre north of all: twice down to the southernmost",
            { { 39.0, 116.0 }, { 39.5, 116.2 } }, C { 40.0, 116.1 }, { 40.0, 116.1 }, 2.0, 0.2 },
        { "own map, centre inside: the longer side kept", { { 39.0, 116.0 }, { 40.0, 116.0 } },
            C { 39.2, 116.0 }, { 39.2, 116.0 }, 1.6, 0.05 },
    };
    for (const auto& c : cases) {
        const std::optional<MapRegion> region = FootprintsRegion::regionFor(c.points, c.centre);
        ASSERT_TRUE(region) << c.name;
        EXPECT_NEAR(region->centre.latitude, c.wantCentre.latitude, 1e-9) << c.name;
        EXPECT_NEAR(region->centre.longitude, c.wantCentre.longitude, 1e-9) << c.name;
        EXPECT_NEAR(region->latitudeDelta, c.wantLatitudeSpan, 1e-9) << c.name;
        EXPECT_NEAR(region->longitudeDelta, c.wantLongitudeSpan, 1e-9) << c.name;
    }
    // No points give no region, even when the centre is absent too.
    EXPECT_FALSE(FootprintsRegion::regionFor({}, {}));
}

TEST(FootPinTest, SixNumberedMarkersAndNoneBeyond)
{
    // Indexes 0 to 5 name the numbered marker images; index 6 and negatives name none. Every name
    // below kMarkerCount must be in the shared image loader.
    EXPECT_EQ(FootPin::imageNameForIndex(0), QStringLiteral("marker_001@2x.png"));
    EXPECT_EQ(FootPin::imageNameForIndex(5), QStringLiteral("marker_006@2x.png"));
    EXPECT_TRUE(FootPin::imageNameForIndex(6).isEmpty());
    EXPECT_TRUE(FootPin::imageNameForIndex(-1).isEmpty());
    for (int i = 0; i < FootPin::kMarkerCount; ++i)
        EXPECT_TRUE(ImageLoader::shared().contains(FootPin::imageNameForIndex(i))) << i;
}

TEST_F(FootprintsTest, SixPlacesGiveNumberedPinsInOrderWithTheLatestSelected)
{
    QJsonArray places;
    for (int i = 0; i < 6; ++i)
        places.append(place(39.90 + i * 0.01, 116.40 + i * 0.01));
    reply = { { "@count", 9 }, { "location", places } };
    FootprintsViewController* screen = showMap(2002);
    EXPECT_EQ(screen->title(), QStringLiteral("足迹"));
    const FakeServerRequest request = requestsTo(QStringLiteral("users/2002/footprints")).first();
    EXPECT_EQ(request.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    // The request asks for page 1 with a page size of 6, and carries the session token.
    EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("6"));
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), kToken);

    MapView* map = screen->mapView();
    ASSERT_EQ(map->pins().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(map->pins().at(i).coordinate.latitude, 39.90 + i * 0.01, 1e-9);
        EXPECT_FALSE(map->pins().at(i).image.isNull()) << i;
        // Each mark keeps the index of its place in the reply.
        EXPECT_EQ(screen->marks().at(i).index, i);
    }
    // Pin 0, the reply's first place, which the test's name calls the latest, is selected.
    EXPECT_EQ(map->selectedPin(), 0);
    EXPECT_TRUE(map->calloutButtonRect().isEmpty()) << "a footprint has no callout text";
    // The count comes from the reply's @count of 9, not from the six places received.
    EXPECT_EQ(screen->model()->footprintsCount(), 9);
    EXPECT_FALSE(map->userLocation()) << "another user's map does not show the member";
    // Every place is on the map; the outermost ones may lie on its edge.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(onTheMap(map, i)) << i;
}

TEST_F(FootprintsTest, OnePlaceAsAnObjectGivesOnePinAndAFailureKeepsTheMap)
{
    // location may be a single object rather than an array; it gives one pin, and the map centres
    // on it to within 0.001.
    reply = { { "@count", 1 }, { "location", place(31.23, 121.47) } };
    FootprintsViewController* screen = showMap(2002);
    ASSERT_EQ(screen->mapView()->pins().size(), 1);
    const MapCoordinate centre = screen->mapView()->centre();
    EXPECT_NEAR(centre.latitude, 31.23, 1e-3);
    EXPECT_NEAR(centre.longitude, 121.47, 1e-3);

    // A failed reload afterwards keeps both the pin and the model's list.
    fail = true;
    screen->model()->load(RequestModel::kCachePolicyNetwork, false);
    waitLoaded(screen);
    EXPECT_EQ(screen->mapView()->pins().size(), 1);
    EXPECT_EQ(screen->model()->footprintsList().size(), 1);
}

TEST_F(FootprintsTest, TheOwnMapKeepsTheMemberInTheMiddle)
{
    // The latest location on the shared location manager is the member's. Shown on the own map
    // (kOwnId), it becomes the centre while both places still fit.
    auto here = std::make_shared<QXLocation>();
    here->setLatitude(40.0);
    here->setLongitude(116.4);
    QXLocationManager::sharedLocationManager().setLatestLocation(here);
    reply = { { "@count", 2 },
        { "location", QJsonArray { place(39.8, 116.3), place(39.9, 116.5) } } };
    FootprintsViewController* screen = showMap(kOwnId);
    MapView* map = screen->mapView();
    ASSERT_TRUE(map->userLocation());
    EXPECT_NEAR(map->centre().latitude, 40.0, 1e-3);
    EXPECT_NEAR(map->centre().longitude, 116.4, 1e-3);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(onTheMap(map, i)) << i;
}

TEST_F(FootprintsTest, TheMapDrawsTheTilesItFetchedUnderThePins)
{
    const QColor ground(90, 160, 210);
    // Every tile path answers with a 256-pixel PNG in one colour, so any tile pixel in the grab
    // reads as ground.
    server.route("GET", QStringLiteral("/tiles/**"), pngReply(ground, 0, QSize(256, 256)));
    MapView::setDefaultTiles(
        server.origin() + QStringLiteral("/tiles/{z}/{x}/{y}.png"), &MapTileLoader::shared());
    reply = { { "@count", 2 },
        { "location", QJsonArray { place(39.9139, 116.4109), place(39.9365, 116.4551) } } };
    FootprintsViewController* screen = showMap(2002);
    MapView* map = screen->mapView();
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->visibleTilesLoaded(); }, 5000));
    QCoreApplication::processEvents();

    // Each tile the map shows was fetched once.
    for (const MapTileSlot& slot : map->visibleTiles()) {
        const QString path = QStringLiteral("/tiles/%1/%2/%3.png")
                                 .arg(slot.tile.z)
                                 .arg(slot.tile.x)
                                 .arg(slot.tile.y);
        int asked = 0;
        for (const FakeServerRequest& request : server.requests())
            asked += request.path == path ? 1 : 0;
        EXPECT_EQ(asked, 1) << path.toStdString();
    }
    const QImage shot = screen->grab().toImage();
    // The map's bottom-left point, 4 in from each edge, is mapped into screen coordinates, since
    // the grab covers the whole screen.
    const QPoint corner = map->mapTo(screen, QPoint(4, map->height() - 4));
    EXPECT_EQ(QColor(shot.pixel(corner)), ground);
    // The pins stay over the tiles.
    const QPoint pin = map->mapTo(screen, map->pinRect(0).center().toPoint());
    // The first pin's centre differs from the ground colour, so the pins draw over the tiles.
    EXPECT_NE(QColor(shot.pixel(pin)), ground);
}

TEST_F(FootprintsTest, AnotherUsersMapAsksForTheBoxOfItsPlacesAsItIs)
{
    const struct
    {
        const char* name;
        QJsonArray places;
        MapCoordinate centre;
        double latitudeSpan;
        double longitudeSpan;
    } cases[] = {
        { "one place: centred on it, the smallest span", { place(31.23, 121.47) },
            { 31.23, 121.47 }, 0.05, 0.05 },
        { "a box: its middle and its size", { place(39.0, 116.0), place(40.0, 117.0) },
            { 39.5, 116.5 }, 1.0, 1.0 },
        { "across the date line as numbers", { place(0, -170), place(0, 170) }, { 0, 0 }, 0.05,
            340 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = { { "@count", c.places.size() }, { "location", c.places } };
        FootprintsViewController* screen = showMap(2002);
        const std::optional<MapRegion> region = screen->mapView()->requestedRegion();
        ASSERT_TRUE(region);
        EXPECT_NEAR(region->centre.latitude, c.centre.latitude, 1e-9);
        EXPECT_NEAR(region->centre.longitude, c.centre.longitude, 1e-9);
        EXPECT_NEAR(region->latitudeDelta, c.latitudeSpan, 1e-9);
        EXPECT_NEAR(region->longitudeDelta, c.longitudeSpan, 1e-9);
        // Each round pops its map; the next showMap builds a new stack anyway.
        stack->pop(false);
    }
}

TEST_F(FootprintsTest, AReplyOfPlacesOffTheEarthLeavesAMapThatAnswers)
{
    // What a hostile or broken server may send: numbers far outside the world, the
    // integer extremes, texts where numbers belong; one place among them is real.
    const qint64 lowest = std::numeric_limits<qint64>::min();
    reply = { { "@count", lowest },
        { "location",
            QJsonArray { place(1e308, 1e308), place(lowest, lowest), place("1e308", "-1e308"),
                place("north", "east"), place(31.23, 121.47), place(-91, 0), place(0, 180.01) } } };
    const StallGuard guard("the footprints map with places off the earth");
    FootprintsViewController* screen = showMap(2002);
    MapView* map = screen->mapView();
    // Only places on the earth are marked; each keeps the number of its place in the reply.
    QList<int> marked;
    for (const FootMark& mark : screen->marks()) {
        EXPECT_TRUE(mark.coordinate.isValid()) << mark.index;
        marked.append(mark.index);
    }
    // Index 4, 31.23,121.47, is the real place, and index 0 at 1e308 must not be marked; -91 and
    // 180.01 sit just past the latitude and longitude limits.
    EXPECT_TRUE(marked.contains(4));
    EXPECT_FALSE(marked.contains(0));
    EXPECT_EQ(map->pins().size(), marked.size());
    EXPECT_EQ(map->selectedPin(), -1) << "the latest place has no pin to select";
    // An @count of the lowest qint64 yields a footprint count of 0.
    EXPECT_EQ(screen->model()->footprintsCount(), 0);
    const std::optional<MapRegion> region = map->requestedRegion();
    ASSERT_TRUE(region);
    // The requested region has a valid centre and spans no wider than the world, 180 by 360.
    EXPECT_TRUE(region->centre.isValid());
    EXPECT_LE(region->latitudeDelta, 180);
    EXPECT_LE(region->longitudeDelta, 360);
    (void)screen->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->topScreen(), screen);
}
