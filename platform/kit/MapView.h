#pragma once

#include "platform/kit/MapCoordinate.h"
#include "platform/kit/MapTileAddress.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

class MapTileCache;
class MapTileFetcher;

// A pin: the standard marker, or `image` centred on the coordinate (numbered markers).
// A pin without title and subtitle is selected without any callout; a pin without
// `disclosure` has a callout without the button that leads on.
struct MapPin
{
    MapCoordinate coordinate;
    QString title;
    QString subtitle;
    QPixmap image;
    bool disclosure = true;
    /// The pin drops in from above the map when it is set.
    bool animatesDrop = false;
};

// A small map: a Mercator plane shown around a centre at a scale, with pins, the
// callout of the chosen pin, the user's position, and an address line along the
// bottom. Map tiles (XYZ, 256 pixels) are drawn only when a tile URL template is set
// ("{z}", "{x}", "{y}" are filled in); a new view takes the app's template and
// fetcher (setDefaultTiles()). Tiles come from the shared MapTileCache; a missing one
// is asked for once from the fetcher (and announced with tileRequested()) and drawn
// meanwhile from a coarser tile in the cache, or as the ground: a plain neutral
// ground with a light grid that moves with the map.
//
// Regions: setRegion() shows at least the asked region (the view's aspect adds to
// one of the spans) and no closer than the nearest zoom level, so a region of a few
// centimetres shows the closest zoom around its centre, and no farther than the whole
// world filling the view.
//
// Places often come from a server: a centre, pin or user position that is not on the
// earth (MapCoordinate::isValid()) is refused (the region or centre stays as it was,
// the pin keeps its index but is neither drawn, selected nor fitted), so no value can
// make a drawing loop run away. A drag pans the map and ends
// in regionChanged(false); setRegion(..., true) reports regionChanged(true).
// A tap on a pin opens its callout, a tap beside the pins closes it.
// In mini mode the map takes no touches (they reach the widgets below), pins are
// smaller and there are no callouts.
class MapView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = MapTileAddress::kMaxZoom;

    explicit MapView(QWidget* parent = nullptr);

    /// The tile URL template and fetcher of every view made from now on (not owned;
    /// the fetcher outlives the views). An empty template: no tiles.
    static void setDefaultTiles(const QString& urlTemplate, MapTileFetcher* fetcher);
    [[nodiscard]] static QString defaultTileUrlTemplate();
    /// An http or https URL with a host that names "{z}", "{x}" and "{y}".
    [[nodiscard]] static bool isTileUrlTemplate(const QString& urlTemplate);
    static void resetForTests();

    void setRegion(const MapRegion& region, bool animated = false);
    /// The region shown now (the asked one widened to the view's aspect).
    [[nodiscard]] MapRegion region() const;
    /// The region last given to setRegion(), spans capped at the world's.
    [[nodiscard]] std::optional<MapRegion> requestedRegion() const { return m_requestedRegion; }
    [[nodiscard]] MapCoordinate centre() const;
    void setCentre(const MapCoordinate& centre, bool animated = false);
    /// The smallest region that shows every coordinate with `marginPoints` to spare.
    [[nodiscard]] MapRegion regionThatFits(
        const QList<MapCoordinate>& coordinates, int marginPoints = 24) const;
    /// Shows every pin (and the user's position when known).
    void fitPins(bool animated = false);

    /// Pixels per unit of the Mercator plane (the whole world is 1 x 1).
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] int zoomLevel() const;

    [[nodiscard]] QPointF pointForCoordinate(const MapCoordinate& coordinate) const;
    [[nodiscard]] MapCoordinate coordinateForPoint(const QPointF& point) const;

    void setPins(const QList<MapPin>& pins);
    void addPin(const MapPin& pin);
    void removeAllPins();
    [[nodiscard]] const QList<MapPin>& pins() const { return m_pins; }
    /// The pin whose callout is open, or -1.
    [[nodiscard]] int selectedPin() const { return m_selected; }
    void selectPin(int index);
    /// Where pin `index` is drawn, and its callout's disclosure button (view coordinates;
    /// empty when the selected pin has no callout).
    [[nodiscard]] QRectF pinRect(int index) const;
    /// Where pin `index` is drawn now: above pinRect() while it drops in.
    [[nodiscard]] QRectF drawnPinRect(int index) const;
    [[nodiscard]] QRectF calloutButtonRect() const;

    void setUserLocation(const std::optional<MapCoordinate>& location);
    [[nodiscard]] std::optional<MapCoordinate> userLocation() const { return m_userLocation; }

    void setAddressLine(const QString& text);
    [[nodiscard]] QString addressLine() const { return m_addressLine; }

    void setMiniMode(bool mini);
    [[nodiscard]] bool isMiniMode() const { return m_mini; }

    void setTileUrlTemplate(const QString& urlTemplate);
    [[nodiscard]] QString tileUrlTemplate() const { return m_tileUrlTemplate; }
    [[nodiscard]] QString tileUrl(int z, int x, int y) const;
    /// Puts a tile fetched by someone else into the view's cache.
    void setTile(int z, int x, int y, const QImage& image);
    /// Not owned; MapTileCache::shared() and the default fetcher unless set (tests).
    void setTileCache(MapTileCache* cache);
    void setTileFetcher(MapTileFetcher* fetcher) { m_fetcher = fetcher; }
    /// The tiles the view shows now, at its zoom level.
    [[nodiscard]] QList<MapTileSlot> visibleTiles() const;
    /// A tile URL is set and every tile the view shows is in the cache.
    [[nodiscard]] bool visibleTilesLoaded() const;

    // The Mercator plane: longitude/latitude <-> [0, 1] x [0, 1], y growing south.
    [[nodiscard]] static QPointF project(const MapCoordinate& coordinate);
    [[nodiscard]] static MapCoordinate unproject(const QPointF& world);

signals:
    void regionChanged(bool animated);
    void pinSelected(int index);
    void calloutAccessoryTapped(int index);
    void tileRequested(int z, int x, int y, const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QSizeF viewSize() const;
    [[nodiscard]] double clampScale(double scale) const;
    void applyRegion(const MapRegion& region);
    void setCentreWorld(const QPointF& world);
    void paintGround(QPainter& painter);
    void paintTiles(QPainter& painter);
    void paintCoarserTile(QPainter& painter, const QRectF& target, const MapTileAddress& tile);
    void askForTile(const MapTileAddress& tile, const QString& url);
    [[nodiscard]] QRectF visibleWorld() const;
    [[nodiscard]] QRectF viewRectFor(const QRectF& world) const;
    void paintPin(QPainter& painter, const QPointF& tip) const;
    void paintCallout(QPainter& painter);
    [[nodiscard]] QRectF calloutRect() const;
    void tap(const QPointF& point);

    QPointF m_centreWorld { 0.5, 0.5 };
    double m_scale = kTileSize;
    std::optional<MapRegion> m_pendingRegion; // asked for before the view had a size
    std::optional<MapRegion> m_requestedRegion;
    QList<MapPin> m_pins;
    int m_selected = -1;
    // How far the dropping pins have come, 0 to 1 (landed).
    qreal m_drop = 1;
    std::optional<MapCoordinate> m_userLocation;
    QString m_addressLine;
    bool m_mini = false;
    QString m_tileUrlTemplate;
    QPointer<MapTileCache> m_cache;
    MapTileFetcher* m_fetcher = nullptr;
    QSet<QString> m_asked; // tiles asked for and neither stored nor failed since
    std::optional<QPointF> m_pressPoint;
    QPointF m_pressCentre;
    bool m_dragging = false;
};
