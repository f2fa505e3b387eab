#include "platform/services/MapTileLoader.h"

#include "platform/base/SingletonResets.h"
#include "platform/framework/image/NetImageDecoder.h"
#include "platform/kit/MapTileCache.h"
#include "platform/kit/MapView.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QPointer<MapTileLoader>& sharedLoader()
{
    static QPointer<MapTileLoader> loader;
    return loader;
}

// Runs on a pooled thread: the PNG decoded into the format drawing wants, so the
// main thread neither inflates nor converts. A tile is drawn 256 points square: a
// larger picture from the tile server is decoded no larger than twice that.
QImage decodeTile(const QByteArray& data)
{
    QImage tile = NetImageDecoder::decode(data, 2 * MapView::kTileSize);
    if (tile.isNull())
        return {};
    return tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool isFetchable(const QUrl& url)
{
    return url.isValid() && !url.isRelative()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

MapTileLoader::MapTileLoader(QObject* parent)
    : QObject(parent)
{ }

MapTileLoader::~MapTileLoader()
{
    // Requests and decodings are children: they go with the loader, reporting nothing.
}

MapTileLoader& MapTileLoader::shared()
{
    SingletonResets::addOnce<&MapTileLoader::resetForTests>();
    QPointer<MapTileLoader>& loader = sharedLoader();
    // Owned by the application object, like the request queue it sends through.
    if (!loader)
        loader = new MapTileLoader(QCoreApplication::instance());
    return *loader;
}

void MapTileLoader::resetForTests()
{
    delete sharedLoader();
}

RequestQueue& MapTileLoader::queue() const
{
    return m_queue ? *m_queue : RequestQueue::shared();
}

void MapTileLoader::fetchTile(const QString& url, MapTileCache& cache)
{
    if (m_inFlight.contains(url))
        return;
    const QUrl tileUrl(url);
    if (!isFetchable(tileUrl)) {
        ++m_failed;
        return;
    }
    auto* request = new Request(tileUrl, this);
    request->setMethod(HttpMethod::Get);
    request->setCachePolicy(CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer
        | CachePolicy::kNetwork);
    request->setTimeoutMs(kTimeoutMs);
    const QPointer<MapTileCache> target(&cache);
    connect(request, &Request::finished, this,
        [this, request, url, target] { decode(url, request->responseData(), target); });
    connect(request, &Request::failed, this, [this, url, target] { finish(url, {}, target); });
    connect(request, &Request::cancelled, this, [this, url, target] { finish(url, {}, target); });
    m_inFlight.insert(url, request);
    queue().add(request);
}

void MapTileLoader::decode(const QString& url, const QByteArray& data, QPointer<MapTileCache> cache)
{
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, cache] {
        const QImage tile = watcher->result();
        watcher->deleteLater();
        // A file the reply cache kept that is no picture is not kept any longer.
        if (tile.isNull())
            queue().replyCache().remove(QUrl(url));
        finish(url, tile, cache);
    });
    m_inFlight.insert(url, watcher);
    watcher->setFuture(QtConcurrent::run(decodeTile, data));
}

void MapTileLoader::finish(const QString& url, const QImage& tile, MapTileCache* cache)
{
    m_inFlight.remove(url);
    tile.isNull() ? ++m_failed : ++m_loaded;
    if (!cache)
        return;
    if (tile.isNull())
        cache->reportFailure(url);
    else
        cache->insert(url, tile);
}
