/*
 * Strokes the current shape inside the frame; measure() reserves the same width on every side.
 */
#include "platform/framework/SolidBorderStyle.h"

#include <QBrush>

SolidBorderStyle::SolidBorderStyle(const QColor& color, qreal width)
    : m_color(color)
    , m_width(width)
{ }

void SolidBorderStyle::draw(QPainter& painter, StyleContext& context) const
{
    // An invalid colour strokes nothing, yet the frame still shrinks by the width.
    context.strokeBorder(painter, m_color.isValid() ? QBrush(m_color) : QBrush(), m_width);
}

void SolidBorderStyle::measure(Measure& measure, const StyleContext&) const
{
    if (m_width > 0)
        measure.shrinkFrame({ m_width, m_width, m_width, m_width });
}
