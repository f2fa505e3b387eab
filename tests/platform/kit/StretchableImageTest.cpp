/*
 * Tests an image drawn into any rectangle with fixed caps: the cap rows and columns keep their
 * pixels and the middle stretches. A helper builds a 9 x 9 picture at device pixel ratio 1 or 2,
 * and drawn paints it onto a transparent canvas of a given size so single pixels can be probed.
 * The cases cover normal caps, zero caps, a frame smaller than both caps together, and a null
 * image.
 */
#include "platform/kit/StretchableImage.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// 9 x 9 pixels: four 4 x 4 coloured corners around a grey cross.
QPixmap cornersPixmap(qreal dpr = 1)
{
    // Only whole ratios are used: at 2, the pixel grid doubles to 18 x 18 while
    // setDevicePixelRatio keeps the logical size at 9 x 9.
    const int scale = int(dpr);
    QImage image(9 * scale, 9 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 4 * scale, 4 * scale), Qt::red);
    painter.fillRect(QRect(5 * scale, 0, 4 * scale, 4 * scale), Qt::green);
    painter.fillRect(QRect(0, 5 * scale, 4 * scale, 4 * scale), Qt::blue);
    painter.fillRect(QRect(5 * scale, 5 * scale, 4 * scale, 4 * scale), Qt::yellow);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QImage drawn(const StretchableImage& image, QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    image.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return canvas;
}

} // namespace

TEST(StretchableImageTest, CapsKeepTheirPixels)
{
    for (const qreal dpr : { 1.0, 2.0 }) {
        const StretchableImage image(cornersPixmap(dpr), 4, 4);
        // Size is in logical pixels, so 18 device pixels at ratio 2 still read as 9.
        EXPECT_EQ(image.size(), QSizeF(9, 9));
        const QImage canvas = drawn(image, { 60, 40 });
        // On a 60 x 40 canvas, 4-pixel caps keep corners at x 0 to 3 and 56 to 59 and y 0 to 3 and
        // 36 to 39. The grey middle row and column of the source fill everything in between.
        const struct
        {
            QPoint at;
            QColor colour;
        } probes[] = {
            { { 0, 0 }, Qt::red },
            { { 3, 3 }, Qt::red },
            { { 59, 0 }, Qt::green },
            { { 56, 3 }, Qt::green },
            { { 0, 39 }, Qt::blue },
            { { 3, 36 }, Qt::blue },
            { { 59, 39 }, Qt::yellow },
            { { 56, 36 }, Qt::yellow },
            { { 30, 20 }, QColor(128, 128, 128) },
            { { 30, 1 }, QColor(128, 128, 128) },
            { { 1, 20 }, QColor(128, 128, 128) },
        };
        for (const auto& probe : probes)
            EXPECT_EQ(canvas.pixelColor(probe.at), probe.colour)
                << "dpr " << dpr << " at " << probe.at.x() << "," << probe.at.y();
    }
}

TEST(StretchableImageTest, NoCapsStretchesTheWholeImage)
{
    const StretchableImage image(cornersPixmap(), 0, 0);
    const QImage canvas = drawn(image, { 90, 90 });
    // With no caps, 9 pixels scale to 90, a factor of 10: red 0 to 3 becomes 0 to 39 and yellow 5
    // to 8 becomes 50 to 89.
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::red)) << "the red corner grew with the image";
    EXPECT_EQ(canvas.pixelColor(70, 70), QColor(Qt::yellow));
}

TEST(StretchableImageTest, SmallFramesShrinkTheCaps)
{
    const StretchableImage image(cornersPixmap(), 4, 4);
    // A 4 x 4 frame is smaller than the 8 pixels two caps need, so the caps shrink and the
    // opposite corners meet.
    const QImage canvas = drawn(image, { 4, 4 });
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::yellow));
}

TEST(StretchableImageTest, NullImageDrawsNothing)
{
    const StretchableImage image;
    EXPECT_TRUE(image.isNull());
    const QImage canvas = drawn(image, { 10, 10 });
    // The canvas starts transparent, so alpha 0 means nothing was painted.
    EXPECT_EQ(canvas.pixelColor(5, 5).alpha(), 0);
}
