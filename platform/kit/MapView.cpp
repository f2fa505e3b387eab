#include "platform/kit/MapView.h"

#include "platform/base/SingletonResets.h"
#include "platform/kit/Animator.h"
#include "platform/kit/MapTileCache.h"
#include "platform/kit/MapTileFetcher.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Manhattan distance in points that a press must move before it counts as a drag and not a tap.
constexpr int kDragSlop = 4;
constexpr QSizeF kPinSize { 14, 22 };
constexpr QSizeF kMiniPinSize { 10, 16 };
constexpr qreal kAddressLineHeight = 20;
constexpr qreal kCalloutHeight = 40;
constexpr qreal kCalloutMaxWidth = 240;
// Length in milliseconds of the pin-drop animation started by setPins().
constexpr int kPinDropMs = 400;

// While a tile loads, a coarser one stands in, up to this many levels out.
constexpr int kStandInLevels = 4;

// Grid lines stand at least 32 points apart; a 320 x 480 view never needs more.
constexpr int kMaxGridLines = 64;

// The region as the view can take it: nullopt for a centre outside the world or spans
// that are not numbers; spans larger than the world are the world.
std::optional<MapRegion> worldRegion(const MapRegion& region)
{
    // Example: a span of -10 degrees becomes 10, and a longitude span of 500 becomes 360. An
    // infinite span is capped at the world's span, so only NaN spans are refused.
    if (!region.centre.isValid() || std::isnan(region.latitudeDelta)
        || std::isnan(region.longitudeDelta))
        return std::nullopt;
    MapRegion sound = region;
    sound.latitudeDelta = std::min(std::abs(region.latitudeDelta), 180.0);
    sound.longitudeDelta = std::min(std::abs(region.longitudeDelta), 360.0);
    return sound;
}

// The tile template and fetcher that each new MapView copies in its constructor; the fetcher is
// not owned.
struct DefaultTiles
{
    QString urlTemplate;
    MapTileFetcher* fetcher = nullptr;
};

DefaultTiles& defaultTiles()
{
    // Function-local static, so it is built on first use and never depends on static
    // initialisation order.
    static DefaultTiles tiles;
    return tiles;
}

} // namespace

// The view copies the defaults here, so a later setDefaultTiles() leaves existing views unchanged.
MapView::MapView(QWidget* parent)
    : QWidget(parent)
    , m_tileUrlTemplate(defaultTiles().urlTemplate)
    , m_fetcher(defaultTiles().fetcher)
{
    // paintGround() fills the whole rect on every paint, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setTileCache(&MapTileCache::shared());
}

void MapView::setDefaultTiles(const QString& urlTemplate, MapTileFetcher* fetcher)
{
    // Registers the reset with SingletonResets on the first call only, so tests can empty the
    // defaults again.
    SingletonResets::addOnce<&MapView::resetForTests>();
    defaultTiles() = { urlTemplate, fetcher };
}

QString MapView::defaultTileUrlTemplate()
{
    return defaultTiles().urlTemplate;
}

