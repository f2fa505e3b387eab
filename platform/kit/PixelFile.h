#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// An image kept in a file as its raw premultiplied pixels, for a picture that must be
// back sooner than a decoder gives it: a window's worth reads in a fraction of a
// millisecond, where PNG takes several. Besides the pixels the file holds their size,
// the device pixel ratio and a tag of the caller's (what the picture shows, in which
// version); read() checks all of them and the length, and gives a null image for any
// file that does not match.
class PixelFile final
{
public:
    PixelFile() = delete;

    [[nodiscard]] static QImage read(
        const QString& path, QSize pixelSize, qreal devicePixelRatio, const QByteArray& tag);
    /// Replaces the file atomically; false when it could not be written.
    static bool write(const QString& path, const QImage& image, const QByteArray& tag);
};
