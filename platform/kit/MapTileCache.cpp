/*
 * Keeps decoded map tile images in memory, keyed by their URL and bounded by their total byte
 * size. One shared cache is made on first use under the application object and is emptied on a
 * memory warning. insert and reportFailure emit tileStored or tileFailed, which a view waiting for
 * a URL can listen to.
 */
#include "platform/kit/MapTileCache.h"

#include "platform/kit/AppLifecycle.h"
#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<MapTileCache>& sharedCache()
{
    // A QPointer turns null once the cache is deleted, by resetForTests or with the application
    // object, so shared() then makes a new one.
    static QPointer<MapTileCache> cache;
    return cache;
}

} // namespace

MapTileCache::MapTileCache(qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , m_tiles(maxBytes)
{ }

MapTileCache& MapTileCache::shared()
{
    SingletonResets::addOnce<&MapTileCache::resetForTests>();
    QPointer<MapTileCache>& cache = sharedCache();
    if (!cache) {
        cache = new MapTileCache(kDefaultMaxBytes, QCoreApplication::instance());
        // Tiles are fetched again cheaply (the reply cache keeps their files).
        connect(&AppLifecycle::shared(), &AppLifecycle::didReceiveMemoryWarning, cache.data(),
            &MapTileCache::clear);
    }
    return *cache;
}

void MapTileCache::resetForTests()
{
    delete sharedCache();
}

QImage MapTileCache::find(const QString& url)
{
    // A miss gives a null QImage; a hit gives a copy of the stored image.
    const QImage* tile = m_tiles.object(url);
    return tile ? *tile : QImage();
}

void MapTileCache::insert(const QString& url, const QImage& tile)
{
    if (tile.isNull())
        return reportFailure(url);
    // QCache drops at once what is larger than its cap.
    if (m_tiles.insert(url, new QImage(tile), qMax<qsizetype>(1, tile.sizeInBytes())))
        emit tileStored(url);
}

void MapTileCache::reportFailure(const QString& url)
{
    emit tileFailed(url);
}

void MapTileCache::clear()
{
    m_tiles.clear();
}

void MapTileCache::setMaxBytes(qint64 bytes)
{
    // Lowering the cap makes QCache drop entries until the cache fits.
    m_tiles.setMaxCost(bytes);
}
