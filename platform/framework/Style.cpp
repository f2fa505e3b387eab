/*
 * Builds a chain of parts, skipping null ones. draw() runs the parts in order over one running
 * context that each part may shrink or give a shape; sizeThatFits() lets each part add to a shared
 * measure.
 */
#include "platform/framework/Style.h"

#include <QPainter>
#include <cmath>

Style& Style::then(std::shared_ptr<const StylePart> part) &
{
    if (part)
        m_parts.push_back(std::move(part));
    return *this;
}

// The rvalue overloads return the moved object so a temporary can be chained into its final value.
Style&& Style::then(std::shared_ptr<const StylePart> part) &&
{
    if (part)
        m_parts.push_back(std::move(part));
    return std::move(*this);
}

Style& Style::then(const Style& other) &
{
    m_parts.insert(m_parts.end(), other.m_parts.begin(), other.m_parts.end());
    return *this;
}

Style&& Style::then(const Style& other) &&
{
    m_parts.insert(m_parts.end(), other.m_parts.begin(), other.m_parts.end());
    return std::move(*this);
}

void Style::draw(QPainter& painter, const QRectF& rect, const StyleContext& context) const
{
    // The caller's context stays untouched. Frames reset to the rectangle, and the shape is
    // cleared so each draw starts rectangular.
    StyleContext running = context;
    running.frame = rect;
    running.contentFrame = rect;
    running.shape = nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& part : m_parts) {
        // Painter state is restored after each part, so pens or transforms never leak, while
        // context changes carry on to the next part.
        painter.save();
        part->draw(painter, running);
        painter.restore();
    }
    painter.restore();
}

QSizeF Style::sizeThatFits(const QSizeF& size, const StyleContext& context) const
{
    StylePart::Measure measure;
    measure.availableWidth = size.width();
    for (const auto& part : m_parts)
        part->measure(measure, context);
    // Rounded up to whole units; for example, 20.2 becomes 21.
    return { std::ceil(measure.size.width()), std::ceil(measure.size.height()) };
}
