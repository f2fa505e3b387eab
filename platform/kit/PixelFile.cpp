/*
 * Keeps an image in a file as a header followed by its raw 32-bit premultiplied scanlines.
 * header() serialises a fixed marker, the caller's tag, the pixel width and height and the device
 * pixel ratio through QDataStream. write() puts that header before the rows through QSaveFile, so
 * the file only replaces the old one on commit. read() rebuilds the header from the values it
 * expects and compares it byte for byte, so a mismatch in size, ratio, tag or total length gives a
 * null image.
 */
#include "platform/kit/PixelFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr char kMagic[] = "duv-pixels-1";
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
constexpr qint32 kMaxSide = 8192;

QByteArray header(QSize pixelSize, qreal devicePixelRatio, const QByteArray& tag)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // sizeof includes the array's terminating NUL, so the terminator is part of the written marker
    // too.
    out.writeRawData(kMagic, sizeof kMagic);
    out << tag << qint32(pixelSize.width()) << qint32(pixelSize.height()) << devicePixelRatio;
    return bytes;
}

} // namespace

QImage PixelFile::read(
    const QString& path, QSize pixelSize, qreal devicePixelRatio, const QByteArray& tag)
{
    if (pixelSize.isEmpty() || pixelSize.width() > kMaxSide || pixelSize.height() > kMaxSide)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray expected = header(pixelSize, devicePixelRatio, tag);
    // Four bytes per pixel with no padding; e.g. a 100x50 image needs 400 bytes a row and a file
    // of exactly the header's length plus 20000 bytes.
    const qint64 rowBytes = qint64(pixelSize.width()) * 4;
    // The length is checked before any pixel is read, so a truncated or extended file is refused
    // without allocating the image.
    if (file.size() != expected.size() + rowBytes * pixelSize.height()
        || file.read(expected.size()) != expected)
        return {};
    QImage image(pixelSize, kFormat);
    if (image.isNull())
        return {};
    for (int y = 0; y < pixelSize.height(); ++y) {
        if (file.read(reinterpret_cast<char*>(image.scanLine(y)), rowBytes) != rowBytes)
            return {};
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

bool PixelFile::write(const QString& path, const QImage& image, const QByteArray& tag)
{
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return false;
    // Rows are written as width * 4 bytes of this format, which is the layout read() expects,
    // whatever format the caller passed in.
    const QImage pixels = image.convertToFormat(kFormat);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The header takes the converted image's own ratio, so read() must be given that same ratio to
    // accept the file.
    file.write(header(pixels.size(), pixels.devicePixelRatio(), tag));
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        if (file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes)
            != rowBytes) {
            // Discards the temporary file, so any previous file at the path stays as it was.
            file.cancelWriting();
            return false;
        }
    }
    // The data only replaces the target here; a failed commit is reported as false.
    return file.commit();
}
