/*
 * Strokes the border with a vertical gradient that runs from the top colour at the frame's top
 * edge to the bottom colour at its bottom edge. In measuring, it reserves the border width on all
 * four sides.
 */
#include "platform/framework/LinearGradientBorderStyle.h"

#include <QLinearGradient>
#include <QPainter>

LinearGradientBorderStyle::LinearGradientBorderStyle(
    const QColor& top, const QColor& bottom, qreal width)
    : m_top(top)
    , m_bottom(bottom)
    , m_width(width)
{ }

void LinearGradientBorderStyle::draw(QPainter& painter, StyleContext& context) const
{
    QLinearGradient gradient(context.frame.topLeft(), context.frame.bottomLeft());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    context.strokeBorder(painter, QBrush(gradient), m_width);
}

void LinearGradientBorderStyle::measure(Measure& measure, const StyleContext&) const
{
    // A zero or negative width reserves no room.
    if (m_width > 0)
        measure.shrinkFrame({ m_width, m_width, m_width, m_width });
}
