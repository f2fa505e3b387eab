#pragma once

#include "platform/framework/StyleContext.h"

#include <QMarginsF>
#include <QSizeF>

class QPainter;

// One element of a style's chain. Parts draw in order; each may change the frames and
// the shape the following parts see, and measuring walks the chain the same way.
class StylePart
{
public:
    /// Running state of a measurement, in the coordinates of the outer rectangle.
    struct Measure
    {
        qreal availableWidth = 0; ///< the outer width offered; <= 0 is unlimited
        QMarginsF frameEdge; ///< outer rectangle to the current frame
        QMarginsF contentEdge; ///< outer rectangle to the current content frame
        QSizeF size { 0, 0 }; ///< outer size needed so far

        /// Width left for content at this point of the chain (<= 0: unlimited).
        [[nodiscard]] qreal contentWidth() const;
        void shrinkFrame(const QMarginsF& margins);
        void shrinkContent(const QMarginsF& margins);
        /// Makes room for content of `size` in the current content frame.
        void fitContent(const QSizeF& size);
        /// Makes the current frame at least `size`.
        void fitFrame(const QSizeF& size);
    };

    StylePart() = default;
    StylePart(const StylePart&) = default;
    StylePart& operator=(const StylePart&) = default;
    virtual ~StylePart() = default;

    virtual void draw(QPainter& painter, StyleContext& context) const = 0;
    /// Adds this part's needs to `measure`; parts that neither take room nor show
    /// content leave it as it is.
    virtual void measure(Measure& measure, const StyleContext& context) const;
};
