/*
 * Converts between a bitmap as stored and as shown for the eight orientations. swapsSides and
 * displayedSize deal with sizes, storedRect carries a rectangle of the shown picture back to
 * stored coordinates, and displayed builds the shown image. The switches list the values in the
 * enum's order.
 */
#include "platform/kit/ImageOrientation.h"

#include <QTransform>

namespace ImageOrientations {

// Only the four quarter-turned cases show the stored width as the height.
bool swapsSides(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

QSizeF displayedSize(const QSizeF& storedSize, ImageOrientation orientation)
{
    return swapsSides(orientation) ? storedSize.transposed() : storedSize;
}

QRectF storedRect(const QRectF& rect, const QSizeF& displayedSize, ImageOrientation orientation)
{
    const qreal W = displayedSize.width();
    const qreal H = displayedSize.height();
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // Example for Right with a shown size of 100x200 (W 100, H 200): the rect (10, 20, 30, 40)
    // maps to (20, 100-10-30 = 60, 40, 30), so its width and height trade places.
    switch (orientation) {
    case ImageOrientation::Up:
        return { x, y, w, h };
    case ImageOrientation::Down:
        return { W - x - w, H - y - h, w, h };
    case ImageOrientation::Left:
        return { H - y - h, x, h, w };
    case ImageOrientation::Right:
        return { y, W - x - w, h, w };
    case ImageOrientation::UpMirrored:
        return { W - x - w, y, w, h };
    case ImageOrientation::DownMirrored:
        return { x, H - y - h, w, h };
    case ImageOrientation::LeftMirrored:
        return { y, x, h, w };
    case ImageOrientation::RightMirrored:
        return { H - y - h, W - x - w, h, w };
    }
    // A value outside the eight enumerators falls through to the empty rectangle.
    return {};
}

QImage displayed(const QImage& stored, ImageOrientation orientation)
{
    if (stored.isNull())
        return stored;
    // Quarter turns of QTransform are exact pixel moves; a turn followed by a left-right
    // flip gives the two transposes.
    const auto turned
        = [&](qreal degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case ImageOrientation::Up:
        return stored;
    case ImageOrientation::Down:
        // Flipping both ways is the half turn, with no resampling.
        return stored.mirrored(true, true);
    case ImageOrientation::Left:
        return turned(-90);
    case ImageOrientation::Right:
        return turned(90);
    case ImageOrientation::UpMirrored:
        return stored.mirrored(true, false);
    case ImageOrientation::DownMirrored:
        return stored.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
        // A clockwise quarter turn sends (x, y) to (h-1-y, x), and the left-right flip then gives
        // (y, x): the transpose, matching storedRect's { y, x, h, w }.
        return turned(90).mirrored(true, false);
    case ImageOrientation::RightMirrored:
        // A counterclockwise turn then a flip gives (h-1-y, w-1-x), the transpose about the other
        // diagonal.
        return turned(-90).mirrored(true, false);
    }
    // A value outside the eight gives a null image.
    return {};
}

} // namespace ImageOrientations
