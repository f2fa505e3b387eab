#include "platform/services/MapTileLoader.h"

#include "platform/kit/MapView.h"
#include "platform/net/RequestQueue.h"
#include "tools/fakeserver/FakeServer.h"

#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray redTile()
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

TEST(MapTileLoader, FetchesTheTilesTheMapAsksForAndDrawsThem)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    FakeServerReply tile;
    tile.body = redTile();
    tile.headers = { { "Content-Type", "image/png" } };
    server.route("GET", QStringLiteral("/tiles/**"), tile);
    RequestQueue queue;

    MapView map;
    map.resize(302, 108);
    map.setRegion({ { 39.9042, 116.4074 }, 0.01, 0.01 });
    auto* loader = new MapTileLoader(&map);
    loader->setRequestQueue(&queue);
    map.setTileUrlTemplate(server.origin() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    (void)map.grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->loadedCount() > 0; }, 5000));
    QTest::qWait(100);
    EXPECT_TRUE(
        server.lastRequest().path.startsWith(QStringLiteral("/tiles/%1/").arg(map.zoomLevel())));
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(150, 5)), QColor(Qt::red));
}

TEST(MapTileLoader, NoTileUrlNoRequests)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    MapView map;
    map.resize(302, 108);
    new MapTileLoader(&map);
    map.setRegion({ { 39.9042, 116.4074 }, 0.01, 0.01 });
    const QImage shot = map.grab().toImage();
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_NE(QColor(shot.pixel(150, 5)), QColor(Qt::red)) << "the drawn ground";
}

} // namespace
