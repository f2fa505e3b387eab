#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>

// Strokes the current shape just inside the frame; the following parts draw inside
// the border.
class SolidBorderStyle final : public StylePart
{
public:
    SolidBorderStyle(const QColor& color, qreal width);

    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] qreal width() const { return m_width; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    QColor m_color;
    qreal m_width;
};
