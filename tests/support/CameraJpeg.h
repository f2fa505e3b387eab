#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

// A photo of a camera's size (48, 108, 200 megapixels) written as a baseline JPEG
// without ever holding its pixels. It is coded as a phone codes its photos (YCbCr,
// chroma halved both ways, so 16 x 16 blocks, Huffman coded, the grid stored as the
// sensor saw it with an EXIF orientation saying how to turn it), but each 16 x 16 block
// is one flat colour: the one `colourAt` gives for the block's middle pixel, in the
// photo as it is seen (upright). Only the blocks' mean values are coded, so a
// 200-megapixel photo is a few megabytes and is written in a fraction of a second, a row
// of blocks at a time. Shapes drawn this way (bands, discs) keep to within 16 pixels.
namespace CameraJpeg {

using ColourAt = std::function<QRgb(int x, int y)>;

/// The EXIF orientation tag's values that the tests use.
enum Orientation { Upright = 1, UpsideDown = 3, TurnedRight = 6, TurnedLeft = 8 };

/// Writes the photo seen as `size` (at most 65,535 on a side) as a camera held
/// `orientation` stores it (turned left or right: its grid is `size` transposed). False
/// for another orientation or when the device refuses.
bool write(QIODevice* device, QSize size, const ColourAt& colourAt, int orientation = Upright);
[[nodiscard]] QByteArray bytes(QSize size, const ColourAt& colourAt, int orientation = Upright);
bool save(const QString& path, QSize size, const ColourAt& colourAt, int orientation = Upright);

/// Red and green above, blue and yellow below, as the photo of `size` is seen: the way a
/// photo was turned shows in which colour ends up where.
[[nodiscard]] ColourAt quarters(QSize size);
/// The colours at the middles of `image`'s four quarters, in reading order, by name
/// ("red green blue yellow" for quarters() seen upright), "?" for any other colour.
[[nodiscard]] QString quartersOf(const QImage& image);

/// The APP1 block (marker included) of an EXIF orientation tag, to go after the SOI.
[[nodiscard]] QByteArray exifOrientationSegment(int orientation);

} // namespace CameraJpeg
