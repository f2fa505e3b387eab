#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

// How a stored bitmap is turned to be shown (a camera keeps its sensor's grid and says
// how to hold it). The values and their order are those of the phone's image type:
//   Up             shown as stored
//   Down           turned half round
//   Left           turned a quarter counterclockwise
//   Right          turned a quarter clockwise
//   UpMirrored     flipped left to right
//   DownMirrored   flipped top to bottom
//   LeftMirrored   the stored grid transposed (x and y swapped)
//   RightMirrored  transposed the other way (about the other diagonal)
enum class ImageOrientation {
    Up,
    Down,
    Left,
    Right,
    UpMirrored,
    DownMirrored,
    LeftMirrored,
    RightMirrored
};

namespace ImageOrientations {

/// Whether the picture shows its stored grid with width and height exchanged.
[[nodiscard]] bool swapsSides(ImageOrientation orientation);

/// The size shown for a stored bitmap of `storedSize`.
[[nodiscard]] QSizeF displayedSize(const QSizeF& storedSize, ImageOrientation orientation);

/// The part of the stored grid that `rect` (in the shown picture of `displayedSize`)
/// comes from; the empty rectangle for a value outside the eight.
[[nodiscard]] QRectF storedRect(
    const QRectF& rect, const QSizeF& displayedSize, ImageOrientation orientation);

/// `stored` turned as it is shown.
[[nodiscard]] QImage displayed(const QImage& stored, ImageOrientation orientation);

} // namespace ImageOrientations
