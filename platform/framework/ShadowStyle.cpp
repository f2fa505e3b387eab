/*
 * Draws a soft shadow of the current shape and reserves room for it. taken() gives the margins the
 * blurred, offset shadow needs on each side; both draw() and measure() shrink the frame by them,
 * so the parts that follow sit inside the shadow. draw() paints the shape, shifted by the offset,
 * into an offscreen premultiplied image at the device pixel ratio. It then blurs the image with
 * three horizontal and vertical box passes and draws it back at the padded area.
 */
#include "platform/framework/ShadowStyle.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass over the premultiplied pixels of `image`, along rows or columns.
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    // A copy of the line is needed because the sums must read the original pixels while the
    // results are written back in place.
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = pixel(i);
        // Running per-channel sums over a window of 2 * radius + 1 pixels; pixels outside the line
        // count as transparent, so edges fade toward zero.
        int sum[4] = { 0, 0, 0, 0 };
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        // After pixel i is written, the window slides one step. Example with radius 1: pixel 0
        // gets (p0 + p1) / 3, then p-1 (skipped) leaves and p2 enters.
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

ShadowStyle::ShadowStyle(const Params& params)
    : m_params(params)
{ }

// Example with blur 2 and offset (0, 1): left 2, top 1, right 2, bottom 3, so a downward shadow
// needs more room below than above.
QMarginsF ShadowStyle::taken() const
{
    const qreal blur = std::max<qreal>(0, m_params.blur);
    const QPointF o = m_params.offset;
    return { std::max<qreal>(0, blur - o.x()), std::max<qreal>(0, blur - o.y()),
        std::max<qreal>(0, blur + o.x()), std::max<qreal>(0, blur + o.y()) };
}

void ShadowStyle::draw(QPainter& painter, StyleContext& context) const
{
    // The frame shrinks even when nothing is drawn, so the layout matches measure().
    context.shrinkFrame(taken());
    if (context.frame.isEmpty() || !m_params.color.isValid() || m_params.color.alpha() == 0)
        return;

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal blur = std::max<qreal>(0, m_params.blur);
    // The shape's rectangle is shifted by the offset and grown by the blur on every side so the
    // blurred edges fit inside.
    const QRectF area
        = context.frame.translated(m_params.offset).adjusted(-blur, -blur, blur, blur);
    // The size is rounded up to whole device pixels; a null image (zero or failed size) draws
    // nothing.
    QImage image(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // A new QImage is uninitialised, so it must start transparent before the shape is painted.
    image.fill(Qt::transparent);
    {
        // The painter is scoped so it ends before the blur passes touch the pixels.
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(dpr, dpr);
        shadow.translate(-area.topLeft());
        shadow.fillPath(
            context.shapePath(context.frame.translated(m_params.offset)), m_params.color);
    }
    // Three box passes come close to a Gaussian of the same reach.
    const int radius = int(std::lround(blur * dpr / 3));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, radius, true);
        boxBlur(image, radius, false);
    }
    // With the ratio set, drawImage covers the area in logical units.
    image.setDevicePixelRatio(dpr);
    painter.drawImage(area.topLeft(), image);
}

void ShadowStyle::measure(Measure& measure, const StyleContext&) const
{
    measure.shrinkFrame(taken());
}
