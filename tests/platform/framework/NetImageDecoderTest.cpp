#include "platform/framework/image/NetImageDecoder.h"

#include "support/CameraJpeg.h"

#include <QBuffer>
#include <QImageReader>
#include <QScopeGuard>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A BMP whose header claims `size`: what a hostile server sends to make a client
// allocate gigabytes.
QByteArray claimingBmp(QSize size)
{
    QByteArray bytes = encoded(QSize(4, 4), "BMP");
    qToLittleEndian<qint32>(size.width(), bytes.data() + 18);
    qToLittleEndian<qint32>(size.height(), bytes.data() + 22);
    return bytes;
}

} // namespace

TEST(NetImageDecoderTest, PicturesAreDecodedNoLargerThanTheScreenAndHugeOnesRefused)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QSize decoded; // empty: refused
    };
    const Case cases[] = {
        { "small PNG as it is", encoded(QSize(200, 150), "PNG"), QSize(200, 150) },
        { "wide JPEG to the screen", encoded(QSize(2400, 1200), "JPEG"), QSize(960, 480) },
        { "tall PNG to the screen", encoded(QSize(1000, 4000), "PNG"), QSize(240, 960) },
        // Photos as phones take them, sent as they were taken: the screen's share of them.
        { "48-megapixel photo to the screen",
            CameraJpeg::bytes(QSize(8000, 6000), CameraJpeg::quarters(QSize(8000, 6000))),
            QSize(960, 720) },
        { "200-megapixel photo to the screen",
            CameraJpeg::bytes(QSize(12240, 16320), CameraJpeg::quarters(QSize(12240, 16320))),
            QSize(720, 960) },
        { "header of 20,000 x 20,000", claimingBmp(QSize(20000, 20000)), QSize() },
        { "header of 7,000 x 7,000", claimingBmp(QSize(7000, 7000)), QSize() },
        { "not a picture", QByteArray("<html>busy</html>"), QSize() },
        { "nothing", QByteArray(), QSize() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = NetImageDecoder::decode(c.bytes);
        EXPECT_EQ(image.isNull(), c.decoded.isEmpty());
        if (!c.decoded.isEmpty()) {
            EXPECT_EQ(image.size(), c.decoded);
        }
    }
}

// The reader's allocation limit is the process's: decoding a network picture must not move
// it, or every picture read afterwards (a photo chosen from the library) is held to
// another bound than before.
TEST(NetImageDecoderTest, DecodingLeavesTheProcessesAllocationLimitAsItWas)
{
    const int before = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([before] { QImageReader::setAllocationLimit(before); });
    QImageReader::setAllocationLimit(97);
    EXPECT_FALSE(NetImageDecoder::decode(encoded(QSize(2400, 1200), "JPEG")).isNull());
    EXPECT_TRUE(NetImageDecoder::decode(claimingBmp(QSize(7000, 7000))).isNull());
    EXPECT_EQ(QImageReader::allocationLimit(), 97);
}
