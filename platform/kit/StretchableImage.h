#pragma once

#include <QPixmap>
#include <QSizeF>
#include <array>
#include <memory>

class QPainter;
class QRectF;

// An image drawn into frames of any size by nine slices. With a left cap of L points the
// columns left of L keep their width, the one-point column at L stretches and the rest
// (width - L - 1) is the right cap; the top cap works the same way on rows. A cap of 0
// stretches the whole image along that axis. Caps shrink evenly when the frame is
// smaller than both caps together.
class StretchableImage final
{
public:
    StretchableImage() = default;
    /// `pixmap` may carry a device pixel ratio; caps are in points.
    StretchableImage(const QPixmap& pixmap, int leftCapWidth = 0, int topCapHeight = 0); // NOLINT

    [[nodiscard]] bool isNull() const { return !m_slices; }
    [[nodiscard]] QPixmap pixmap() const { return m_pixmap; }
    [[nodiscard]] int leftCapWidth() const { return m_leftCap; }
    [[nodiscard]] int topCapHeight() const { return m_topCap; }
    /// Size in points.
    [[nodiscard]] QSizeF size() const;

    void draw(QPainter& painter, const QRectF& target) const;

private:
    struct Slices
    {
        // Row-major: top-left, top, top-right, left, middle, right, bottom-left, ...
        std::array<QPixmap, 9> pieces;
        std::array<qreal, 3> widths {}; // points: left cap, middle, right cap
        std::array<qreal, 3> heights {}; // points: top cap, middle, bottom cap
    };

    QPixmap m_pixmap;
    int m_leftCap = 0;
    int m_topCap = 0;
    std::shared_ptr<const Slices> m_slices;
};
