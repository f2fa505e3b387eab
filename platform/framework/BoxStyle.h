#pragma once

#include "platform/framework/StylePart.h"

// Box model of the following parts: the margin moves frame and content in, the padding
// only the content (text and images), and the box is never smaller than its minimum
// size. A floating box (left or right) is laid beside the text that follows it by
// styled-text layout; drawing treats it like a normal box. QMarginsF order: left, top, right,
// bottom.
class BoxStyle final : public StylePart
{
public:
    enum class Position { Normal, FloatLeft, FloatRight };

    struct Params
    {
        QMarginsF margin;
        QMarginsF padding;
        QSizeF minSize { 0, 0 };
        Position position = Position::Normal;
    };

    explicit BoxStyle(const Params& params);

    [[nodiscard]] const Params& params() const { return m_params; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    Params m_params;
};
