#include "platform/services/MapTileLoader.h"

#include "platform/kit/MapView.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QImage>

MapTileLoader::MapTileLoader(MapView* map)
    : QObject(map)
    , m_map(map)
{
    connect(map, &MapView::tileRequested, this, &MapTileLoader::load);
}

void MapTileLoader::load(int z, int x, int y, const QString& url)
{
    const QUrl tileUrl(url);
    if (!tileUrl.isValid() || tileUrl.isRelative())
        return;
    auto* request = new Request(tileUrl, this);
    request->setMethod(HttpMethod::Get);
    request->setCachePolicy(CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer
        | CachePolicy::kNetwork);
    request->setTimeoutMs(kTimeoutMs);
    connect(request, &Request::finished, this, [this, request, z, x, y] {
        const QImage tile = QImage::fromData(request->responseData());
        if (tile.isNull() || !m_map)
            return;
        ++m_loaded;
        m_map->setTile(z, x, y, tile);
    });
    (m_queue ? *m_queue : RequestQueue::shared()).add(request);
}
