#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class DecodeBudget;
class QObject;

// Decodes a picture that came from the network. A picture larger than a phone screen
// can show is decoded down to fit kMaxSide on both sides while it decodes (JPEG by
// eighths, 8-bit PNG row by row), so a photo as a phone took it, 48 or 200 megapixels,
// costs a few megabytes, not hundreds. A thin picture keeps at least a pixel across.
//
// What a decode holds is bounded whatever the header says: workingBytes() estimates it
// from the header (a progressive JPEG keeps every coefficient of the whole picture, two
// bytes a pixel and component, however small it is shown; a format decoded whole holds
// all its pixels), and a picture past kMaxDecodeBytes is refused before any pixel is
// decoded, as is one naming more pixels than kMaxPixels. A format that cannot decode
// scaled is decoded whole, within the process's QImageReader::allocationLimit() (which
// this leaves as it is: it is the process's, not a reader's). Safe to call on any thread.
class NetImageDecoder final
{
public:
    NetImageDecoder() = delete;

    /// More than any phone camera takes (200 megapixels are 16,320 x 12,240).
    static constexpr qint64 kMaxPixels = qint64(16384) * 16384;
    /// The longer side of the screen in pixels at twice its points (480 x 2).
    static constexpr int kMaxSide = 960;
    /// What one decode may hold: a progressive photo of 32 megapixels in colour (three
    /// bytes a pixel with the colour halved both ways), 24 megapixels decoded whole.
    static constexpr qint64 kMaxDecodeBytes = qint64(96) * 1024 * 1024;
    /// What the pooled decodes hold at once: two of the largest, or many small ones.
    static constexpr qint64 kPoolBudgetBytes = 2 * kMaxDecodeBytes;

    /// A null image when the bytes are no picture or one past the limits.
    [[nodiscard]] static QImage decode(
        const QByteArray& bytes, int maxSide = kMaxSide, qint64 maxPixels = kMaxPixels);

    /// The working memory decoding `bytes` to fit `maxSide` takes, from its header; -1
    /// when the header names no size.
    [[nodiscard]] static qint64 workingBytes(const QByteArray& bytes, int maxSide = kMaxSide);
    /// `size` scaled down to fit `maxSide` on both sides, its ratio kept, never below a
    /// pixel on a side; `size` itself when it fits.
    [[nodiscard]] static QSize fittedSize(const QSize& size, int maxSide);

    /// Decodes `bytes` as decode() does on a pooled thread, so a large picture does not
    /// stop the screen, and hands the image (null on failure) to `done` on the main
    /// thread, unless `owner` is gone by then. The decode first reserves its
    /// workingBytes() from pool(); it waits there while the pool's decodes hold too much,
    /// and is dropped when its owner goes meanwhile. Main thread only.
    static void decodeAsync(
        QByteArray bytes, QObject* owner, std::function<void(const QImage&)> done);
    /// The budget of kPoolBudgetBytes decodeAsync's decodes share.
    [[nodiscard]] static DecodeBudget& pool();
};