bool MapView::isTileUrlTemplate(const QString& urlTemplate)
{
    for (const char* part : { "{z}", "{x}", "{y}" }) {
        if (!urlTemplate.contains(QLatin1String(part)))
            return false;
    }
    // The braces are not URL characters: checked with numbers in their place.
    QString sample = urlTemplate;
    sample.replace(QLatin1String("{z}"), QLatin1String("1"))
        .replace(QLatin1String("{x}"), QLatin1String("1"))
        .replace(QLatin1String("{y}"), QLatin1String("1"));
    const QUrl url(sample, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void MapView::resetForTests()
{
    defaultTiles() = {};
}

QPointF MapView::project(const MapCoordinate& c)
{
    return mapWorldPoint(c);
}

MapCoordinate MapView::unproject(const QPointF& world)
{
    return mapCoordinateAt(world);
}

QSizeF MapView::viewSize() const
{
    // At least 1 x 1, so that a widget with no size yet never divides by zero in the scale and
    // span arithmetic.
    return QSizeF(qMax(1, width()), qMax(1, height()));
}

double MapView::clampScale(double scale) const
{
    const QSizeF size = viewSize();
    // Never so far out that the world is smaller than the view, never past the closest zoom.
    const double minimum = qMax(size.width(), size.height());
    // Pixels per world unit at the closest zoom: one tile's width times two to the power kMaxZoom.
    const double maximum = double(kTileSize) * std::pow(2.0, kMaxZoom);
    // Example: in a 320 x 480 view the minimum is 480, so 300 becomes 480. NaN fails the
    // comparison and also becomes 480.
    if (!(scale >= minimum)) // also not a number
        return minimum;
    return std::min(scale, maximum);
}

int MapView::zoomLevel() const
{
    // Example: m_scale 1024 gives log2(4) = 2; m_scale 480 gives about 0.91, which rounds to level
    // 1.
    const int z = int(std::lround(std::log2(m_scale / kTileSize)));
    return std::clamp(z, 0, kMaxZoom);
}

void MapView::setRegion(const MapRegion& asked, bool animated)
{
    const std::optional<MapRegion> region = worldRegion(asked);
    if (!region)
        return;
    m_requestedRegion = *region;
    // With no size yet, the region is still applied against the 1 x 1 fallback, and it is kept so
    // resizeEvent() can apply it again at the real size.
    if (width() <= 0 || height() <= 0)
        m_pendingRegion = region;
    applyRegion(*region);
    update();
    emit regionChanged(animated);
}

void MapView::setCentreWorld(const QPointF& world)
{
    // East and west go round the world; north and south end at its edges.
    m_centreWorld = QPointF(world.x() - std::floor(world.x()), std::clamp(world.y(), 0.0, 1.0));
}

void MapView::applyRegion(const MapRegion& region)
{
    const QSizeF size = viewSize();
    const QPointF centre = project(region.centre);
    const double lat = region.centre.latitude;
    const double halfLat = qAbs(region.latitudeDelta) / 2;
    // Longitude maps linearly onto world x, so a 90-degree span is 0.25 of the world; in a
    // 320-wide view that alone gives a scale of 1280.
    const double dx = qAbs(region.longitudeDelta) / 360.0;
    // Latitude is not linear in Mercator, so the height in world units is measured by projecting
    // the region's north and south edges.
    const double dy = project({ lat - halfLat, 0 }).y() - project({ lat + halfLat, 0 }).y();
    // The smaller of the two scales makes both spans fit. If both spans are zero, the maximum
    // double is left for clampScale() to cut to the closest zoom.
    double scale = std::numeric_limits<double>::max();
    if (dx > 0)
        scale = qMin(scale, size.width() / dx);
    if (dy > 0)
        scale = qMin(scale, size.height() / dy);
    setCentreWorld(centre);
    m_scale = clampScale(scale);
}

MapRegion MapView::region() const
{
    const QSizeF size = viewSize();
    MapRegion region;
    region.centre = centre();
    // The inverse of applyRegion(): the view's width and height in world units turned back into
    // spans, so the result can be wider than the region that was asked for.
    region.longitudeDelta = size.width() / m_scale * 360.0;
    const double top = m_centreWorld.y() - size.height() / 2 / m_scale;
    const double bottom = m_centreWorld.y() + size.height() / 2 / m_scale;
    region.latitudeDelta = unproject({ 0, top }).latitude - unproject({ 0, bottom }).latitude;
    return region;
}

MapCoordinate MapView::centre() const
{
    return unproject(m_centreWorld);
}

void MapView::setCentre(const MapCoordinate& centre, bool animated)
{
    if (!centre.isValid())
        return;
    setCentreWorld(project(centre));
    update();
    emit regionChanged(animated);
}

MapRegion MapView::regionThatFits(const QList<MapCoordinate>& given, int marginPoints) const
{
    QList<MapCoordinate> coordinates;
    // Coordinates off the earth are dropped first. When none remain, the current region is
    // returned unchanged.
    std::copy_if(given.begin(), given.end(), std::back_inserter(coordinates),
        [](const MapCoordinate& c) { return c.isValid(); });
    if (coordinates.isEmpty())
        return region();
    // Zero-size rectangles do not unite, so the bounds are taken by hand.
    const QPointF first = project(coordinates.first());
    double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
    for (const MapCoordinate& c : std::as_const(coordinates)) {
        const QPointF p = project(c);
        left = qMin(left, p.x());
        right = qMax(right, p.x());
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    const QSizeF size = viewSize();
    // Example: a 320-wide view with a 24-point margin leaves 272 points. If the points span 0.1 of
    // the world's width, the scale is 2720.
    const double usableW = qMax(1.0, size.width() - 2.0 * marginPoints);
    const double usableH = qMax(1.0, size.height() - 2.0 * marginPoints);
    double scale = std::numeric_limits<double>::max();
    // A single point, or points on one line, leaves that axis at zero width and imposes no limit;
    // the closest zoom then comes from clampScale().
    if (bounds.width() > 0)
        scale = qMin(scale, usableW / bounds.width());
    if (bounds.height() > 0)
        scale = qMin(scale, usableH / bounds.height());
    scale = clampScale(scale);
    const QPointF centre = bounds.center();
    MapRegion fit;
    fit.centre = unproject(centre);
    // The spans are measured from the view's full size at the chosen scale, so the region also
    // covers the margins and the view's aspect.
    fit.longitudeDelta = size.width() / scale * 360.0;
    const double viewTop = centre.y() - size.height() / 2 / scale;
    const double viewBottom = centre.y() + size.height() / 2 / scale;
    fit.latitudeDelta = unproject({ 0, viewTop }).latitude - unproject({ 0, viewBottom }).latitude;
    return fit;
}

void MapView::fitPins(bool animated)
{
    QList<MapCoordinate> coordinates;
    for (const MapPin& pin : std::as_const(m_pins)) {
        // Pins off the earth keep their index in m_pins but are left out of the fit.
        if (pin.coordinate.isValid())
            coordinates.append(pin.coordinate);
    }
    if (m_userLocation)
        coordinates.append(*m_userLocation);
    if (!coordinates.isEmpty())
        setRegion(regionThatFits(coordinates), animated);
}

QPointF MapView::pointForCoordinate(const MapCoordinate& coordinate) const
{
    const QPointF world = project(coordinate);
    const QSizeF size = viewSize();
    // Example: centre (0.5, 0.5), scale 1024 and a 320 x 480 view put world point (0.6, 0.5) at
    // view point (262.4, 240).
    return QPointF((world.x() - m_centreWorld.x()) * m_scale + size.width() / 2,
        (world.y() - m_centreWorld.y()) * m_scale + size.height() / 2);
}

MapCoordinate MapView::coordinateForPoint(const QPointF& point) const
{
    const QSizeF size = viewSize();
    return unproject(QPointF((point.x() - size.width() / 2) / m_scale + m_centreWorld.x(),
        (point.y() - size.height() / 2) / m_scale + m_centreWorld.y()));
}

void MapView::setPins(const QList<MapPin>& pins)
{
    m_pins = pins;
    // Selection indices refer to the old list, so the selection is cleared. pinSelected is not
    // emitted for this.
    m_selected = -1;
    update();
    const bool drops
        = std::any_of(pins.begin(), pins.end(), [](const MapPin& pin) { return pin.animatesDrop; });
    // m_drop starts at 0, so each pin with animatesDrop is drawn from above the top edge. Pins
    // added later by addPin() do not drop.
    if (drops && !m_mini) {
        m_drop = 0;
        // Falling, it gathers speed.
        AnimationOptions options = AnimationOptions::lasting(kPinDropMs);
        options.easing = QEasingCurve(QEasingCurve::InQuad);
        Animator::progress(
            this,
            [this](qreal progress) {
                m_drop = progress;
                update();
            },
            std::move(options));
    }
}

void MapView::addPin(const MapPin& pin)
{
    m_pins.append(pin);
    update();
}

void MapView::removeAllPins()
{
    setPins({});
}

void MapView::selectPin(int index)
{
    // Out-of-range indices, mini mode and pins off the earth all become -1, which closes the
    // callout.
    const int selected
        = (index >= 0 && index < m_pins.size() && !m_mini && m_pins.at(index).coordinate.isValid())
        ? index
        : -1;
    // Choosing the pin that is already selected emits nothing, and closing the callout never emits
    // pinSelected.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    if (selected >= 0)
        emit pinSelected(selected);
}

QRectF MapView::pinRect(int index) const
{
    if (index < 0 || index >= m_pins.size())
        return {};
    const MapPin& pin = m_pins.at(index);
    if (!pin.coordinate.isValid())
        return {};
    const QPointF tip = pointForCoordinate(pin.coordinate);
    // An image is centred on the coordinate, while the standard marker stands with its tip on it.
    // Example: tip (100, 200) gives the rect (93, 178, 14, 22).
    if (!pin.image.isNull()) {
        const QSizeF own = pin.image.deviceIndependentSize();
        return QRectF(
            tip.x() - own.width() / 2, tip.y() - own.height() / 2, own.width(), own.height());
    }
    const QSizeF size = m_mini ? kMiniPinSize : kPinSize;
    return QRectF(tip.x() - size.width() / 2, tip.y() - size.height(), size.width(), size.height());
}

QRectF MapView::drawnPinRect(int index) const
{
    const QRectF landed = pinRect(index);
    // The empty check comes first: pinRect() is empty for an out-of-range index, so at(index) is
    // reached only for a valid one.
    if (landed.isEmpty() || m_drop >= 1 || !m_pins.at(index).animatesDrop)
        return landed;
    // From just above the map's top edge down to its place.
    return landed.translated(0, -(1 - m_drop) * landed.bottom());
}

QRectF MapView::calloutRect() const
{
    if (m_selected < 0)
        return {};
    const QRectF pin = pinRect(m_selected);
    const MapPin& p = m_pins.at(m_selected);
    if (p.title.isEmpty() && p.subtitle.isEmpty())
        return {};
    const QFontMetricsF metrics(font());
    const qreal textWidth = qMax(
        metrics.horizontalAdvance(p.title) * 1.1, metrics.horizontalAdvance(p.subtitle) * 0.9);
    // Example: 100 points of text gives 148, within the 240 cap and, in a 320-wide view, the 316
    // limit.
    const qreal w = qMin(qMin(kCalloutMaxWidth, qreal(width()) - 4), textWidth + 48);
    // Above the pin; below its tip where there is no room above, as in a small map.
    qreal top = pin.top() - kCalloutHeight - 6;
    if (top < 0)
        top = pin.bottom() + 6;
    // Example: a pin at x 10 with w 148 gives -64, which clamps to 2. The qMax keeps the upper
    // bound at or above 2, as std::clamp requires, when the view is narrower than the callout.
    const qreal left = std::clamp(pin.center().x() - w / 2, 2.0, qMax(2.0, width() - w - 2));
    return QRectF(left, top, w, kCalloutHeight);
}

QRectF MapView::calloutButtonRect() const
{
    const QRectF box = calloutRect();
    // An empty box also covers having no selection, so m_selected is a valid index wherever at()
    // is reached.
    if (box.isEmpty() || !m_pins.at(m_selected).disclosure)
        return {};
    return QRectF(box.right() - 30, box.top() + 8, 24, 24);
}

void MapView::setUserLocation(const std::optional<MapCoordinate>& location)
{
    // A position off the earth is treated as unknown, so no dot is drawn and fitPins() skips it.
    m_userLocation = location && location->isValid() ? location : std::nullopt;
    update();
}

void MapView::setAddressLine(const QString& text)
{
    m_addressLine = text;
    update();
}

void MapView::setMiniMode(bool mini)
{
    m_mini = mini;
    // The widget lets mouse events through, and an open callout is closed without a signal.
    setAttribute(Qt::WA_TransparentForMouseEvents, mini);
    if (mini)
        m_selected = -1;
    update();
}

void MapView::setTileUrlTemplate(const QString& urlTemplate)
{
    m_tileUrlTemplate = urlTemplate;
    // Requests were keyed by URLs from the old template, so they can no longer match and are
    // forgotten.
    m_asked.clear();
    update();
}

void MapView::setTileCache(MapTileCache* cache)
{
    // Drops the connections to the old cache so its tiles no longer repaint this view.
    if (m_cache)
        disconnect(m_cache, nullptr, this, nullptr);
    m_cache = cache;
    // Replies to requests made through the old cache will not arrive here, so those tiles must be
    // asked for again.
    m_asked.clear();
    if (!cache)
        return;
    connect(cache, &MapTileCache::tileStored, this, [this](const QString& url) {
        // Only tiles this view asked for cause a repaint; tiles stored for other views are
        // ignored.
        if (m_asked.remove(url))
            update();
    });
    // Asked again at the next drawing that needs it.
    connect(cache, &MapTileCache::tileFailed, this,
        [this](const QString& url) { m_asked.remove(url); });
    update();
}

QString MapView::tileUrl(int z, int x, int y) const
{
    QString url = m_tileUrlTemplate;
    // Example: a template ending in "{z}/{x}/{y}.png" with z 3, x 5, y 2 ends in "3/5/2.png".
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}

void MapView::setTile(int z, int x, int y, const QImage& image)
{
    // Without a template there is no URL to key the tile by, so the image is dropped.
    if (m_tileUrlTemplate.isEmpty() || image.isNull() || !m_cache)
        return;
    m_cache->insert(tileUrl(z, x, y), image);
    update();
}

QRectF MapView::visibleWorld() const
{
    const QSizeF size = viewSize();
    // Example: centre (0.5, 0.5), scale 1024 and a 320 x 480 view show x from 0.34375 over 0.3125
    // and y from 0.265625 over 0.46875.
    return QRectF(m_centreWorld.x() - size.width() / 2 / m_scale,
        m_centreWorld.y() - size.height() / 2 / m_scale, size.width() / m_scale,
        size.height() / m_scale);
}

QRectF MapView::viewRectFor(const QRectF& world) const
{
    // Whole pixels, so that neighbouring tiles meet without a seam.
    const QRectF shown = visibleWorld();
    const auto px = [&](double w, double origin) { return std::round((w - origin) * m_scale); };
    // Each edge is rounded on its own, not origin plus size, so two tiles sharing a world edge get
    // the same pixel edge.
    return QRectF(QPointF(px(world.left(), shown.left()), px(world.top(), shown.top())),
        QPointF(px(world.right(), shown.left()), px(world.bottom(), shown.top())));
}

QList<MapTileSlot> MapView::visibleTiles() const
{
    return mapTilesCovering(visibleWorld(), zoomLevel());
}

bool MapView::visibleTilesLoaded() const
{
    if (m_tileUrlTemplate.isEmpty() || !m_cache)
        return false;
    const QList<MapTileSlot> tiles = visibleTiles();
    return std::all_of(tiles.begin(), tiles.end(), [this](const MapTileSlot& slot) {
        // contains() leaves a tile's place in the cache order alone, so this check does not keep
        // tiles from being evicted.
        return m_cache->contains(tileUrl(slot.tile.z, slot.tile.x, slot.tile.y));
    });
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A region asked for before the view had a size is applied now that the size is real, and only
    // once.
    if (m_pendingRegion && width() > 0 && height() > 0) {
        applyRegion(*m_pendingRegion);
        m_pendingRegion.reset();
    }
    // The smallest scale depends on the view's size, so a larger view may need a larger scale.
    m_scale = clampScale(m_scale);
}

// --- drawing ---------------------------------------------------------------

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting order is stacking order: tiles cover the ground, pins cover tiles, and the callout
    // and address line cover the pins.
    paintGround(painter);
    if (!m_tileUrlTemplate.isEmpty() && m_cache)
        paintTiles(painter);

    if (m_userLocation) {
        const QPointF p = pointForCoordinate(*m_userLocation);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(40, 120, 230));
        painter.drawEllipse(p, 6, 6);
    }
    // Only pins in view are drawn: a long list from a reply costs a check each.
    const QRectF shown(rect());
    for (int i = 0; i < m_pins.size(); ++i) {
        const QRectF r = drawnPinRect(i);
        if (r.isEmpty() || !shown.intersects(r))
            continue;
        if (!m_pins.at(i).image.isNull())
            painter.drawPixmap(r.topLeft(), m_pins.at(i).image);
        else
            paintPin(painter, QPointF(r.center().x(), r.bottom()));
    }
    if (m_selected >= 0 && !calloutRect().isEmpty())
        paintCallout(painter);

    if (!m_addressLine.isEmpty()) {
        // A 20-point strip along the bottom. The text is elided to 12 points less than the strip's
        // width.
        const QRectF line(0, height() - kAddressLineHeight, width(), kAddressLineHeight);
        painter.fillRect(line, QColor(255, 255, 255, 200));
        painter.setPen(QColor(90, 90, 90));
        QFont f = font();
        f.setPixelSize(12);
        painter.setFont(f);
        const QString text
            = QFontMetrics(f).elidedText(m_addressLine, Qt::ElideRight, int(line.width()) - 12);
        painter.drawText(line, Qt::AlignCenter, text);
    }
}

void MapView::paintGround(QPainter& painter)
{
    painter.fillRect(rect(), QColor(238, 236, 230));
    // Grid lines every 2^-k of the world, k chosen so that they stand 32-64 points apart.
    const double k = std::ceil(std::log2(m_scale / 64.0));
    const double step = std::pow(2.0, -k);
    const double spacing = step * m_scale;
    // Too dense or not a number: no grid is drawn.
    if (!(spacing >= 1))
        return;
    const QSizeF size = viewSize();
    const double left = m_centreWorld.x() - size.width() / 2 / m_scale;
    const double top = m_centreWorld.y() - size.height() / 2 / m_scale;
    // Counted, not stepped: the first line's offset and the number of lines are known.
    const auto firstLine = [&](double origin) {
        // fmod keeps the sign of a negative origin, so the offset is wrapped into [0, step).
        // Example: left 0.34375 with step 0.0625 leaves 0.03125, so at scale 1000 the first line
        // is at -31.25.
        const double into = std::fmod(origin, step);
        return -(into < 0 ? into + step : into) * m_scale;
    };
    const auto lines
        = [&](double length) { return std::min(kMaxGridLines, int(length / spacing) + 2); };
    painter.setPen(QPen(QColor(220, 217, 210), 1));
    const double firstX = firstLine(left);
    for (int i = 0, n = lines(size.width()); i < n; ++i) {
        const qreal px = firstX + i * spacing;
        painter.drawLine(QPointF(px, 0), QPointF(px, size.height()));
    }
    const double firstY = firstLine(top);
    for (int i = 0, n = lines(size.height()); i < n; ++i) {
        const qreal py = firstY + i * spacing;
        painter.drawLine(QPointF(0, py), QPointF(size.width(), py));
    }
}

void MapView::paintTiles(QPainter& painter)
{
    // save() and restore() keep smooth scaling from applying to the pins and callout drawn
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const MapTileSlot& slot : visibleTiles()) {
        const QRectF target = viewRectFor(slot.world);
        const QString url = tileUrl(slot.tile.z, slot.tile.x, slot.tile.y);
        if (const QImage tile = m_cache->find(url); !tile.isNull()) {
            painter.drawImage(target, tile);
            continue;
        }
        paintCoarserTile(painter, target, slot.tile);
        askForTile(slot.tile, url);
    }
    painter.restore();
}

