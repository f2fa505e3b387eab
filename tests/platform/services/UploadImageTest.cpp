#include "platform/services/UploadImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QObject>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// The JPEG with an EXIF block saying how the camera was held (orientation tag 0x0112).
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2); // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const int length = int(payload.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Red on top, blue below: easy to see which way a photo was turned.
QImage twoBands(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h / 2, Qt::red);
    painter.fillRect(0, h / 2, w, h - h / 2, Qt::blue);
    return image;
}

bool isReddish(QRgb c)
{
    return qRed(c) > 180 && qBlue(c) < 80;
}

TEST(UploadImage, ScalesToTheUploadWidthKeepingTheRatio)
{
    struct Case
    {
        QSize in;
        QSize out;
    };
    const Case cases[] = {
        { { 2000, 1500 }, { 640, 480 } },
        { { 480, 800 }, { 480, 800 } }, // narrow enough: untouched
        { { 640, 640 }, { 640, 640 } },
        { { 3264, 2448 }, { 640, 480 } },
        { { 2448, 3264 }, { 640, 853 } },
        { { 480, 10000 }, { 123, 2560 } }, // a long strip is held to the height cap too
        { { 0, 0 }, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadImage::scaledSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(UploadImage, BodyIsBase64OfAJpegWithoutLineBreaks)
{
    const UploadImage::Body body = UploadImage::prepare(twoBands(2000, 1500));
    EXPECT_EQ(body.mimeType, QStringLiteral("jpg"));
    EXPECT_EQ(body.size, QSize(640, 480));
    EXPECT_FALSE(body.data.contains('\n'));
    const QByteArray jpeg
        = QByteArray::fromBase64(body.data, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(640, 480));
    EXPECT_TRUE(isReddish(decoded.pixel(320, 100)));

    EXPECT_TRUE(UploadImage::prepare(QImage()).data.isEmpty()) << "no photo, no data";
}

TEST(UploadImage, QualitySeventyIsSmallerThanNinetyFive)
{
    QImage noise(640, 480, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed | 0xff000000u);
        }
    }
    const QByteArray ours = QByteArray::fromBase64(UploadImage::encode(noise).data);
    EXPECT_LT(ours.size(), jpegOf(noise).size());
}

TEST(UploadImage, ThePhotoIsTurnedTheWayTheCameraWasHeld)
{
    // Stored landscape with "turn 90 degrees clockwise to view" (6): shown portrait.
    const QByteArray file = withExifOrientation(jpegOf(twoBands(800, 600)), 6);
    const QImage oriented = UploadImage::readOriented(file);
    ASSERT_EQ(oriented.size(), QSize(600, 800));
    // The red top band turns to the right-hand side.
    EXPECT_TRUE(isReddish(oriented.pixel(550, 400)));
    EXPECT_FALSE(isReddish(oriented.pixel(50, 400)));

    const UploadImage::Body body = UploadImage::prepare(oriented);
    EXPECT_EQ(body.size, QSize(600, 800));
}

TEST(UploadImage, WorkOffTheMainThreadReachesAReceiverThatLives)
{
    QObject receiver;
    std::optional<UploadImage::Body> got;
    Qt::HANDLE thread = nullptr;
    UploadImage::prepareAsync(twoBands(3264, 2448), &receiver, [&](const UploadImage::Body& body) {
        got = body;
        thread = QThread::currentThreadId();
    });
    EXPECT_FALSE(got) << "never synchronously";
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(got->size, QSize(640, 480));
    EXPECT_EQ(thread, QThread::currentThreadId()) << "delivered on the main thread";
}

TEST(UploadImage, AReceiverThatIsGoneHearsNothing)
{
    bool called = false;
    {
        auto receiver = std::make_unique<QObject>();
        UploadImage::prepareAsync(
            twoBands(3264, 2448), receiver.get(), [&](const UploadImage::Body&) { called = true; });
    }
    // The job runs to its end on the pool; its hand-off would come on the next turn.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
