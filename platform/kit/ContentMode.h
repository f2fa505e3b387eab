#pragma once

#include <QRectF>
#include <QSizeF>

// How an image of its own size is placed in a frame of another size.
enum class ContentMode {
    ScaleToFill,
    AspectFit,
    AspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

/// The rectangle an image of `imageSize` takes inside `bounds` under `mode`. The result
/// may reach outside `bounds` (aspect fill, or an image larger than the frame); callers
/// clip where that matters.
[[nodiscard]] QRectF rectForContentMode(
    ContentMode mode, const QSizeF& imageSize, const QRectF& bounds);
