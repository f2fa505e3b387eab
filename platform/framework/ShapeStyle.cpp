/*
 * Describes an outline as a value: the factories set the kind and radii, and path() turns them
 * into a QPainterPath for any rectangle. draw() paints nothing. It records itself as the context's
 * shape so later fills, borders and shadows take its path, and it keeps content off a bubble's
 * pointer. measure() reserves the same pointer room.
 */
#include "platform/framework/ShapeStyle.h"

#include <algorithm>

namespace {

// Each radius is clamped to between 0 and half the shorter side so corners never overlap; for
// example, a 20 by 10 rectangle with radius 8 uses 5.
QPainterPath roundedPath(const QRectF& rect, const ShapeStyle::Radii& radii)
{
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    const qreal tl = std::clamp(radii.topLeft, 0.0, limit);
    const qreal tr = std::clamp(radii.topRight, 0.0, limit);
    const qreal br = std::clamp(radii.bottomRight, 0.0, limit);
    const qreal bl = std::clamp(radii.bottomLeft, 0.0, limit);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Each arc sweeps -90 degrees from where the straight edge stopped. A zero radius skips the
    // arc and leaves a sharp corner.
    if (tr > 0)
        path.arcTo(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr, 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(rect.left(), rect.top(), 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

ShapeStyle ShapeStyle::rectangle()
{
    return {};
}

ShapeStyle ShapeStyle::roundedRect(qreal radius)
{
    return roundedRect(Radii { radius, radius, radius, radius });
}

ShapeStyle ShapeStyle::roundedRect(const Radii& radii)
{
    ShapeStyle shape;
    shape.m_kind = Kind::RoundedRect;
    shape.m_radii = radii;
    return shape;
}

ShapeStyle ShapeStyle::speechBubble(const Bubble& bubble)
{
    ShapeStyle shape;
    shape.m_kind = Kind::SpeechBubble;
    shape.m_bubble = bubble;
    // The bubble's single radius rounds all four corners of the body.
    shape.m_radii = Radii { bubble.radius, bubble.radius, bubble.radius, bubble.radius };
    return shape;
}

// The pointer's height is taken off the edge it sits on. Example: the default left pointer of
// height 7 gives a left margin of 7.
QMarginsF ShapeStyle::pointerMargins() const
{
    if (m_kind != Kind::SpeechBubble)
        return {};
    const qreal h = m_bubble.pointerSize.height();
    switch (m_bubble.pointerEdge) {
    case Edge::Top:
        return { 0, h, 0, 0 };
    case Edge::Right:
        return { 0, 0, h, 0 };
    case Edge::Bottom:
        return { 0, 0, 0, h };
    case Edge::Left:
        return { h, 0, 0, 0 };
    }
    return {};
}

QPainterPath ShapeStyle::path(const QRectF& rect) const
{
    if (m_kind == Kind::Rectangle) {
        QPainterPath path;
        path.addRect(rect);
        return path;
    }
    if (m_kind == Kind::RoundedRect)
        return roundedPath(rect, m_radii);

    // The body is the rounded part without the pointer room; the pointer's tip reaches out to the
    // full rectangle's edge.
    const QRectF body = rect.marginsRemoved(pointerMargins());
    QPainterPath path = roundedPath(body, m_radii);
    const qreal half = m_bubble.pointerSize.width() / 2;
    const qreal at = m_bubble.pointerLocation;
    QPolygonF pointer;
    switch (m_bubble.pointerEdge) {
    // The base points lie one unit inside the body so the triangle overlaps it and the union
    // leaves no seam. Example with the default left bubble in a rectangle at x 0: base at x 8, tip
    // at x 0, y spanning body top + 16 ± 3.5.
    case Edge::Top:
        pointer << QPointF(body.left() + at - half, body.top() + 1)
                << QPointF(body.left() + at, rect.top())
                << QPointF(body.left() + at + half, body.top() + 1);
        break;
    case Edge::Bottom:
        pointer << QPointF(body.left() + at - half, body.bottom() - 1)
                << QPointF(body.left() + at, rect.bottom())
                << QPointF(body.left() + at + half, body.bottom() - 1);
        break;
    case Edge::Left:
        pointer << QPointF(body.left() + 1, body.top() + at - half)
                << QPointF(rect.left(), body.top() + at)
                << QPointF(body.left() + 1, body.top() + at + half);
        break;
    case Edge::Right:
        pointer << QPointF(body.right() - 1, body.top() + at - half)
                << QPointF(rect.right(), body.top() + at)
                << QPointF(body.right() - 1, body.top() + at + half);
        break;
    }
    QPainterPath tip;
    tip.addPolygon(pointer);
    tip.closeSubpath();
    // The union and simplification merge body and pointer into one outline, so a border strokes
    // them as one shape.
    return path.united(tip).simplified();
}

void ShapeStyle::draw(QPainter&, StyleContext& context) const
{
    context.shape = this;
    // Only the content frame shrinks, so fills still cover the pointer while content stays clear
    // of it.
    context.shrinkContentFrame(pointerMargins());
}

void ShapeStyle::measure(Measure& measure, const StyleContext&) const
{
    measure.shrinkContent(pointerMargins());
}
