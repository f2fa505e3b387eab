#include "platform/kit/StretchableImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Splits `length` points into (start cap, middle, end cap) for a cap at `cap`; the middle is
// one point wide, or the whole length when there is no cap.
std::array<qreal, 3> splitAxis(qreal length, int cap)
{
    if (cap <= 0 || cap >= length)
        return { 0, length, 0 };
    const qreal end = std::max<qreal>(0, length - cap - 1);
    return { qreal(cap), length - cap - end, end };
}

// Target extents of the three slices along one axis of `length` points.
std::array<qreal, 3> fitAxis(const std::array<qreal, 3>& source, qreal length)
{
    const qreal caps = source[0] + source[2];
    if (caps <= 0)
        return { 0, length, 0 };
    if (length <= caps) {
        const qreal scale = length / caps;
        return { source[0] * scale, 0, source[2] * scale };
    }
    return { source[0], length - caps, source[2] };
}

} // namespace

StretchableImage::StretchableImage(const QPixmap& pixmap, int leftCapWidth, int topCapHeight)
    : m_pixmap(pixmap)
    , m_leftCap(std::max(0, leftCapWidth))
    , m_topCap(std::max(0, topCapHeight))
{
    if (pixmap.isNull())
        return;
    const qreal dpr = pixmap.devicePixelRatio();
    const QSizeF points = pixmap.deviceIndependentSize();
    auto slices = std::make_shared<Slices>();
    slices->widths = splitAxis(points.width(), m_leftCap);
    slices->heights = splitAxis(points.height(), m_topCap);

    // Cut the slices out once, in device pixels, so smooth scaling of one slice never
    // samples its neighbour (which would blur the stretched column into the caps).
    qreal py = 0;
    for (int row = 0; row < 3; ++row) {
        const qreal ph = slices->heights[size_t(row)];
        qreal px = 0;
        for (int col = 0; col < 3; ++col) {
            const qreal pw = slices->widths[size_t(col)];
            const QRect source(int(std::lround(px * dpr)), int(std::lround(py * dpr)),
                int(std::lround(pw * dpr)), int(std::lround(ph * dpr)));
            if (!source.isEmpty()) {
                QPixmap piece = pixmap.copy(source);
                piece.setDevicePixelRatio(dpr);
                slices->pieces[size_t(row * 3 + col)] = piece;
            }
            px += pw;
        }
        py += ph;
    }
    m_slices = std::move(slices);
}

QSizeF StretchableImage::size() const
{
    return m_pixmap.isNull() ? QSizeF() : m_pixmap.deviceIndependentSize();
}

void StretchableImage::draw(QPainter& painter, const QRectF& target) const
{
    if (!m_slices || target.isEmpty())
        return;
    const auto widths = fitAxis(m_slices->widths, target.width());
    const auto heights = fitAxis(m_slices->heights, target.height());

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    qreal y = target.top();
    for (int row = 0; row < 3; ++row) {
        const qreal h = heights[size_t(row)];
        qreal x = target.left();
        for (int col = 0; col < 3; ++col) {
            const qreal w = widths[size_t(col)];
            const QPixmap& piece = m_slices->pieces[size_t(row * 3 + col)];
            if (w > 0 && h > 0 && !piece.isNull())
                painter.drawPixmap(QRectF(x, y, w, h), piece, QRectF(piece.rect()));
            x += w;
        }
        y += h;
    }
    painter.restore();
}
