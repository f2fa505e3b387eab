/*
 * Fills the current shape over the frame with a colour or a tiled image. It has no measure step
 * and takes no space.
 */
#include "platform/framework/SolidFillStyle.h"

#include "platform/framework/ImageLoader.h"

#include <QPaintDevice>
#include <QPainter>

SolidFillStyle::SolidFillStyle(const QColor& color)
    : m_color(color)
{ }

SolidFillStyle SolidFillStyle::pattern(const QString& imageName)
{
    // A pattern starts with an invalid colour so that only the image fills.
    SolidFillStyle fill { QColor() };
    fill.m_patternImage = imageName;
    return fill;
}

void SolidFillStyle::draw(QPainter& painter, StyleContext& context) const
{
    if (context.frame.isEmpty())
        return;
    QBrush brush(m_color);
    if (!m_patternImage.isEmpty()) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        brush = ImageLoader::shared().patternBrush(m_patternImage, dpr);
        // A missing image draws nothing.
        if (brush.style() == Qt::NoBrush)
            return;
        // The brush is moved so the tiles start at the frame's corner, not the device origin.
        brush.setTransform(QTransform::fromTranslate(context.frame.left(), context.frame.top()));
    } else if (!m_color.isValid()) {
        return;
    }
    painter.fillPath(context.shapePath(context.frame), brush);
}
