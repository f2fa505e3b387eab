/*
 * Tests MapTileCache, which holds decoded tile images by URL under a byte cap, evicting the least
 * recently used tile first. Inserting a tile emits tileStored, while a null image or reportFailure
 * emits tileFailed. Reads through find count as use, setMaxBytes trims at once, and the shared
 * cache clears itself when the app lifecycle signals a memory warning.
 */
#include "platform/kit/MapTileCache.h"

#include "platform/kit/AppLifecycle.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QImage tile(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QString url(int n)
{
    // The URLs serve only as keys here; no test fetches them.
    return QStringLiteral("http://127.0.0.1:1/tiles/15/%1/0.png").arg(n);
}

// One 256 × 256 tile at four bytes per pixel is 262,144 bytes, the unit every cap below is set in.
constexpr qint64 kTileBytes = 256 * 256 * 4;

TEST(MapTileCache, KeepsNoMoreThanItsCapLeastRecentlyDrawnOutFirst)
{
    MapTileCache cache(3 * kTileBytes);
    QSignalSpy stored(&cache, &MapTileCache::tileStored);
    for (int n = 0; n < 3; ++n)
        cache.insert(url(n), tile(Qt::red));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.totalBytes(), 3 * kTileBytes);
    ASSERT_EQ(stored.count(), 3);
    EXPECT_EQ(stored.at(2).at(0).toString(), url(2));

    // Tile 0 was drawn again just now: tile 1 is the one to go.
    EXPECT_FALSE(cache.find(url(0)).isNull());
    // A fourth tile over a three-tile cap evicts the least recently used, tile 1, since find just
    // refreshed tile 0.
    cache.insert(url(3), tile(Qt::blue));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.totalBytes(), cache.maxBytes());
    EXPECT_TRUE(cache.contains(url(0)));
    EXPECT_FALSE(cache.contains(url(1)));
    EXPECT_TRUE(cache.find(url(1)).isNull());
    EXPECT_EQ(QColor(cache.find(url(3)).pixel(0, 0)), QColor(Qt::blue));

    // A smaller cap lets the oldest go at once.
    cache.setMaxBytes(kTileBytes);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_LE(cache.totalBytes(), kTileBytes);
}

TEST(MapTileCache, ATileLargerThanTheCapIsNotKeptAndFailuresAreTold)
{
    MapTileCache cache(kTileBytes / 2);
    QSignalSpy stored(&cache, &MapTileCache::tileStored);
    QSignalSpy failed(&cache, &MapTileCache::tileFailed);
    // A tile larger than the whole cap is neither kept nor announced as stored.
    cache.insert(url(0), tile(Qt::red));
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(stored.count(), 0);

    cache.insert(url(1), QImage());
    cache.reportFailure(url(2));
    // A null image inserted and an explicit failure report each emit tileFailed with their URL, in
    // that order.
    ASSERT_EQ(failed.count(), 2) << "a null tile is a failure";
    EXPECT_EQ(failed.at(1).at(0).toString(), url(2));
}

TEST(MapTileCache, TheSharedCacheEmptiesAtAMemoryWarning)
{
    MapTileCache& cache = MapTileCache::shared();
    // The shared instance starts with the default cap.
    EXPECT_EQ(cache.maxBytes(), MapTileCache::kDefaultMaxBytes);
    cache.insert(url(0), tile(Qt::red));
    ASSERT_EQ(cache.count(), 1);
    // The shared cache empties on a memory warning from the app lifecycle, which also leaves the
    // shared instance empty for later tests.
    emit AppLifecycle::shared().didReceiveMemoryWarning();
    EXPECT_EQ(cache.count(), 0);
}

} // namespace