void MapView::paintCoarserTile(QPainter& painter, const QRectF& target, const MapTileAddress& tile)
{
    MapTileAddress coarser = tile;
    // Walks at most kStandInLevels parents and stops at level 0. If none is cached, the ground
    // stays visible.
    for (int level = 1; level <= kStandInLevels && coarser.z > 0; ++level) {
        coarser = coarser.parent();
        const QImage image = m_cache->find(tileUrl(coarser.z, coarser.x, coarser.y));
        if (image.isNull())
            continue;
        // Example: at level 2, tile x 13, y 6 under coarser x 3, y 1 gives a part of 256 / 4 = 64
        // pixels and a source square at (64, 128).
        const double part = image.width() / double(1 << level);
        const QRectF source((tile.x - (coarser.x << level)) * part,
            (tile.y - (coarser.y << level)) * part, part, part);
        painter.drawImage(target, image, source);
        return;
    }
}

void MapView::askForTile(const MapTileAddress& tile, const QString& url)
{
    // paintEvent runs often, so m_asked makes each tile be asked for once until the cache reports
    // it stored or failed.
    if (m_asked.contains(url))
        return;
    m_asked.insert(url);
    // Emitted even without a fetcher, so another component can fetch the tile and hand it to
    // setTile().
    emit tileRequested(tile.z, tile.x, tile.y, url);
    if (m_fetcher && m_cache)
        m_fetcher->fetchTile(url, *m_cache);
}

