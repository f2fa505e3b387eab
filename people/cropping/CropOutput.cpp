/*
 * Turns a crop given in the displayed picture's coordinates into output images. storedPixels maps
 * the crop back into the stored pixel grid and clips it to the picture; render cuts those pixels,
 * turns them upright, scales them into a black-filled image of the output size; jpeg encodes the
 * result. Every failure returns an empty value.
 */
#include "people/cropping/CropOutput.h"

#include <QBuffer>
#include <QPainter>

namespace CropOutput {

QRect storedPixels(const QSize& storedSize, ImageOrientation orientation, const QRectF& rect)
{
    // The crop is measured on the picture as shown, so the stored size is first turned into the
    // shown size for this orientation.
    const QSizeF shown = ImageOrientations::displayedSize(QSizeF(storedSize), orientation);
    const QRectF stored = ImageOrientations::storedRect(rect, shown, orientation);
    if (stored.isEmpty())
        return {};
    // Edges rounded to the nearest pixel line: a crop worked out in points may end a
    // hair past the picture's edge.
    const int left = qMax(0, qRound(stored.left()));
    const int top = qMax(0, qRound(stored.top()));
    const int right = qMin(storedSize.width(), qRound(stored.right()));
    const int bottom = qMin(storedSize.height(), qRound(stored.bottom()));
    // A crop that lies wholly outside the picture clips to zero width or height and gives an empty
    // rect.
    if (right <= left || bottom <= top)
        return {};
    // For example stored edges -0.2 and 400.3 on a 400-wide picture round and clip to 0 and 400.
    return { left, top, right - left, bottom - top };
}

QImage render(
    const QImage& stored, ImageOrientation orientation, const QRectF& rect, const QSize& outputSize)
{
    if (stored.isNull() || outputSize.isEmpty())
        return {};
    const QRect pixels = storedPixels(stored.size(), orientation, rect);
    if (pixels.isEmpty())
        return {};
    // Cut before turning, so only the crop's pixels are reoriented.
    const QImage shown = ImageOrientations::displayed(stored.copy(pixels), orientation);
    QImage out(outputSize, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The crop is stretched over the whole output, so a crop of another aspect ratio is distorted
    // rather than letterboxed.
    painter.drawImage(QRectF(out.rect()), shown, QRectF(shown.rect()));
    painter.end();
    return out;
}

QByteArray jpeg(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure returns an empty array, the same as a null image.
    if (!image.save(&buffer, "JPEG", kJpegQuality))
        return {};
    return data;
}

} // namespace CropOutput
