#include "platform/services/UploadImage.h"

#include "support/CameraJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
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
    return jpeg.left(2) + CameraJpeg::exifOrientationSegment(orientation) + jpeg.mid(2);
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

// Photos as today's phones take them, held every way: each larger decoded whole than a
// reader may allocate (48 megapixels are 192 MB; QImageReader::allocationLimit()).
struct CameraCase
{
    const char* name;
    QSize seen; // as it is seen, upright
    int orientation;
    QSize sent;
};
const CameraCase kCameras[] = {
    { "48 MP upright", { 8000, 6000 }, CameraJpeg::Upright, { 640, 480 } },
    { "48 MP upside down", { 8000, 6000 }, CameraJpeg::UpsideDown, { 640, 480 } },
    { "108 MP turned right", { 9000, 12000 }, CameraJpeg::TurnedRight, { 640, 853 } },
    { "200 MP turned left", { 12240, 16320 }, CameraJpeg::TurnedLeft, { 640, 853 } },
};

TEST(UploadImage, ACameraPhotoFileGoesUpUprightAtItsUploadSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CameraJpeg::save(path, c.seen, CameraJpeg::quarters(c.seen), c.orientation));
        const UploadImage::Body body = UploadImage::prepareFile(path);
        EXPECT_EQ(body.size, c.sent);
        const QImage sent = QImage::fromData(QByteArray::fromBase64(body.data), "JPEG");
        EXPECT_EQ(sent.size(), c.sent);
        EXPECT_EQ(CameraJpeg::quartersOf(sent).toStdString(), "red green blue yellow");
    }
}

// What a reader holds follows the size its user keeps, not the camera's: with readers held
// to 64 MB, each photo above (192 to 800 MB whole) is read at twice the size asked for,
// rounded up to the photo's own eighths, upright, from its file and from its bytes. The
// fit is asked with the photo's size as seen.
TEST(UploadImage, APhotoIsReadAtTheSizeItsUserKeepsWhateverTheCameraTook)
{
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(64);
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const QSize read[] = {
        { 2000, 1500 }, // 1000 x 750 kept: 2/8 of 8000 x 6000
        { 2000, 1500 }, { 2250, 3000 }, // 750 x 1000 kept: 2/8 of 9000 x 12000
        { 1530, 2040 }, // 1/8 of 12240 x 16320 is twice enough
    };
    for (size_t i = 0; i < std::size(kCameras); ++i) {
        const CameraCase& c = kCameras[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CameraJpeg::save(path, c.seen, CameraJpeg::quarters(c.seen), c.orientation));
        QSize asked;
        const UploadImage::Fit fit = [&asked](const QSize& full) {
            asked = full;
            return full.scaled(1000, 1000, Qt::KeepAspectRatio);
        };
        const QImage fromFile = UploadImage::readOriented(path, fit);
        EXPECT_EQ(asked, c.seen);
        EXPECT_EQ(fromFile.size(), read[i]);
        EXPECT_EQ(CameraJpeg::quartersOf(fromFile).toStdString(), "red green blue yellow");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QImage fromBytes = UploadImage::readOriented(file.readAll(), fit);
        EXPECT_EQ(fromBytes.size(), read[i]);
        EXPECT_EQ(CameraJpeg::quartersOf(fromBytes).toStdString(), "red green blue yellow");
    }
}

// Twice the size kept stops at UploadImage::kMaxReadPixels, but never below the size kept.
TEST(UploadImage, AStripIsReadWithinThePixelBudgetButNoSmallerThanKept)
{
    const QSize seen(40000, 2000);
    const QByteArray file = CameraJpeg::bytes(seen, CameraJpeg::quarters(seen));
    const QImage image
        = UploadImage::readOriented(file, [](const QSize&) { return QSize(17080, 854); });
    EXPECT_EQ(image.size(), QSize(20000, 1000))
        << "4/8, the eighth above what is kept: twice it would be 7/8, 61 million pixels";
    const QImage needed
        = UploadImage::readOriented(file, [](const QSize&) { return QSize(24000, 1200); });
    EXPECT_EQ(needed.size(), QSize(25000, 1250)) << "5/8, past the budget: no less than kept";
}

TEST(UploadImage, AFitNoSmallerThanThePhotoReadsItWhole)
{
    const QByteArray file = CameraJpeg::bytes(
        QSize(300, 400), CameraJpeg::quarters(QSize(300, 400)), CameraJpeg::TurnedRight);
    for (const QSize& fitted : { QSize(300, 400), QSize(600, 800), QSize(300, 1000) }) {
        const QImage image
            = UploadImage::readOriented(file, [fitted](const QSize&) { return fitted; });
        EXPECT_EQ(image.size(), QSize(300, 400)) << fitted.width() << "x" << fitted.height();
        EXPECT_EQ(CameraJpeg::quartersOf(image).toStdString(), "red green blue yellow");
    }
    EXPECT_TRUE(UploadImage::readOriented(QByteArray("not a photo"), [](const QSize& full) {
        return full / 2;
    }).isNull());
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