void MapView::paintPin(QPainter& painter, const QPointF& tip) const
{
    const QSizeF size = m_mini ? kMiniPinSize : kPinSize;
    const qreal r = size.width() / 2;
    // The head circle has its centre one radius below the top of the pin's rect, so it touches
    // that top.
    const QPointF head(tip.x(), tip.y() - size.height() + r);
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(head.x() - r * 0.6, head.y() + r * 0.8);
    path.arcTo(QRectF(head.x() - r, head.y() - r, 2 * r, 2 * r), 217, -254);
    path.closeSubpath();
    painter.setPen(QPen(QColor(150, 20, 20), 1));
    painter.setBrush(QColor(220, 50, 45));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawEllipse(head + QPointF(-r * 0.3, -r * 0.3), r * 0.3, r * 0.3);
}

void MapView::paintCallout(QPainter& painter)
{
    const MapPin& pin = m_pins.at(m_selected);
    const QRectF button = calloutButtonRect();
    const QRectF box = calloutRect();
    const QRectF pinBox = pinRect(m_selected);
    // calloutRect() places the box below the pin only when there is no room above, and this
    // comparison tells which case applies.
    const bool below = box.top() > pinBox.top();
    // Kept 8 points inside the box so the arrow clears its rounded corners.
    const qreal arrowX = std::clamp(pinBox.center().x(), box.left() + 8, box.right() - 8);
    const qreal edge = below ? box.top() : box.bottom();
    const qreal tip = below ? edge - 6 : edge + 6;
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QPolygonF arrow;
    arrow << QPointF(arrowX - 6, edge) << QPointF(arrowX, tip) << QPointF(arrowX + 6, edge);
    path.addPolygon(arrow);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(QColor(255, 255, 255, 240));
    // simplified() merges the arrow and the rounded box into one outline, so the border does not
    // cross where they meet.
    painter.drawPath(path.simplified());

    QFont title = font();
    title.setPixelSize(14);
    title.setBold(true);
    QFont subtitle = font();
    subtitle.setPixelSize(12);
    // The text stops 4 points short of the button, or 8 points from the box edge when there is no
    // button.
    const qreal textRight = button.isEmpty() ? box.right() - 8 : button.left() - 4;
    const QRectF text(box.left() + 8, box.top() + 3, textRight - box.left() - 8, box.height() - 6);
    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), 18),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(title).elidedText(pin.title, Qt::ElideRight, int(text.width())));
    painter.setPen(QColor(110, 110, 110));
    painter.setFont(subtitle);
    painter.drawText(QRectF(text.left(), text.top() + 18, text.width(), 16),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(subtitle).elidedText(pin.subtitle, Qt::ElideRight, int(text.width())));

    // Disclosure button: a blue disc with a chevron.
    if (button.isEmpty())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 120, 230));
    painter.drawEllipse(button);
    painter.setPen(QPen(Qt::white, 2));
    const QPointF c = button.center();
    painter.drawPolyline(QPolygonF { c + QPointF(-2, -5), c + QPointF(3, 0), c + QPointF(-2, 5) });
}

