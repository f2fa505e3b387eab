#pragma once

#include <QObject>
#include <QPointer>

class MapView;
class RequestQueue;

// Fetches the tiles a map view asks for (MapView::tileRequested) through the
// request queue, with the reply cache, and hands each decoded tile back. A tile
// that fails stays the drawn ground. Owned by the map view; its requests die
// with it.
class MapTileLoader final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 15000;

    explicit MapTileLoader(MapView* map);

    // Not owned; RequestQueue::shared() unless set.
    void setRequestQueue(RequestQueue* queue) { m_queue = queue; }
    [[nodiscard]] int loadedCount() const { return m_loaded; }

private:
    void load(int z, int x, int y, const QString& url);

    QPointer<MapView> m_map;
    QPointer<RequestQueue> m_queue;
    int m_loaded = 0;
};
