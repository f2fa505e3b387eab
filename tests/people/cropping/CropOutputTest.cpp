/*
 * Checks the crop output helpers and the sizing of picked pictures. CropOutput must cut the
 * picture as it is displayed in any of the eight stored orientations. It must round a rectangle
 * carrying float noise to stored pixels inside the bitmap, and return null or empty results for
 * missing input. CropSourceImage must resize a picked picture to a fixed cropping width by its
 * shape, keep at least one row, cap the long side, and reset the device pixel ratio.
 */
#include "people/cropping/CropOutput.h"

#include "people/cropping/CropSourceImage.h"

#include <gtest/gtest.h>

namespace {

// Each pixel's colour comes from its position, so any shift, flip or turn changes pixels and the
// equality check catches it. Up to 64 pixels wide, x*4 stays under 256, so every column of a 60 or
// 40 wide picture has its own red and every row its own green.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, (x + y) % 256));
    }
    return image;
}

class CropOutputOrientationTest : public ::testing::TestWithParam<ImageOrientation>
{
};

// Whatever way the bitmap is stored, the crop is of the picture as it is shown.
TEST_P(CropOutputOrientationTest, CutsWhatTheShownPictureShows)
{
    const ImageOrientation orientation = GetParam();
    // The assert below checks that displaying a bitmap of this size gives back the 60 by 40
    // picture, so both renders start from the same shown picture.
    const QSize storedSize = ImageOrientations::displayedSize(QSizeF(60, 40), orientation).toSize();
    const QImage stored = numbered(storedSize.width(), storedSize.height());
    const QImage shown = ImageOrientations::displayed(stored, orientation);
    ASSERT_EQ(shown.size(), QSize(60, 40));

    const QRectF rect(10, 5, 30, 20);
    // Both renders scale the 30 by 20 rectangle three times to 90 by 60, and must agree pixel for
    // pixel.
    const QImage viaOrientation = CropOutput::render(stored, orientation, rect, { 90, 60 });
    const QImage direct = CropOutput::render(shown, ImageOrientation::Up, rect, { 90, 60 });
    ASSERT_EQ(viaOrientation.size(), QSize(90, 60));
    EXPECT_EQ(viaOrientation, direct);
}

INSTANTIATE_TEST_SUITE_P(EightOrientations, CropOutputOrientationTest,
    ::testing::Values(ImageOrientation::Up, ImageOrientation::Down, ImageOrientation::Left,
        ImageOrientation::Right, ImageOrientation::UpMirrored, ImageOrientation::DownMirrored,
        ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored));

TEST(CropOutput, ACropEndingAHairPastTheEdgeStaysInside)
{
    // Float noise must round into the bitmap: x 106.67 becomes 107, y just below 0 becomes 0, and
    // a height that ends 0.0000001 past row 720 still gives 720 rows.
    EXPECT_EQ(CropOutput::storedPixels({ 960, 720 }, ImageOrientation::Up,
                  { 106.6666667, -0.0000001, 720.0000001, 720.0000002 }),
        QRect(107, 0, 720, 720));
}

TEST(CropOutput, NothingForNoPictureNoSizeOrARectangleOutside)
{
    const QImage picture = numbered(20, 20);
    EXPECT_TRUE(
        CropOutput::render(QImage(), ImageOrientation::Up, { 0, 0, 5, 5 }, { 10, 10 }).isNull());
    // An empty output size gives a null image, like a null picture does; the next case lies wholly
    // outside the 20 by 20 picture.
    EXPECT_TRUE(CropOutput::render(picture, ImageOrientation::Up, { 0, 0, 5, 5 }, {}).isNull());
    EXPECT_TRUE(
        CropOutput::render(picture, ImageOrientation::Up, { 30, 30, 5, 5 }, { 10, 10 }).isNull());
    EXPECT_TRUE(CropOutput::jpeg(QImage()).isEmpty());
    // Real output begins with the JPEG start-of-image marker FF D8.
    EXPECT_TRUE(CropOutput::jpeg(numbered(8, 8)).startsWith("\xFF\xD8"));
}

// A picked picture's pixel size and the size it is redrawn to for cropping.
struct SourceCase
{
    QSize picked;
    QSize forCropping;
};

class CropSourceImageTest : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(CropSourceImageTest, RedrawsToTheCroppingWidth)
{
    const SourceCase c = GetParam();
    EXPECT_EQ(CropSourceImage::croppingSize(c.picked), c.forCropping);
    QImage picked(c.picked, QImage::Format_RGB32);
    picked.fill(Qt::gray);
    // A ratio of 2 checks that the result is measured in pixels and comes back at ratio 1.
    picked.setDevicePixelRatio(2);
    const QImage scaled = scaledForCropping(picked);
    EXPECT_EQ(scaled.size(), c.forCropping);
    EXPECT_DOUBLE_EQ(scaled.devicePixelRatio(), 1);
}

// The traced numbers are as follows. 3264 by 2448 at 960 wide gives 2448*960/3264 = 720. 1536 by
// 2048 at 640 gives 853.3, kept as 853. 5000 by 3 at 960 would give 0.58 rows, kept at 1. 1170 by
// 10000 at 640 would be 5470 tall, so it is held to 4096, and its width becomes 1170*4096/10000 =
// 479.
INSTANTIATE_TEST_SUITE_P(PickedPictures, CropSourceImageTest,
    ::testing::Values(SourceCase { { 3264, 2448 }, { 960, 720 } }, // a landscape camera photo
        SourceCase { { 1536, 2048 }, { 640, 853 } }, // a portrait one
        SourceCase { { 2048, 2048 }, { 640, 640 } }, // square counts as portrait
        SourceCase { { 120, 60 }, { 960, 480 } }, // small ones are enlarged
        SourceCase { { 5000, 3 }, { 960, 1 } }, // never less than a row
        // A strip or a long page: its length held to the cropper's longest side (at 640
        // wide, 1 x 20,000 would be 640 x 12,800,000, 32 GB).
        SourceCase { { 1, 20000 }, { 1, 4096 } }, SourceCase { { 1170, 10000 }, { 479, 4096 } }));

TEST(CropSourceImage, ANullPictureStaysNull)
{
    // A null picture and an empty size pass through as null and empty; no cropping size is
    // invented for them.
    EXPECT_TRUE(scaledForCropping(QImage()).isNull());
    EXPECT_TRUE(CropSourceImage::croppingSize({}).isEmpty());
}

} // namespace
