#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>

// Straight lines along chosen edges of the frame (separators, bar edges); an invalid
// colour leaves that edge without a line. Ignores the shape.
class FourBorderStyle final : public StylePart
{
public:
    struct Edges
    {
        QColor top;
        QColor right;
        QColor bottom;
        QColor left;
        qreal width = 1;
    };

    explicit FourBorderStyle(const Edges& edges);

    [[nodiscard]] Edges edges() const { return m_edges; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    [[nodiscard]] QMarginsF taken() const;

    Edges m_edges;
};
