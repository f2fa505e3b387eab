/*
 * Measures wrapped text by giving TextPainter a left- and top-aligned, word-wrapped layout in the
 * system font, capped at kMaxHeight.
 */
#include "shell/widgets/QXStringHeight.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/TextPainter.h"

QSizeF QXStringHeight::sizeWithFontSize(const QString& text, int fontSize, qreal constrainedWidth)
{
    // Empty text is never laid out.
    if (text.isEmpty())
        return { 0, 0 };
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(fontSize);
    attributes.alignment = Qt::AlignLeft | Qt::AlignTop;
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.numberOfLines = 0;
    return TextPainter::measure(text, attributes, constrainedWidth, kMaxHeight);
}
