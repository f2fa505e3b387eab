/*
 * Shrinks the frame by fixed insets, the same way in drawing and in measuring, for the parts that
 * follow.
 */
#include "platform/framework/InsetStyle.h"

InsetStyle::InsetStyle(const QMarginsF& insets)
    : m_insets(insets)
{ }

void InsetStyle::draw(QPainter&, StyleContext& context) const
{
    context.shrinkFrame(m_insets);
}

void InsetStyle::measure(Measure& measure, const StyleContext&) const
{
    measure.shrinkFrame(m_insets);
}
