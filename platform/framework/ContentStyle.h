#pragma once

#include "platform/framework/StylePart.h"

// Draws the view's own content (StyleContext::drawContent) into the content frame,
// clipped to the current shape.
class ContentStyle final : public StylePart
{
public:
    ContentStyle() = default;

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;
};
