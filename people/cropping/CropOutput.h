#pragma once

#include "platform/kit/ImageOrientation.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

// What the cropper hands over: a rectangle of the shown picture, cut from the stored
// bitmap through the picture's orientation, turned as shown and drawn to fill the
// output size, then JPEG at quality 75.
namespace CropOutput {

inline constexpr int kJpegQuality = 75;

/// The whole pixels of a `storedSize` bitmap that `rect` (in the shown picture) comes
/// from, kept within the bitmap; empty when nothing of it lies inside.
[[nodiscard]] QRect storedPixels(
    const QSize& storedSize, ImageOrientation orientation, const QRectF& rect);

/// The crop at `outputSize`; null for a null picture, an empty output size or a
/// rectangle outside the picture.
[[nodiscard]] QImage render(const QImage& stored, ImageOrientation orientation, const QRectF& rect,
    const QSize& outputSize);

/// `image` as JPEG at kJpegQuality; empty for a null image.
[[nodiscard]] QByteArray jpeg(const QImage& image);

} // namespace CropOutput
