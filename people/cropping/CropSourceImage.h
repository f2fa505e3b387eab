#pragma once

#include <QImage>

// The picture a pick hands to the cropper: redrawn 960 wide when it is wider than high,
// else 640 wide, the height in proportion (smaller pictures are enlarged), at one pixel
// a point; a picture that would then be taller than kMaxSide (a strip, a long page) is
// redrawn kMaxSide tall, narrower in proportion, so the redraw is bounded whatever the
// picture's shape. A null picture stays null.
namespace CropSourceImage {

inline constexpr int kLandscapeWidth = 960;
inline constexpr int kPortraitWidth = 640;
inline constexpr int kMaxSide = 4096;

/// The size a picture of `size` is redrawn at.
[[nodiscard]] QSize croppingSize(const QSize& size);
[[nodiscard]] QImage scaledForCropping(const QImage& image);

} // namespace CropSourceImage

using CropSourceImage::scaledForCropping;
