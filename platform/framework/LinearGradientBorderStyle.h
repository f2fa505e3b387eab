#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>

// A border whose colour runs from `top` at the top to `bottom` at the bottom.
class LinearGradientBorderStyle final : public StylePart
{
public:
    LinearGradientBorderStyle(const QColor& top, const QColor& bottom, qreal width);

    [[nodiscard]] QColor topColor() const { return m_top; }
    [[nodiscard]] QColor bottomColor() const { return m_bottom; }
    [[nodiscard]] qreal width() const { return m_width; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    QColor m_top;
    QColor m_bottom;
    qreal m_width;
};
