/*
 * Works out the rectangle an image of a given size takes within bounds for a content mode: aspect
 * modes scale first, then every mode places the result at an edge, a corner or the centre.
 */
#include "platform/kit/ContentMode.h"

#include <algorithm>

QRectF rectForContentMode(ContentMode mode, const QSizeF& imageSize, const QRectF& bounds)
{
    // An empty image size, empty bounds or ScaleToFill give back the bounds unchanged.
    if (imageSize.isEmpty() || bounds.isEmpty() || mode == ContentMode::ScaleToFill)
        return bounds;

    QSizeF size = imageSize;
    if (mode == ContentMode::AspectFit || mode == ContentMode::AspectFill) {
        const qreal sx = bounds.width() / imageSize.width();
        const qreal sy = bounds.height() / imageSize.height();
        // For a 200x100 image in 100x100 bounds, AspectFit takes the scale 0.5 and gives 100x50 at
        // y 25, while AspectFill takes the scale 1 and gives 200x100 at x -50, overflowing the
        // bounds.
        const qreal scale = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = imageSize * scale;
    }

    // Horizontal and vertical placement: -1 start, 0 centre, +1 end.
    int h = 0;
    int v = 0;
    switch (mode) {
    case ContentMode::Top:
        v = -1;
        break;
    case ContentMode::Bottom:
        v = 1;
        break;
    case ContentMode::Left:
        h = -1;
        break;
    case ContentMode::Right:
        h = 1;
        break;
    case ContentMode::TopLeft:
        h = -1;
        v = -1;
        break;
    case ContentMode::TopRight:
        h = 1;
        v = -1;
        break;
    case ContentMode::BottomLeft:
        h = -1;
        v = 1;
        break;
    case ContentMode::BottomRight:
        h = 1;
        v = 1;
        break;
    // Every mode not listed here, including the aspect modes, is centred on both axes; modes other
    // than the aspect modes keep the image's natural size.
    default:
        break;
    }
    const qreal x = h < 0 ? bounds.left()
        : h > 0           ? bounds.right() - size.width()
                          : bounds.center().x() - size.width() / 2;
    const qreal y = v < 0 ? bounds.top()
        : v > 0           ? bounds.bottom() - size.height()
                          : bounds.center().y() - size.height() / 2;
    return { x, y, size.width(), size.height() };
}
