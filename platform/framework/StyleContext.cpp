/*
 * Helpers that parts use on the running context: the current shape's path, frame shrinking, and
 * border stroking.
 */
#include "platform/framework/StyleContext.h"

#include "platform/framework/ShapeStyle.h"

#include <QPainter>

namespace {

// Removing margins from a small frame can give a negative size; this clamps it to zero and keeps
// the top-left corner.
QRectF notNegative(QRectF rect)
{
    if (rect.width() < 0)
        rect.setWidth(0);
    if (rect.height() < 0)
        rect.setHeight(0);
    return rect;
}

} // namespace

QPainterPath StyleContext::shapePath(const QRectF& rect) const
{
    if (shape)
        return shape->path(rect);
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void StyleContext::shrinkFrame(const QMarginsF& margins)
{
    frame = notNegative(frame.marginsRemoved(margins));
    // The content frame is clipped so it always stays inside the frame.
    contentFrame = contentFrame.intersected(frame);
}

void StyleContext::shrinkContentFrame(const QMarginsF& margins)
{
    contentFrame = notNegative(contentFrame.marginsRemoved(margins));
}

void StyleContext::strokeBorder(QPainter& painter, const QBrush& brush, qreal width)
{
    if (width <= 0)
        return;
    // The pen is centred on a line half its width inside the frame, so its outer edge meets the
    // frame; a width of 2 insets the path by 1.
    const qreal half = width / 2;
    const QRectF line = frame.adjusted(half, half, -half, -half);
    if (!line.isEmpty() && brush.style() != Qt::NoBrush) {
        painter.save();
        painter.setPen(QPen(brush, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shapePath(line));
        painter.restore();
    }
    // The frame shrinks by the full width even when nothing was stroked, so later parts draw
    // inside the border.
    shrinkFrame({ width, width, width, width });
}
