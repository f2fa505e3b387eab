#include "platform/kit/ImageOrientation.h"

#include <gtest/gtest.h>

namespace {

// A small bitmap whose every pixel tells where it lies.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 99));
    }
    return image;
}

struct Case
{
    ImageOrientation orientation;
    QRectF stored; // where (1, 1, 3, 2) of a shown 7 x 5 picture comes from
};

class ImageOrientationTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ImageOrientationTest, TheCutOfTheStoredGridIsTheCutOfTheShownPicture)
{
    const Case c = GetParam();
    const QRectF shownRect(1, 1, 3, 2);
    const QSizeF shownSize(7, 5);
    const QSize storedSize = ImageOrientations::displayedSize(shownSize, c.orientation).toSize();
    EXPECT_EQ(ImageOrientations::storedRect(shownRect, shownSize, c.orientation), c.stored);

    const QImage stored = numbered(storedSize.width(), storedSize.height());
    const QImage shown = ImageOrientations::displayed(stored, c.orientation);
    ASSERT_EQ(shown.size(), QSize(7, 5));
    const QImage viaStored
        = ImageOrientations::displayed(stored.copy(c.stored.toRect()), c.orientation);
    EXPECT_EQ(viaStored, shown.copy(shownRect.toRect()));
}

// Shown picture W = 7, H = 5; rectangle x = 1, y = 1, w = 3, h = 2.
INSTANTIATE_TEST_SUITE_P(EightOrientations, ImageOrientationTest,
    ::testing::Values(Case { ImageOrientation::Up, { 1, 1, 3, 2 } },
        Case { ImageOrientation::Down, { 3, 2, 3, 2 } }, // (W-x-w, H-y-h, w, h)
        Case { ImageOrientation::Left, { 2, 1, 2, 3 } }, // (H-y-h, x, h, w)
        Case { ImageOrientation::Right, { 1, 3, 2, 3 } }, // (y, W-x-w, h, w)
        Case { ImageOrientation::UpMirrored, { 3, 1, 3, 2 } }, // (W-x-w, y, w, h)
        Case { ImageOrientation::DownMirrored, { 1, 2, 3, 2 } }, // (x, H-y-h, w, h)
        Case { ImageOrientation::LeftMirrored, { 1, 1, 2, 3 } }, // (y, x, h, w)
        Case { ImageOrientation::RightMirrored, { 2, 3, 2, 3 } })); // (H-y-h, W-x-w, h, w)

TEST(ImageOrientation, AValueOutsideTheEightCutsNothing)
{
    const auto unknown = static_cast<ImageOrientation>(8);
    EXPECT_TRUE(ImageOrientations::storedRect({ 1, 2, 3, 1 }, { 7, 5 }, unknown).isEmpty());
}

TEST(ImageOrientation, QuarterTurnsSwapTheSides)
{
    EXPECT_EQ(ImageOrientations::displayedSize({ 4, 3 }, ImageOrientation::Left), QSizeF(3, 4));
    EXPECT_EQ(ImageOrientations::displayedSize({ 4, 3 }, ImageOrientation::Down), QSizeF(4, 3));
}

} // namespace
