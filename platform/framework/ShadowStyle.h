#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>
#include <QPointF>

// A soft shadow of the current shape, drawn under the parts that follow. The frame
// shrinks so the blurred, offset shadow stays inside the rectangle given to the style.
class ShadowStyle final : public StylePart
{
public:
    struct Params
    {
        QColor color { 0, 0, 0, 128 };
        qreal blur = 2;
        QPointF offset { 0, 1 };
    };

    explicit ShadowStyle(const Params& params);

    [[nodiscard]] const Params& params() const { return m_params; }

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    [[nodiscard]] QMarginsF taken() const;

    Params m_params;
};
