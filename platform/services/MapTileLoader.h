#pragma once

#include "platform/kit/MapTileFetcher.h"
#include "platform/net/RequestQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class MapTileCache;

// The app's map tile fetcher: each tile once at a time through the request queue
// (its reply cache keeps the files, so a tile seen before comes from disk), decoded
// on a pooled thread, then handed to the cache on the main thread. A tile that
// fails is reported to the cache and stays the drawn ground until a view asks
// again. Main thread only.
class MapTileLoader final : public QObject, public MapTileFetcher
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 15000;

    explicit MapTileLoader(QObject* parent = nullptr);
    ~MapTileLoader() override;

    [[nodiscard]] static MapTileLoader& shared();
    static void resetForTests();

    // Not owned; RequestQueue::shared() unless set.
    void setRequestQueue(RequestQueue* queue) { m_queue = queue; }

    void fetchTile(const QString& url, MapTileCache& cache) override;

    [[nodiscard]] int inFlightCount() const { return int(m_inFlight.size()); }
    [[nodiscard]] int loadedCount() const { return m_loaded; }
    [[nodiscard]] int failedCount() const { return m_failed; }

private:
    void decode(const QString& url, const QByteArray& data, QPointer<MapTileCache> cache);
    void finish(const QString& url, const QImage& tile, MapTileCache* cache);
    [[nodiscard]] RequestQueue& queue() const;

    QPointer<RequestQueue> m_queue;
    QHash<QString, QPointer<QObject>> m_inFlight; // url -> its request, then its decoding
    int m_loaded = 0;
    int m_failed = 0;
};
