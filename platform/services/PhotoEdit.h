#pragma once

#include <QImage>
#include <QRectF>
#include <optional>

// The changes the photo editor makes, applied in this order: turn by quarter
// turns, cut out the crop rectangle (in the turned photo, as fractions of its
// width and height, so it survives a change of resolution), then lay a frame
// over the whole result.
struct PhotoEdit
{
    int quarterTurns = 0; // clockwise, 0..3
    std::optional<QRectF> crop; // within (0, 0, 1, 1)
    QImage frame; // drawn stretched over the photo; null for none

    void rotateClockwise() { quarterTurns = (quarterTurns + 1) % 4; }
    void rotateCounterClockwise() { quarterTurns = (quarterTurns + 3) % 4; }

    [[nodiscard]] static QImage rotated(const QImage& image, int quarterTurns);
    /// `fraction` of `image`, clipped to it; the image itself for an empty or missing rectangle.
    [[nodiscard]] static QImage cropped(const QImage& image, const QRectF& fraction);
    [[nodiscard]] static QImage framed(const QImage& image, const QImage& frame);
    /// The largest centred rectangle of `aspect` (width / height) inside `size`, as fractions.
    [[nodiscard]] static QRectF centredCrop(const QSize& size, double aspect);
    /// The pixel rectangle a fraction stands for in `size`.
    [[nodiscard]] static QRect pixelRect(const QSize& size, const QRectF& fraction);

    [[nodiscard]] QImage apply(const QImage& image) const;
};
