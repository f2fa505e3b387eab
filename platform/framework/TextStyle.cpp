/*
 * Draws and measures text for a style chain through TextPainter, with attributes built from the
 * part's parameters.
 */
#include "platform/framework/TextStyle.h"

#include <QPainter>

TextStyle::TextStyle(const Params& params)
    : m_params(params)
{ }

TextPainter::Attributes TextStyle::attributes() const
{
    TextPainter::Attributes attributes;
    attributes.font = m_params.font;
    attributes.alignment = m_params.alignment;
    attributes.lineBreakMode = m_params.lineBreakMode;
    attributes.numberOfLines = m_params.numberOfLines;
    attributes.minimumFontSize = m_params.minimumFontSize;
    return attributes;
}

QSizeF TextStyle::sizeOfText(const QString& text, qreal width) const
{
    // One-line text is measured with width 0, which means unlimited, so it gets its natural width.
    return TextPainter::measure(text, attributes(), m_params.numberOfLines == 1 ? 0 : width);
}

void TextStyle::draw(QPainter& painter, StyleContext& context) const
{
    // Nothing is drawn when earlier parts left an empty content frame.
    if (context.text.isEmpty() || context.contentFrame.isEmpty())
        return;
    const QColor color = context.highlighted && m_params.highlightedColor.isValid()
        ? m_params.highlightedColor
        : m_params.color;
    TextPainter::draw(painter, context.contentFrame, context.text, attributes(), color,
        { m_params.shadowColor, m_params.shadowOffset });
}

void TextStyle::measure(Measure& measure, const StyleContext& context) const
{
    if (context.text.isEmpty())
        return;
    // contentWidth() returns 0 when the width is unlimited, and sizeOfText also treats 0 as
    // unlimited.
    QSizeF size = sizeOfText(context.text, measure.contentWidth());
    // The shadow is part of what is drawn.
    if (m_params.shadowColor.isValid())
        size += QSizeF(std::abs(m_params.shadowOffset.x()), std::abs(m_params.shadowOffset.y()));
    // With a shadow offset of (2, -1), the needed size grows by 2 in width and 1 in height before
    // it is fitted.
    measure.fitContent(size);
}
