/*
 * Fills the current shape within the frame with a vertical gradient, from the top colour at the
 * frame's top to the bottom colour at its bottom. An empty frame draws nothing.
 */
#include "platform/framework/LinearGradientFillStyle.h"

#include <QLinearGradient>
#include <QPainter>

LinearGradientFillStyle::LinearGradientFillStyle(const QColor& top, const QColor& bottom)
    : m_top(top)
    , m_bottom(bottom)
{ }

void LinearGradientFillStyle::draw(QPainter& painter, StyleContext& context) const
{
    const QRectF& frame = context.frame;
    if (frame.isEmpty())
        return;
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillPath(context.shapePath(frame), gradient);
}
