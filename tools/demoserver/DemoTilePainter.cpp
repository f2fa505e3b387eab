/*
 * Draws one map tile. Points of the world's plane are mapped to pixels of the whole map at the
 * tile's zoom, then to the tile's own pixels, through a Frame that paint() builds once. paint()
 * fills the land colour and then calls paintAreas, paintRoads and paintNames in that order, so
 * water lies over grounds, roads over every area and names over roads. Each painter walks all of
 * DemoMapWorld's features and keeps those whose bounds, widened by a margin in pixels, reach the
 * tile. Road names are placed from the road's length on the whole plane, so a name lands on the
 * same spot in every tile it crosses.
 */
#include "tools/demoserver/DemoTilePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

using Kind = DemoMapWorld::Kind;
using Feature = DemoMapWorld::Feature;

// Metres one pixel covers at the equator at zoom 0. paint() scales it by the cosine of the tile's
// latitude and halves it for each zoom level.
constexpr double kEquatorMetresPerPixelAtZoom0 = 156543.034;
// Room around a tile within which a feature's label may still reach into it.
constexpr double kLabelReach = 160;
// Pixels of road length at the tile's zoom for each repeated name. A road 1600 pixels long gets
// two names, and a shorter one gets at least one.
constexpr double kRoadLabelSpacing = 640;

// Background of every tile. The colours below are the fills of areas, the edge of landmark grounds
// and the text of road names.
const QColor kLand(242, 239, 233);
const QColor kPark(200, 227, 176);
const QColor kSite(233, 224, 204);
const QColor kSiteEdge(214, 200, 168);
const QColor kWater(166, 207, 230);
const QColor kText(68, 68, 68);

// The tile being drawn: plane points to its pixels.
struct Frame
{
    int z;
    double scale; // pixels per unit of the plane at this zoom
    QPointF origin; // the tile's top-left in pixels of the whole plane
    // Ground metres per pixel at the tile's centre row. It turns widths given in metres into pen
    // widths.
    double metresPerPixel;

    // Example: at z = 1 the scale is 512, so the plane point (0.5, 0.5) is global (256, 256). For
    // tile x = 1, y = 1, whose origin is (256, 256), that point is local (0, 0).
    [[nodiscard]] QPointF global(const QPointF& plane) const { return plane * scale; }
    [[nodiscard]] QPointF local(const QPointF& plane) const { return plane * scale - origin; }
    [[nodiscard]] QRectF reach(double margin) const
    {
        // The tile's square in whole-plane pixels, grown by `margin` on every side so that strokes
        // and labels from just outside it still count.
        return QRectF(origin, QSizeF(DemoTilePainter::kSize, DemoTilePainter::kSize))
            .adjusted(-margin, -margin, margin, margin);
    }
};

// How a class of road is drawn: shown from minZoom, `metres` wide on the ground but held between
// minWidth and maxWidth pixels, a fill over a casing, and named from labelZoom.
struct RoadStyle
{
    int minZoom;
    double metres;
    double minWidth;
    double maxWidth;
    QColor fill;
    QColor casing;
    int labelZoom;
};

// Highway and Avenue have their own styles. Every other kind, Street included, falls to the
// default.
RoadStyle roadStyle(Kind kind)
{
    switch (kind) {
    case Kind::Highway:
        return { 8, 34, 2.5, 24, QColor(246, 197, 110), QColor(212, 154, 60), 13 };
    case Kind::Avenue:
        return { 11, 26, 2.0, 18, QColor(252, 232, 160), QColor(214, 191, 122), 14 };
    default:
        return { 13, 14, 1.5, 12, QColor(255, 255, 255), QColor(207, 200, 188), 15 };
    }
}

bool isRoad(Kind kind)
{
    return kind == Kind::Highway || kind == Kind::Avenue || kind == Kind::Street;
}

// Maps each plane point of the feature into tile pixels. The same list serves as an area's outline
// or as a road's or river's line.
QPolygonF localPolygon(const Feature& feature, const Frame& frame)
{
    QPolygonF polygon;
    for (const QPointF& p : feature.points)
        polygon << frame.local(p);
    return polygon;
}

// The feature's plane bounds become whole-plane pixels and are widened by one pixel, then tested
// against the tile grown by `marginPixels`. Roads pass their pen width, so a line just outside the
// tile whose stroke reaches in is still drawn.
bool touches(const Feature& feature, const Frame& frame, double marginPixels)
{
    const QRectF bounds(
        frame.global(feature.bounds.topLeft()), frame.global(feature.bounds.bottomRight()));
    return bounds.adjusted(-1, -1, 1, 1).intersects(frame.reach(marginPixels));
}

