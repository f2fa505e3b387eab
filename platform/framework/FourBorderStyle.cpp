/*
 * Paints a solid strip of the edge width along each edge with a valid colour, then shrinks the
 * frame by the per-edge widths taken() also gives measure, so later parts sit inside the lines.
 */
#include "platform/framework/FourBorderStyle.h"

#include <QPainter>

FourBorderStyle::FourBorderStyle(const Edges& edges)
    : m_edges(edges)
{ }

QMarginsF FourBorderStyle::taken() const
{
    // Top and bottom coloured with width 2 give margins 0, 2, 0, 2.
    const qreal w = m_edges.width;
    return { m_edges.left.isValid() ? w : 0, m_edges.top.isValid() ? w : 0,
        m_edges.right.isValid() ? w : 0, m_edges.bottom.isValid() ? w : 0 };
}

void FourBorderStyle::draw(QPainter& painter, StyleContext& context) const
{
    const QRectF f = context.frame;
    const qreal w = m_edges.width;
    if (w > 0 && !f.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (m_edges.top.isValid())
            painter.fillRect(QRectF(f.left(), f.top(), f.width(), w), m_edges.top);
        if (m_edges.bottom.isValid())
            painter.fillRect(QRectF(f.left(), f.bottom() - w, f.width(), w), m_edges.bottom);
        // Side strips span the full height and are painted after top and bottom, so their colours
        // cover the corners.
        if (m_edges.left.isValid())
            painter.fillRect(QRectF(f.left(), f.top(), w, f.height()), m_edges.left);
        if (m_edges.right.isValid())
            painter.fillRect(QRectF(f.right() - w, f.top(), w, f.height()), m_edges.right);
    }
    context.shrinkFrame(taken());
}

void FourBorderStyle::measure(Measure& measure, const StyleContext&) const
{
    measure.shrinkFrame(taken());
}