// --- touches ---------------------------------------------------------------

void MapView::mousePressEvent(QMouseEvent* event)
{
    // Pans are measured from the press point and the centre at the press, not added up move by
    // move.
    m_pressPoint = event->position();
    m_pressCentre = m_centreWorld;
    m_dragging = false;
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPoint)
        return;
    const QPointF delta = event->position() - *m_pressPoint;
    // Once the slop has been passed, the gesture stays a drag even if the finger comes back near
    // the press point.
    if (!m_dragging && delta.manhattanLength() < kDragSlop)
        return;
    m_dragging = true;
    // Example: dragging 100 points right at scale 1000 moves the centre 0.1 of the world west, so
    // the map follows the finger.
    setCentreWorld(m_pressCentre - delta / m_scale);
    update();
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPoint)
        return;
    const bool dragged = m_dragging;
    const QPointF point = event->position();
    // The gesture state is cleared before signals go out, so a slot that reacts to them sees no
    // open press.
    m_pressPoint.reset();
    m_dragging = false;
    if (dragged)
        emit regionChanged(false);
    else
        tap(point);
}

void MapView::tap(const QPointF& point)
{
    // The button is checked before the pins because the callout can cover them. Its hit area is 4
    // points larger on every side.
    if (m_selected >= 0 && calloutButtonRect().adjusted(-4, -4, 4, 4).contains(point)) {
        emit calloutAccessoryTapped(m_selected);
        return;
    }
    // The topmost pin under the finger (pins later in the list are drawn on top).
    for (int i = m_pins.size() - 1; i >= 0; --i) {
        // Hits use the landed rect, 6 points larger on every side, even while a pin is still
        // dropping.
        if (pinRect(i).adjusted(-6, -6, 6, 6).contains(point)) {
            selectPin(i);
            return;
        }
    }
    selectPin(-1);
}