// The pixel size, not a point size, keeps label text the same size at every zoom.
QFont labelFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Text centred on `centre` (tile pixels), turned by `degrees`, with a light halo so
// that it reads over roads and water.
void drawLabel(QPainter& painter, const QPointF& centre, double degrees, const QString& text,
    const QFont& font, const QColor& colour)
{
    // The path starts half the text's advance to the left and lowers the baseline by half of
    // ascent minus descent. This puts the text's middle on the origin before it is moved to
    // `centre` and turned.
    const QFontMetricsF metrics(font);
    QPainterPath path;
    path.addText(
        QPointF(-metrics.horizontalAdvance(text) / 2, (metrics.ascent() - metrics.descent()) / 2),
        font, text);
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    // The white halo is stroked first and the text filled over it. In the other order, the
    // three-pixel stroke would cover the letters.
    painter.strokePath(
        path, QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, colour);
    // restore() undoes the translate and rotate, so the next label starts from the tile's own
    // axes.
    painter.restore();
}

void paintAreas(QPainter& painter, const DemoMapWorld& world, const Frame& frame)
{
    // Grounds first, water over them (a lake in a park).
    for (const Kind kind : { Kind::Site, Kind::Park, Kind::Water }) {
        // Each kind takes its own pass over every feature, so all grounds are down before any
        // water, whatever order the world lists them in.
        for (const Feature& feature : world.features()) {
            if (feature.kind != kind || !touches(feature, frame, 0))
                continue;
            // Only landmark grounds get an outline. Parks and water are filled without a pen.
            painter.setPen(kind == Kind::Site ? QPen(kSiteEdge, 1) : QPen(Qt::NoPen));
            painter.setBrush(kind == Kind::Park ? kPark : kind == Kind::Site ? kSite : kWater);
            painter.drawPolygon(localPolygon(feature, frame));
        }
    }
    // Rivers are lines, not areas, so they are drawn after every area and over it.
    for (const Feature& feature : world.features()) {
        if (feature.kind != Kind::River || !touches(feature, frame, 0))
            continue;
        // A river's width in pixels follows the zoom, with at least two pixels so a narrow river
        // stays visible when zoomed out.
        const double width = std::max(2.0, feature.widthMetres / frame.metresPerPixel);
        painter.setPen(QPen(kWater, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(localPolygon(feature, frame));
    }
}

void paintRoads(QPainter& painter, const DemoMapWorld& world, const Frame& frame)
{
    // Casings of every class under the fills of every class, so crossings join.
    for (const bool casing : { true, false }) {
        // Streets come first and highways last, so within each pass the larger class lies over the
        // smaller where they cross.
        for (const Kind kind : { Kind::Street, Kind::Avenue, Kind::Highway }) {
            const RoadStyle style = roadStyle(kind);
            if (frame.z < style.minZoom)
                continue;
            // Example for a street near the equator: at z = 15, about 4.78 metres per pixel gives
            // 14 / 4.78 ≈ 2.9 pixels. At z = 19 the width would be about 47 pixels and is held to
            // 12.
            const double width
                = std::clamp(style.metres / frame.metresPerPixel, style.minWidth, style.maxWidth);
            // The casing is two pixels wider than the fill, which leaves a one-pixel edge on each
            // side once the fill pass draws over it.
            painter.setPen(QPen(casing ? style.casing : style.fill, casing ? width + 2 : width,
                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            for (const Feature& feature : world.features()) {
                if (feature.kind == kind && touches(feature, frame, width))
                    painter.drawPolyline(localPolygon(feature, frame));
            }
        }
    }
}

// A road's names: every kRoadLabelSpacing pixels of its length at this zoom, each in
// the middle of a stretch long enough to hold it, kept upright.
void paintRoadNames(QPainter& painter, const Feature& feature, const Frame& frame)
{
    const QFont font = labelFont(feature.kind == Kind::Street ? 11 : 12);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(feature.name);
    QList<QPointF> points;
    // Works in whole-plane pixels rather than tile pixels, so the road's length and its name
    // positions are the same for every tile the road crosses.
    for (const QPointF& p : feature.points)
        points.append(frame.global(p));
    // along[i] is the distance from the first point to point i, so along.last() is the road's
    // length at this zoom.
    QList<double> along { 0 };
    for (qsizetype i = 1; i < points.size(); ++i)
        along.append(along.last() + QLineF(points[i - 1], points[i]).length());
    const double length = along.last();
    // A road shorter than its name plus 16 pixels gets no name.
    if (length < textWidth + 16)
        return;
    // Example: a 1600-pixel road gives count 2, with names aimed at 400 and 1200 pixels along it.
    const int count = std::max(1, int(length / kRoadLabelSpacing));
    const QRectF reach = frame.reach(textWidth / 2 + 4);
    qsizetype lastSegment = -1;
    for (int k = 0; k < count; ++k) {
        const double at = length * (k + 0.5) / count;
        qsizetype i = 1;
        // Stops at the first point at or past `at`, or at the last point, so the segment from i-1
        // to i holds the target spot.
        while (i < points.size() - 1 && along[i] < at)
            ++i;
        const QLineF segment(points[i - 1], points[i]);
        // A segment that cannot hold the name with 6 pixels on each side is skipped. So is a
        // segment whose middle already carries a name, which would put the next name on the same
        // spot.
        if (segment.length() < textWidth + 12 || i == lastSegment)
            continue;
        // Where the name would run over the segment's end, it moves to the middle.
        double t = (at - along[i - 1]) / segment.length();
        // `half` is the name's half width plus 6 pixels, as a fraction of the segment. A t closer
        // than that to either end moves to 0.5.
        const double half = (textWidth / 2 + 6) / segment.length();
        if (t < half || t > 1 - half)
            t = 0.5;
        // Only a name moved to the middle marks its segment. A name drawn at its own spot leaves
        // the next name free to use the same segment.
        lastSegment = t == 0.5 ? i : -1;
        const QPointF centre = segment.pointAt(t);
        // Only names whose centre lies within half the text width plus 4 pixels of the tile are
        // drawn, since a name further out cannot reach into it.
        if (!reach.contains(centre))
            continue;
        // The angle is folded into (-90, 90] so text never reads upside down. For example, a
        // segment at 135 degrees draws its name at -45.
        double degrees = std::atan2(segment.dy(), segment.dx()) * 180 / M_PI;
        if (degrees > 90)
            degrees -= 180;
        else if (degrees <= -90)
            degrees += 180;
        drawLabel(painter, centre - frame.origin, degrees, feature.name, font, kText);
    }
}

// Road names come first and every other name after, so area, place and district names are painted
// over road names.
void paintNames(QPainter& painter, const DemoMapWorld& world, const Frame& frame)
{
    for (const Feature& feature : world.features()) {
        if (isRoad(feature.kind) && !feature.name.isEmpty()
            && frame.z >= roadStyle(feature.kind).labelZoom && touches(feature, frame, kLabelReach))
            paintRoadNames(painter, feature, frame);
    }
    for (const Feature& feature : world.features()) {
        if (feature.name.isEmpty() || !touches(feature, frame, kLabelReach))
            continue;
        // The other names sit at the centre of the feature's bounds, in tile pixels.
        const QPointF centre = frame.local(feature.bounds.center());
        switch (feature.kind) {
        case Kind::Park:
        case Kind::Site:
        case Kind::Water:
        case Kind::River: {
            const QFont font = labelFont(11);
            // The area's width in pixels at this zoom. A name wider than the area is left out.
            const double areaWidth = feature.bounds.width() * frame.scale;
            // A name where the area is wide enough to carry it.
            if (feature.kind == Kind::River || frame.z < 13
                || areaWidth < QFontMetricsF(font).horizontalAdvance(feature.name))
                break;
            // Rivers reach this case but always break before drawing. Only parks, grounds and
            // water are named, from z 13, each in its own colour.
            const QColor colour = feature.kind == Kind::Park ? QColor(60, 110, 45)
                : feature.kind == Kind::Site                 ? QColor(120, 100, 70)
                                                             : QColor(40, 100, 150);
            drawLabel(painter, centre, 0, feature.name, font, colour);
            break;
        }
        case Kind::Place:
            // Place names show from zoom 12 up, in bold.
            if (frame.z >= 12)
                drawLabel(
                    painter, centre, 0, feature.name, labelFont(13, true), QColor(40, 40, 40));
            break;
        case Kind::District:
            // District names show only at zooms 10, 11 and 12.
            if (frame.z >= 10 && frame.z <= 12)
                drawLabel(painter, centre, 0, feature.name, labelFont(15), QColor(120, 120, 120));
            break;
        default:
            break;
        }
    }
}

} // namespace

QImage DemoTilePainter::paint(const DemoMapWorld& world, int z, int x, int y)
{
    // The plane-to-pixel scale is kSize times 2^z: 256 at z = 0 and 512 at z = 1.
    const double scale = double(kSize) * double(1 << z);
    // The latitude of the tile's centre row, by the inverse Web Mercator formula; y + 0.5 is the
    // middle of the row. For z = 0, y = 0 this gives 0 degrees and so the full equator value.
    const double latitude
        = std::atan(std::sinh(M_PI * (1 - 2 * (y + 0.5) / double(1 << z)))) * 180 / M_PI;
    const Frame frame { z, scale, QPointF(double(x) * kSize, double(y) * kSize),
        kEquatorMetresPerPixelAtZoom0 * std::cos(latitude * M_PI / 180) / double(1 << z) };

    // RGB32 has no alpha. fill() paints the land colour before any feature is drawn.
    QImage tile(kSize, kSize, QImage::Format_RGB32);
    tile.fill(kLand);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAreas(painter, world, frame);
    paintRoads(painter, world, frame);
    paintNames(painter, world, frame);
    return tile;
}
