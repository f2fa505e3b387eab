/*
 * Hands the content frame to the view's drawContent callback and reports the context's contentSize
 * when measuring.
 */
#include "platform/framework/ContentStyle.h"

#include <QPainter>

void ContentStyle::draw(QPainter& painter, StyleContext& context) const
{
    if (!context.drawContent || context.contentFrame.isEmpty())
        return;
    // The clip follows the shape of the whole frame, not the content frame, intersected with any
    // clip already set.
    painter.setClipPath(context.shapePath(context.frame), Qt::IntersectClip);
    context.drawContent(painter, context.contentFrame);
}

void ContentStyle::measure(Measure& measure, const StyleContext& context) const
{
    measure.fitContent(context.contentSize);
}
