/*
 * Draws nothing itself: it insets the frame by the margin and the content frame by the padding;
 * measuring applies the same insets, fitting minSize between them.
 */
#include "platform/framework/BoxStyle.h"

BoxStyle::BoxStyle(const Params& params)
    : m_params(params)
{ }

void BoxStyle::draw(QPainter&, StyleContext& context) const
{
    context.shrinkFrame(m_params.margin);
    context.shrinkContentFrame(m_params.padding);
}

void BoxStyle::measure(Measure& measure, const StyleContext&) const
{
    measure.shrinkFrame(m_params.margin);
    measure.fitFrame(m_params.minSize);
    measure.shrinkContent(m_params.padding);
}
