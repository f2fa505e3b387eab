#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>

// Decoded map tiles, keyed by their URL, shared by every map view: at most
// maxBytes() of pixels, the least recently drawn tile out first. A fetcher puts a
// tile in (or reports that it failed); the views that asked for it hear of either.
// A memory warning empties it. Main thread only.
class MapTileCache final : public QObject
{
    Q_OBJECT

public:
    // About forty 256-pixel tiles: three screenfuls of the largest map.
    static constexpr qint64 kDefaultMaxBytes = 10 * 1024 * 1024;

    explicit MapTileCache(qint64 maxBytes = kDefaultMaxBytes, QObject* parent = nullptr);

    [[nodiscard]] static MapTileCache& shared();
    static void resetForTests();

    /// The tile, counted as just used; a null image when it is not here.
    [[nodiscard]] QImage find(const QString& url);
    [[nodiscard]] bool contains(const QString& url) const { return m_tiles.contains(url); }
    /// Keeps `tile` (a tile larger than the whole cap is not kept) and tells the views.
    void insert(const QString& url, const QImage& tile);
    /// The tile at `url` could not be had; views may ask for it again later.
    void reportFailure(const QString& url);
    void clear();

    void setMaxBytes(qint64 bytes);
    [[nodiscard]] qint64 maxBytes() const { return m_tiles.maxCost(); }
    [[nodiscard]] qint64 totalBytes() const { return m_tiles.totalCost(); }
    [[nodiscard]] int count() const { return int(m_tiles.count()); }

signals:
    void tileStored(const QString& url);
    void tileFailed(const QString& url);

private:
    QCache<QString, QImage> m_tiles;
};
