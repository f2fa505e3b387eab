#include "platform/framework/image/NetImageDecoder.h"

#include "platform/framework/image/DecodeBudget.h"
#include "support/CameraJpeg.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QScopeGuard>
#include <QTest>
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

// A JPEG of `size` in `format` (Grayscale8 writes one component, RGB32 three with the
// colour halved both ways), progressive or baseline.
QByteArray jpeg(QSize size, QImage::Format format, bool progressive)
{
    QImage image(size, format);
    image.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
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

// A progressive JPEG keeps every coefficient of the whole picture while it decodes, two
// bytes a pixel and component, however small it is shown: one that would cost more than
// a decode may hold is refused, while a baseline one of the same size decodes scaled.
TEST(NetImageDecoderTest, APictureWhoseDecodeWouldHoldTooMuchIsRefused)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QSize decoded; // empty: refused
    };
    const Case cases[] = {
        { "progressive photo of 2400 x 1800", jpeg(QSize(2400, 1800), QImage::Format_RGB32, true),
            QSize(960, 720) },
        { "progressive grey 7200 x 7200 (100 MB of coefficients)",
            jpeg(QSize(7200, 7200), QImage::Format_Grayscale8, true), QSize() },
        { "baseline grey 7200 x 7200", jpeg(QSize(7200, 7200), QImage::Format_Grayscale8, false),
            QSize(960, 960) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QImage image = NetImageDecoder::decode(c.bytes);
        EXPECT_EQ(image.isNull(), c.decoded.isEmpty())
            << "decoded " << image.width() << " x " << image.height();
        if (!c.decoded.isEmpty()) {
            EXPECT_EQ(image.size(), c.decoded);
        }
    }
}

// A strip one pixel wide is scaled to the screen along its length and keeps its pixel
// across: it never rounds to an empty picture.
TEST(NetImageDecoderTest, AThinPictureShowsAsOne)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QSize decoded;
    };
    const Case cases[] = {
        { "PNG of 1 x 8192", encoded(QSize(1, 8192), "PNG"), QSize(1, 960) },
        { "PNG of 8192 x 1", encoded(QSize(8192, 1), "PNG"), QSize(960, 1) },
        { "JPEG of 1 x 2048", encoded(QSize(1, 2048), "JPEG"), QSize(1, 960) },
        { "PNG of 3 x 16000", encoded(QSize(3, 16000), "PNG"), QSize(1, 960) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetImageDecoder::decode(c.bytes).size(), c.decoded);
    }
}

// The estimate goes by what the decoder keeps: a progressive JPEG's coefficients of the
// whole picture, all the pixels of a format decoded whole, and for a baseline JPEG what
// its decoding by eighths holds.
TEST(NetImageDecoderTest, TheWorkOfADecodeIsEstimatedFromTheHeader)
{
    constexpr qint64 kMB = 1024 * 1024;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 atLeast;
        qint64 atMost;
    };
    const Case cases[] = {
        { "progressive grey 7200 x 7200: 900 x 900 blocks of 128 bytes",
            jpeg(QSize(7200, 7200), QImage::Format_Grayscale8, true), 103680000,
            103680000 + 24 * kMB },
        { "baseline grey 7200 x 7200, decoded at 2/8",
            jpeg(QSize(7200, 7200), QImage::Format_Grayscale8, false), 12 * kMB, 24 * kMB },
        { "progressive colour 2400 x 1800, the colour halved both ways",
            jpeg(QSize(2400, 1800), QImage::Format_RGB32, true), 12 * kMB, 40 * kMB },
        { "BMP header of 6000 x 5000, decoded whole", claimingBmp(QSize(6000, 5000)), 120000000,
            130000000 },
        { "small PNG as it is", encoded(QSize(200, 150), "PNG"), 0, kMB },
        { "not a picture", QByteArray("<html>busy</html>"), -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 bytes = NetImageDecoder::workingBytes(c.bytes);
        EXPECT_GE(bytes, c.atLeast);
        EXPECT_LE(bytes, c.atMost);
    }
}

// Pooled decodes reserve their work from a shared budget: what they hold at once stays
// within it, the ones that do not fit wait their turn and all are decoded; one larger
// than the whole budget is refused rather than left waiting.
TEST(NetImageDecoderTest, PooledDecodesHoldNoMoreThanTheBudgetAtOnce)
{
    DecodeBudget& pool = NetImageDecoder::pool();
    const qint64 capacity = pool.capacity();
    const auto restore = qScopeGuard([&pool, capacity] { pool.setCapacity(capacity); });
    const QByteArray picture = jpeg(QSize(1600, 1600), QImage::Format_Grayscale8, true);
    const qint64 each = NetImageDecoder::workingBytes(picture);
    ASSERT_GT(each, 0);
    pool.setCapacity(2 * each + each / 2);
    pool.resetPeak();

    QObject owner;
    QList<QImage> decoded;
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i)
        NetImageDecoder::decodeAsync(
            picture, &owner, [&decoded](const QImage& image) { decoded.append(image); });
    EXPECT_EQ(pool.inUse(), 2 * each) << "two start, the others wait";
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded.size() == kPictures; }, 30000));
    for (const QImage& image : std::as_const(decoded))
        EXPECT_EQ(image.size(), QSize(960, 960));
    EXPECT_EQ(pool.peak(), 2 * each);
    EXPECT_EQ(pool.inUse(), 0);

    pool.setCapacity(each - 1);
    bool told = false;
    QImage refused;
    NetImageDecoder::decodeAsync(picture, &owner, [&](const QImage& image) {
        told = true;
        refused = image;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 5000));
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ(pool.waiting(), 0);
}

// A decode whose owner goes while it waits for room is dropped, and gives its room back.
TEST(NetImageDecoderTest, ADecodeWaitingForRoomIsDroppedWithItsOwner)
{
    DecodeBudget& pool = NetImageDecoder::pool();
    const qint64 capacity = pool.capacity();
    const auto restore = qScopeGuard([&pool, capacity] { pool.setCapacity(capacity); });
    const QByteArray picture = jpeg(QSize(1600, 1600), QImage::Format_Grayscale8, true);
    const qint64 each = NetImageDecoder::workingBytes(picture);
    pool.setCapacity(each);

    QObject stays;
    int staysTold = 0;
    NetImageDecoder::decodeAsync(picture, &stays, [&](const QImage&) { ++staysTold; });
    int goneTold = 0;
    {
        QObject goes;
        NetImageDecoder::decodeAsync(picture, &goes, [&](const QImage&) { ++goneTold; });
        EXPECT_EQ(pool.waiting(), 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return staysTold == 1 && pool.inUse() == 0; }, 30000));
    EXPECT_EQ(pool.waiting(), 0);
    EXPECT_EQ(goneTold, 0);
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
