#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>

// Fills the current shape in the frame with a vertical gradient, `top` at the top.
class LinearGradientFillStyle final : public StylePart
{
public:
    LinearGradientFillStyle(const QColor& top, const QColor& bottom);

    [[nodiscard]] QColor topColor() const { return m_top; }
    [[nodiscard]] QColor bottomColor() const { return m_bottom; }

    void draw(QPainter& painter, StyleContext& context) const override;

private:
    QColor m_top;
    QColor m_bottom;
};
