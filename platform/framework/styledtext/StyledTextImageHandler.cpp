/*
 * Draws image boxes inside a QTextDocument through Qt's text-object interface. Size, source,
 * margin and radius come from user properties of each object's format. intrinsicSize gives the
 * layout the box plus its margin, and drawObject paints into the box minus that margin, using the
 * picture last handed to setPixmap for that source.
 */
#include "platform/framework/styledtext/StyledTextImageHandler.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kPlaceholderColor(216, 216, 216);
}

StyledTextImageHandler::StyledTextImageHandler(QObject* parent)
    : QObject(parent)
{ }

void StyledTextImageHandler::setPixmap(const QString& src, const QPixmap& pixmap)
{
    // A null pixmap removes the source, so its placeholder is drawn again.
    if (pixmap.isNull())
        m_pixmaps.remove(src);
    else
        m_pixmaps.insert(src, pixmap);
}

QSizeF StyledTextImageHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const QSizeF size(
        format.doubleProperty(kWidthProperty), format.doubleProperty(kHeightProperty));
    // A 100×60 box with a margin of 8 on every side reports 116×76.
    return (QRectF(QPointF(), size) + marginOf(format)).size();
}

QMarginsF StyledTextImageHandler::marginOf(const QTextFormat& format)
{
    return format.property(kMarginProperty).value<QMarginsF>();
}

void StyledTextImageHandler::drawObject(
    QPainter* painter, const QRectF& box, QTextDocument*, int, const QTextFormat& format)
{
    const QRectF rect = box - marginOf(format);
    if (rect.isEmpty())
        return;
    painter->save();
    const qreal radius = format.doubleProperty(kRadiusProperty);
    if (radius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(rect, radius, radius);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(corners, Qt::IntersectClip);
    } else {
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const QPixmap pixmap = m_pixmaps.value(format.stringProperty(kSourceProperty));
    if (pixmap.isNull()) {
        painter->fillRect(rect, kPlaceholderColor);
    } else {
        // Aspect fill: cover the box, centre, cut what overflows.
        const QSizeF own = pixmap.deviceIndependentSize();
        // The larger ratio makes the picture cover both sides. A 200×100 picture in a 100×100 rect
        // gets scale 1 (the larger of 0.5 and 1), so 50 overflows each side and is clipped.
        const qreal scale = std::max(rect.width() / own.width(), rect.height() / own.height());
        const QSizeF drawn = own * scale;
        const QRectF target(rect.center().x() - drawn.width() / 2,
            rect.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
        // The source rect is in device pixels while the scale used the device-independent size, so
        // a high-DPI pixmap is drawn whole.
        painter->drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    painter->restore();
}
