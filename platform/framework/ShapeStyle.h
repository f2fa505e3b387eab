#pragma once

#include "platform/framework/StylePart.h"

#include <QPainterPath>

// The outline that following fills, borders, images and content take: a rectangle, a
// rounded rectangle (one radius, or one per corner) or a speech bubble, a rounded
// rectangle with a pointer on one edge (content stays clear of the pointer).
class ShapeStyle final : public StylePart
{
public:
    enum class Kind { Rectangle, RoundedRect, SpeechBubble };
    enum class Edge { Top, Right, Bottom, Left };

    struct Radii
    {
        qreal topLeft = 0;
        qreal topRight = 0;
        qreal bottomRight = 0;
        qreal bottomLeft = 0;
    };

    struct Bubble
    {
        qreal radius = 6;
        Edge pointerEdge = Edge::Left;
        /// Distance of the pointer's middle from the start (left or top) of its edge.
        qreal pointerLocation = 16;
        QSizeF pointerSize { 7, 7 }; ///< width along the edge, height away from it
    };

    [[nodiscard]] static ShapeStyle rectangle();
    [[nodiscard]] static ShapeStyle roundedRect(qreal radius);
    [[nodiscard]] static ShapeStyle roundedRect(const Radii& radii);
    [[nodiscard]] static ShapeStyle speechBubble(const Bubble& bubble);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] Radii radii() const { return m_radii; }
    [[nodiscard]] Bubble bubble() const { return m_bubble; }

    [[nodiscard]] QPainterPath path(const QRectF& rect) const;

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    ShapeStyle() = default;

    [[nodiscard]] QMarginsF pointerMargins() const;

    Kind m_kind = Kind::Rectangle;
    Radii m_radii;
    Bubble m_bubble;
};
