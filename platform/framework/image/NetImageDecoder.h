#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

class QObject;

// Decodes a picture that came from the network. A picture larger than a phone screen
// can show is decoded down to fit kMaxSide on both sides while it decodes (JPEG by
// eighths, 8-bit PNG row by row), so a photo as a phone took it, 48 or 200 megapixels,
// costs a few megabytes, not hundreds. A header naming more pixels than kMaxPixels is
// refused before any pixel is decoded, which bounds the work a hostile header can ask
// for; a format that cannot decode scaled is decoded whole, within the process's
// QImageReader::allocationLimit() (which this leaves as it is: it is the process's, not
// a reader's). Safe to call on any thread.
class NetImageDecoder final
{
public:
    NetImageDecoder() = delete;

    /// More than any phone camera takes (200 megapixels are 16,320 x 12,240).
    static constexpr qint64 kMaxPixels = qint64(16384) * 16384;
    /// The longer side of the screen in pixels at twice its points (480 x 2).
    static constexpr int kMaxSide = 960;

    /// A null image when the bytes are no picture or one past the limits.
    [[nodiscard]] static QImage decode(
        const QByteArray& bytes, int maxSide = kMaxSide, qint64 maxPixels = kMaxPixels);

    /// Decodes `bytes` as decode() does on a pooled thread, so a large picture does not
    /// stop the screen, and hands the image (null on failure) to `done` on the main
    /// thread, unless `owner` is gone by then. Main thread only.
    static void decodeAsync(
        QByteArray bytes, QObject* owner, std::function<void(const QImage&)> done);
};
