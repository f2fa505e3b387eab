/*
 * Static helpers turn, crop and frame a QImage, and apply() chains them in that order. Because the
 * crop runs after the turn, its fraction is read against the turned size. Each helper returns the
 * input unchanged for a null image or a no-op case.
 */
#include "platform/services/PhotoEdit.h"

#include <QPainter>
#include <QTransform>

QImage PhotoEdit::rotated(const QImage& image, int quarterTurns)
{
    // Folds any count, negative ones too, into 0..3: -1 gives (-1 + 4) % 4 = 3, the same as three
    // clockwise turns.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || image.isNull())
        return image;
    return image.transformed(QTransform().rotate(90.0 * turns));
}

QRect PhotoEdit::pixelRect(const QSize& size, const QRectF& fraction)
{
    // Normalizing and clipping to the unit square keeps a reversed or overhanging fraction inside
    // the photo; (0.125, 0, 0.75, 1) on 400×300 gives pixels (50, 0, 300, 300).
    const QRectF clipped = fraction.normalized() & QRectF(0, 0, 1, 1);
    const QRect r(qRound(clipped.left() * size.width()), qRound(clipped.top() * size.height()),
        qRound(clipped.width() * size.width()), qRound(clipped.height() * size.height()));
    return r & QRect(QPoint(0, 0), size);
}

QImage PhotoEdit::cropped(const QImage& image, const QRectF& fraction)
{
    if (image.isNull())
        return image;
    const QRect r = pixelRect(image.size(), fraction);
    if (r.isEmpty())
        return image;
    return image.copy(r);
}

QImage PhotoEdit::framed(const QImage& image, const QImage& frame)
{
    if (image.isNull() || frame.isNull())
        return image;
    // Premultiplied ARGB lets the painter blend the frame's transparent parts over the photo.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(out.rect(), frame);
    painter.end();
    return out;
}

QRectF PhotoEdit::centredCrop(const QSize& size, double aspect)
{
    if (size.isEmpty() || aspect <= 0)
        return QRectF(0, 0, 1, 1);
    const double imageAspect = double(size.width()) / size.height();
    // A photo wider than the cut keeps its full height and narrows; 400×300 at 1:1 keeps width
    // 0.75 from x 0.125.
    if (imageAspect > aspect) {
        const double w = aspect / imageAspect;
        return QRectF((1 - w) / 2, 0, w, 1);
    }
    const double h = imageAspect / aspect;
    return QRectF(0, (1 - h) / 2, 1, h);
}

QImage PhotoEdit::apply(const QImage& image) const
{
    QImage out = rotated(image, quarterTurns);
    if (crop)
        out = cropped(out, *crop);
    return framed(out,
        frame.isNull() ? frame
                       : frame.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
