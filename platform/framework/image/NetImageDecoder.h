#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a picture that came from the network. A picture whose header names more
// pixels than kMaxPixels is refused before any pixel is decoded; a larger one than a
// phone screen can show is decoded down to fit kMaxSide on both sides (JPEG scales
// while it decodes), so a 5,600-pixel photo costs a few megabytes, not a hundred.
// Safe to call on any thread.
class NetImageDecoder final
{
public:
    NetImageDecoder() = delete;

    static constexpr qint64 kMaxPixels = 40'000'000;
    /// The longer side of the screen in pixels at twice its points (480 x 2).
    static constexpr int kMaxSide = 960;

    /// A null image when the bytes are no picture or one past the pixel limit.
    [[nodiscard]] static QImage decode(
        const QByteArray& bytes, int maxSide = kMaxSide, qint64 maxPixels = kMaxPixels);
};
