#pragma once

#include "platform/framework/StylePart.h"

// Moves the frame in by the insets for the following parts (negative values move it
// out); the content frame stays inside the new frame. QMarginsF order: left, top,
// right, bottom.
class InsetStyle final : public StylePart
{
public:
    explicit InsetStyle(const QMarginsF& insets);

    [[nodiscard]] QMarginsF insets() const { return m_insets; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    QMarginsF m_insets;
};
