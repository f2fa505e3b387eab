#pragma once

#include "platform/framework/StylePart.h"

#include <QColor>
#include <QString>

// Fills the current shape in the frame with one colour, or with a bundle image tiled
// from the frame's corner (a pattern colour).
class SolidFillStyle final : public StylePart
{
public:
    explicit SolidFillStyle(const QColor& color);
    [[nodiscard]] static SolidFillStyle pattern(const QString& imageName);

    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] QString patternImage() const { return m_patternImage; }

    void draw(QPainter& painter, StyleContext& context) const override;

private:
    QColor m_color;
    QString m_patternImage;
};
