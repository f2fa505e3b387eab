/*
 * Implements the running measurement that style parts share. Each part moves the frame and content
 * edges inward and grows the needed outer size, which never shrinks, and the content frame is kept
 * inside the frame.
 */
#include "platform/framework/StylePart.h"

#include <algorithm>

namespace {

QMarginsF largest(const QMarginsF& a, const QMarginsF& b)
{
    return { std::max(a.left(), b.left()), std::max(a.top(), b.top()),
        std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom()) };
}

} // namespace

qreal StylePart::Measure::contentWidth() const
{
    // Zero means unlimited to callers, while a limited width stays at least 1: 100 offered with
    // content edges of 60 and 60 gives 1, not 0.
    if (availableWidth <= 0)
        return 0;
    return std::max<qreal>(1, availableWidth - contentEdge.left() - contentEdge.right());
}

void StylePart::Measure::shrinkFrame(const QMarginsF& margins)
{
    frameEdge += margins;
    // Raises each content edge to at least the new frame edge: a frame edge of 4 over a content
    // edge of 2 gives a content edge of 4. Fitting an empty size then makes the outer size cover
    // both edges.
    contentEdge = largest(contentEdge, frameEdge);
    fitContent(QSizeF(0, 0));
}

void StylePart::Measure::shrinkContent(const QMarginsF& margins)
{
    contentEdge += margins;
    fitContent(QSizeF(0, 0));
}

void StylePart::Measure::fitContent(const QSizeF& content)
{
    size = size.expandedTo(QSizeF(content.width() + contentEdge.left() + contentEdge.right(),
        content.height() + contentEdge.top() + contentEdge.bottom()));
}

void StylePart::Measure::fitFrame(const QSizeF& frame)
{
    size = size.expandedTo(QSizeF(frame.width() + frameEdge.left() + frameEdge.right(),
        frame.height() + frameEdge.top() + frameEdge.bottom()));
}

void StylePart::measure(Measure&, const StyleContext&) const
{ }
