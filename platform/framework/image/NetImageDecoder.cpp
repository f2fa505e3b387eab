/*
 * Bounds, decodes and schedules network pictures. decode() reads the header, refuses a picture
 * past the pixel limit or one whose estimate() exceeds kMaxDecodeBytes, and asks QImageReader for
 * a scaled read. decodeAsync() reserves the same estimate from the shared DecodeBudget, runs
 * decode() on the global thread pool, and releases the reservation on the main thread before
 * calling back. The estimate adds the decoded buffer, any scaled copy and the working rows, plus a
 * progressive JPEG's whole coefficient store.
 */
#include "platform/framework/image/NetImageDecoder.h"

#include "platform/framework/image/DecodeBudget.h"
#include "platform/framework/image/ImageHeader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kArgbBytes = 4;

qint64 pixelBytes(const QSize& size, qint64 bytesPerPixel)
{
    // Negative sides count as zero and the product is 64-bit: 16384 x 16384 x 4 is 1 GiB.
    return qint64(qMax(0, size.width())) * qMax(0, size.height()) * bytesPerPixel;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// What libjpeg decodes to before Qt's last scaling: the picture in whole eighths, the
// fewest that still cover `target` (Qt picks them so).
QSize jpegDecodedSize(const QSize& full, const QSize& target)
{
    if (target == full)
        return full;
    // For 4000x3000 to 960x720, f is 4.17 and ceil(8 / 4.17) = 2 eighths, so 1000x750 is decoded
    // and then scaled.
    const double f
        = std::min(double(full.width()) / target.width(), double(full.height()) / target.height());
    const int eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
    return QSize(int(ceilDiv(qint64(full.width()) * eighths, 8)),
        int(ceilDiv(qint64(full.height()) * eighths, 8)));
}

qint64 jpegBytes(const ImageHeader& header, const QSize& full, const QSize& target)
{
    int hMax = 1;
    int vMax = 1;
    for (const ImageHeader::Component& c : header.components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    // At least one component is assumed when the header listed none.
    const qint64 components = std::max<qint64>(1, header.components.size());
    // The decoded picture, the one scaled from it, and a row of blocks of samples.
    qint64 bytes = pixelBytes(jpegDecodedSize(full, target), kArgbBytes)
        + (target == full ? 0 : pixelBytes(target, kArgbBytes))
        + qint64(full.width()) * components * vMax * 8 * 2;
    if (header.progressive) {
        // Every 8 x 8 block of every component, 64 coefficients of two bytes, held whole.
        for (const ImageHeader::Component& c : header.components) {
            // Each component's plane is counted in 8-pixel blocks, rounded to whole sampling
            // groups; 4000x3000 luma at 2 by 2 gives 500 x 376 blocks, about 24 MB.
            const qint64 across = ceilDiv(ceilDiv(qint64(full.width()) * c.h, hMax), 8);
            const qint64 down = ceilDiv(ceilDiv(qint64(full.height()) * c.v, vMax), 8);
            bytes += ceilDiv(across, c.h) * c.h * ceilDiv(down, c.v) * c.v * 128;
        }
    }
    return bytes;
}

qint64 estimate(const ImageHeader& header, const QSize& full, int maxSide)
{
    // An empty size gives -1; decode() refuses such a picture itself.
    if (full.isEmpty())
        return -1;
    const QSize target = NetImageDecoder::fittedSize(full, maxSide);
    const qint64 shown = target == full ? 0 : pixelBytes(target, kArgbBytes);
    switch (header.kind) {
    case ImageHeader::Kind::Jpeg:
        return jpegBytes(header, full, target);
    case ImageHeader::Kind::Png:
        // Qt reads an 8-bit, non-interlaced PNG row by row into the scaled picture.
        if (header.bitDepth <= 8 && !header.interlaced && target != full)
            return shown + qint64(full.width()) * 8;
        return pixelBytes(full, header.bitDepth > 8 ? 8 : kArgbBytes) + shown;
    default:
        // Decoded whole, then scaled.
        return pixelBytes(full, kArgbBytes) + shown;
    }
}

QSize headerSize(const ImageHeader& header, QImageReader& reader)
{
    // Only when the header gave no size does QImageReader read the size from the stream.
    return header.size.isEmpty() ? reader.size() : header.size;
}

} // namespace

QSize NetImageDecoder::fittedSize(const QSize& size, int maxSide)
{
    // 4000x3000 at 960 gives f 0.24 and 960x720; 10000x5 gives 960x1, since no side goes below 1.
    if (size.isEmpty() || (size.width() <= maxSide && size.height() <= maxSide))
        return size;
    const double f = std::min(double(maxSide) / size.width(), double(maxSide) / size.height());
    return QSize(std::max(1, int(std::lround(size.width() * f))),
        std::max(1, int(std::lround(size.height() * f))));
}

qint64 NetImageDecoder::workingBytes(const QByteArray& bytes, int maxSide)
{
    const ImageHeader header = ImageHeader::read(bytes);
    if (header.kind == ImageHeader::Kind::Unknown)
        return -1;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return -1;
    QImageReader reader(&buffer);
    return estimate(header, headerSize(header, reader), maxSide);
}

QImage NetImageDecoder::decode(const QByteArray& bytes, int maxSide, qint64 maxPixels)
{
    const ImageHeader header = ImageHeader::read(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    if (header.kind == ImageHeader::Kind::Unknown || !buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // A picture whose size its header does not tell cannot be bounded: refused.
    const QSize full = headerSize(header, reader);
    if (full.isEmpty() || qint64(full.width()) * full.height() > maxPixels
        || estimate(header, full, maxSide) > kMaxDecodeBytes)
        return {};
    const QSize target = fittedSize(full, maxSide);
    if (target != full)
        reader.setScaledSize(target);
    QImage image = reader.read();
    // A format that ignored setScaledSize comes back full size and is scaled afterwards.
    if (!image.isNull() && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(
            fittedSize(image.size(), maxSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

DecodeBudget& NetImageDecoder::pool()
{
    static DecodeBudget budget(kPoolBudgetBytes);
    return budget;
}

void NetImageDecoder::decodeAsync(
    QByteArray bytes, QObject* owner, std::function<void(const QImage&)> done)
{
    QPointer<QObject> guard(owner);
    const qint64 cost = std::max<qint64>(0, workingBytes(bytes));
    // refuse reports a null image on a later event-loop turn, and does not report at all if the
    // owner is gone.
    const auto refuse = [guard, done] {
        // Told on a later turn, as a decode's failure would be.
        QTimer::singleShot(0, QCoreApplication::instance(), [guard, done] {
            if (guard)
                done({});
        });
    };
    // An estimate past kMaxDecodeBytes never enters the pool; reserve below refuses one past the
    // pool's capacity.
    if (cost > kMaxDecodeBytes) {
        refuse();
        return;
    }
    // This runs now or from a later release. Every path must release cost: here at once when the
    // owner is gone, otherwise after decoding.
    const bool reserved = pool().reserve(cost, [guard, cost, bytes = std::move(bytes), done] {
        if (!guard) { // gone while it waited: nothing to decode for
            pool().release(cost);
            return;
        }
        QThreadPool::globalInstance()->start([guard, cost, bytes, done] {
            QImage image = decode(bytes);
            // The release happens on the main thread, which the budget requires, and happens even
            // without an owner so that waiting decodes can start.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, cost, image = std::move(image), done] {
                    pool().release(cost);
                    if (guard)
                        done(image);
                },
                Qt::QueuedConnection);
        });
    });
    if (!reserved)
        refuse();
}
