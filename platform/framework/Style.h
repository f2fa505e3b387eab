#pragma once

#include "platform/framework/StyleContext.h"
#include "platform/framework/StylePart.h"

#include <QSizeF>
#include <concepts>
#include <memory>
#include <vector>

class QPainter;

// A named look: a chain of parts drawn in order into one rectangle, e.g.
//
//   Style()
//       .then(ShapeStyle::roundedRect(3))
//       .then(LinearGradientFillStyle(Qt::white, QColor(219, 224, 232)))
//       .then(SolidBorderStyle(QColor(161, 167, 178), 1))
//       .then(TextStyle({.font = Fonts::boldSystem(16), .color = QColor(0, 114, 188)}));
//
// Styles are immutable once built and shared (StylePtr) by every view that shows them.
class Style final
{
public:
    Style() = default;

    template <std::derived_from<StylePart> Part> Style& then(Part part) &
    {
        m_parts.push_back(std::make_shared<const Part>(std::move(part)));
        return *this;
    }
    template <std::derived_from<StylePart> Part> Style&& then(Part part) &&
    {
        m_parts.push_back(std::make_shared<const Part>(std::move(part)));
        return std::move(*this);
    }
    Style& then(std::shared_ptr<const StylePart> part) &;
    Style&& then(std::shared_ptr<const StylePart> part) &&;
    /// Appends every part of `other` (a shared tail such as a text part).
    Style& then(const Style& other) &;
    Style&& then(const Style& other) &&;

    [[nodiscard]] bool isEmpty() const { return m_parts.empty(); }
    [[nodiscard]] const std::vector<std::shared_ptr<const StylePart>>& parts() const
    {
        return m_parts;
    }

    /// The first part of type `Part`, or null.
    template <std::derived_from<StylePart> Part> [[nodiscard]] const Part* part() const
    {
        for (const auto& each : m_parts) {
            if (const auto* found = dynamic_cast<const Part*>(each.get()))
                return found;
        }
        return nullptr;
    }

    void draw(QPainter& painter, const QRectF& rect, const StyleContext& context = {}) const;

    /// The size the style needs for `context` within `size` (a zero or negative width is
    /// unlimited; text wraps at the width where its line limit allows).
    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size, const StyleContext& context = {}) const;

private:
    std::vector<std::shared_ptr<const StylePart>> m_parts;
};

using StylePtr = std::shared_ptr<const Style>;
