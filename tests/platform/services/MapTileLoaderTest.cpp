/*
 * Tests MapTileLoader as the tile fetcher behind MapView and MapTileCache, against a FakeServer on
 * a local port. SetUp gives the loader a RequestQueue before any fetch. Tiles end either decoded
 * in the cache or as a tileFailed signal from it. tileRequests counts only /tiles/ paths, so the
 * totals ignore any other requests the server sees. Fetches end some time after they are started,
 * so tests wait for inFlightCount to reach zero or for the cache to fill.
 */
#include "platform/services/MapTileLoader.h"

#include "platform/kit/MapTileCache.h"
#include "platform/kit/MapView.h"
#include "platform/net/RequestQueue.h"
#include "support/CameraJpeg.h"
#include "tests/support/ImageServerTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr MapCoordinate kBeijing { 39.9042, 116.4074 };

class MapTileLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // listen must succeed before origin() can give the URLs the tests build.
        ASSERT_TRUE(m_server.listen());
        m_loader.setRequestQueue(&m_queue);
    }

    QString tileTemplate() const
    {
        // The map fills in {z}, {x} and {y} for each tile it shows.
        return m_server.origin() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    }

    int tileRequests() const
    {
        int count = 0;
        for (const FakeServerRequest& request : m_server.requests())
            count += request.path.startsWith(QStringLiteral("/tiles/")) ? 1 : 0;
        return count;
    }

    FakeServer m_server;
    RequestQueue m_queue;
    MapTileLoader m_loader;
    MapTileCache m_cache;
};

TEST_F(MapTileLoaderTest, FetchesTheTilesAMapShowsAndTheMapDrawsThem)
{
    m_server.route("GET", QStringLiteral("/tiles/**"), pngReply(Qt::red, 0, QSize(256, 256)));
    MapView map;
    map.resize(302, 108);
    map.setTileCache(&m_cache);
    map.setTileFetcher(&m_loader);
    map.setRegion({ kBeijing, 0.01, 0.01 });
    map.setTileUrlTemplate(tileTemplate());
    (void)map.grab();
    // Painting is what asks for the visible tiles, so the grab() just above comes before this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.visibleTilesLoaded(); }, 5000));
    // One load for each visible tile and none left running.
    EXPECT_EQ(m_loader.loadedCount(), int(map.visibleTiles().size()));
    EXPECT_EQ(m_loader.inFlightCount(), 0);
    // Every request is for the map's current zoom level.
    for (const FakeServerRequest& request : m_server.requests())
        EXPECT_TRUE(request.path.startsWith(QStringLiteral("/tiles/%1/").arg(map.zoomLevel())))
            << request.path.toStdString();
    const QImage shot = map.grab().toImage();
    // Pixel (150, 5) lies near the top middle of the 302 x 108 map; red there means a fetched tile
    // was drawn.
    EXPECT_EQ(QColor(shot.pixel(150, 5)), QColor(Qt::red));
    EXPECT_EQ(m_cache
                  .find(map.tileUrl(map.visibleTiles().first().tile.z,
                      map.visibleTiles().first().tile.x, map.visibleTiles().first().tile.y))
                  .format(),
        QImage::Format_ARGB32_Premultiplied)
        << "decoded into the format drawing wants";
}

TEST_F(MapTileLoaderTest, TwoMapsAskingForOneTileMakeOneRequest)
{
    m_server.route("GET", QStringLiteral("/tiles/**"), pngReply(Qt::green, 200, QSize(256, 256)));
    const QString url = m_server.origin() + QStringLiteral("/tiles/15/26979/12416.png");
    // Both calls run before the event loop does, so the second finds the first still in flight and
    // adds no request.
    m_loader.fetchTile(url, m_cache);
    m_loader.fetchTile(url, m_cache);
    EXPECT_EQ(m_loader.inFlightCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_cache.contains(url); }, 5000));
    EXPECT_EQ(tileRequests(), 1);
    EXPECT_EQ(QColor(m_cache.find(url).pixel(0, 0)), QColor(Qt::green));
}

TEST_F(MapTileLoaderTest, WhatIsNoTileIsAFailureTheCacheHearsOf)
{
    FakeServerReply text;
    text.body = "not a picture";
    text.headers = { { "Content-Type", "image/png" } };
    // The reply says image/png but holds text, so the request itself succeeds and only decoding
    // fails.
    m_server.route("GET", QStringLiteral("/tiles/1/**"), text);
    m_server.route("GET", QStringLiteral("/tiles/2/**"), FakeServerReply::json("{}", 404));
    QSignalSpy failed(&m_cache, &MapTileCache::tileFailed);
    const QStringList urls { m_server.origin() + QStringLiteral("/tiles/1/0/0.png"),
        m_server.origin() + QStringLiteral("/tiles/2/0/0.png"),
        QStringLiteral("file:///etc/{z}.png") };
    for (const QString& url : urls)
        m_loader.fetchTile(url, m_cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loader.inFlightCount() == 0; }, 5000));
    // Three failures but two signals and two requests: the file: URL fails without reaching the
    // server or the cache's signal.
    EXPECT_EQ(failed.count(), 2) << "both fetched tiles failed";
    EXPECT_EQ(m_loader.failedCount(), 3) << "a URL that is not http is never fetched";
    EXPECT_EQ(m_cache.count(), 0);
    EXPECT_EQ(tileRequests(), 2);

    // The file that was no picture is not answered from the reply cache next time.
    EXPECT_FALSE(m_queue.replyCache().lookup(QUrl(urls.first()), true, true));
}

// A tile server may send any picture: one of 64 megapixels (256 MB decoded whole) is
// decoded at the size a tile is drawn, not refused and not held whole.
TEST_F(MapTileLoaderTest, AHugeTileIsDecodedAtTheSizeItIsDrawn)
{
    FakeServerReply huge;
    huge.body = CameraJpeg::bytes(QSize(8000, 8000), [](int, int) { return qRgb(255, 0, 0); });
    huge.headers = { { "Content-Type", "image/jpeg" } };
    m_server.route("GET", QStringLiteral("/tiles/**"), huge);
    const QString url = m_server.origin() + QStringLiteral("/tiles/15/26979/12416.png");
    m_loader.fetchTile(url, m_cache);
    // The 20-second limit leaves room for decoding 8000 x 8000 pixels.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loader.inFlightCount() == 0; }, 20000));
    ASSERT_TRUE(m_cache.contains(url)) << "the tile failed";
    const QImage tile = m_cache.find(url);
    // The bound is twice kTileSize, so a decode somewhat larger than a tile passes while the whole
    // 8000-pixel image fails.
    EXPECT_LE(tile.width(), 2 * MapView::kTileSize);
    EXPECT_LE(tile.height(), 2 * MapView::kTileSize);
    // JPEG shifts colours a little, so red is checked against 200 rather than 255.
    EXPECT_GT(QColor(tile.pixel(5, 5)).red(), 200);
}

TEST_F(MapTileLoaderTest, WithoutATileUrlNothingIsFetched)
{
    MapView map;
    map.resize(302, 108);
    map.setTileCache(&m_cache);
    map.setTileFetcher(&m_loader);
    map.setRegion({ kBeijing, 0.01, 0.01 });
    // No URL template is set, so painting draws the ground alone and asks the loader for nothing.
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(m_loader.inFlightCount(), 0);
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_FALSE(map.visibleTilesLoaded());
    EXPECT_NE(QColor(shot.pixel(150, 5)), QColor(Qt::red)) << "the drawn ground";
}

} // namespace
