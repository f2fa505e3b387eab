/*
 * Checks three things about ActivityIndicator: its size and colour for each style, how its
 * spinning phase advances on a FakeClock, and that it paints spokes in its own colour around an
 * empty centre.
 */
#include "platform/kit/ActivityIndicator.h"

#include "platform/kit/FakeClock.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(ActivityIndicatorTest, SizesByStyle)
{
    ActivityIndicator large(ActivityIndicator::IndicatorStyle::WhiteLarge);
    EXPECT_EQ(large.size(), QSize(37, 37));
    ActivityIndicator gray(ActivityIndicator::IndicatorStyle::Gray);
    EXPECT_EQ(gray.size(), QSize(20, 20));
    EXPECT_EQ(gray.color(), QColor(128, 128, 128));
}

TEST(ActivityIndicatorTest, SpinsOnlyWhileAnimatingAndHidesWhenStopped)
{
    FakeClock clock;
    QWidget parent;
    auto* indicator = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, &parent);
    parent.show();
    EXPECT_FALSE(indicator->isVisible());

    indicator->startAnimating();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(indicator->isVisible());
    const int start = indicator->phase();
    // 1000 / 12 is 83 in integer division, so the clock moves 249 ms and the phase must advance
    // exactly three of its twelve steps, wrapping modulo 12.
    clock.advance(1000 / 12 * 3);
    EXPECT_EQ(indicator->phase(), (start + 3) % 12);

    indicator->stopAnimating();
    EXPECT_FALSE(indicator->isVisible());
    clock.advance(1000);
    // Once stopped, a further second of clock time leaves the phase where it was.
    EXPECT_EQ(indicator->phase(), (start + 3) % 12);
}

TEST(ActivityIndicatorTest, DrawsSpokesInItsColour)
{
    ActivityIndicator indicator(ActivityIndicator::IndicatorStyle::WhiteLarge);
    indicator.setColor(QColor(255, 0, 0));
    QImage image(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).red() > 100;
    EXPECT_GT(red, 40);
    // In the 37 by 37 image, (18, 18) is the centre pixel, and it must keep the black fill.
    EXPECT_EQ(image.pixelColor(18, 18), QColor(Qt::black)) << "the hub stays empty";
}
