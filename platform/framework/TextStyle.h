#pragma once

#include "platform/framework/StylePart.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/TextPainter.h"

#include <QColor>
#include <QFont>
#include <QPointF>

// Draws the element's text in the content frame: font, colour (another while the
// element is highlighted), shadow, alignment (horizontal and vertical flags), line
// breaking, a line limit (0 = none) and a minimum font size for one-line text.
class TextStyle final : public StylePart
{
public:
    struct Params
    {
        QFont font = Fonts::system(14);
        QColor color = Qt::black;
        QColor highlightedColor; ///< invalid: `color` while highlighted too
        QColor shadowColor; ///< invalid: no shadow
        QPointF shadowOffset { 0, 0 };
        Qt::Alignment alignment = Qt::AlignCenter;
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
        int numberOfLines = 1;
        int minimumFontSize = 0;
    };

    explicit TextStyle(const Params& params);

    [[nodiscard]] const Params& params() const { return m_params; }
    [[nodiscard]] TextPainter::Attributes attributes() const;

    /// The size `text` takes in this style within `width` (<= 0: unlimited).
    [[nodiscard]] QSizeF sizeOfText(const QString& text, qreal width = 0) const;

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    Params m_params;
};
