/*
 * Checks that PixelFile::write and PixelFile::read round-trip an image's pixels, device pixel
 * ratio and tag. It also checks that read gives back a null image whenever the file on disk does
 * not match the size, ratio and tag asked for, or is cut short, padded, garbled, empty or missing.
 * Each test writes into its own QTemporaryDir, so no file outlives a test.
 */
#include "platform/kit/PixelFile.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a premultiplied ARGB image with a half-transparent gradient over all but its bottom three
// rows, which stay fully transparent, so a round trip must keep alpha, colour and empty pixels
// alike. The ratio is set after painting, so the pixel size stays as given.
QImage sample(QSize pixels, qreal ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, pixels.width(), pixels.height());
    gradient.setColorAt(0, QColor(10, 200, 30, 128));
    gradient.setColorAt(1, QColor(250, 20, 90));
    p.fillRect(QRect(0, 0, pixels.width(), pixels.height() - 3), gradient);
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

class PixelFileTest : public ::testing::Test
{
protected:
    // Every test uses this one file name inside its own temporary directory.
    QString path() const { return m_dir.filePath(QStringLiteral("picture.pixels")); }
    QTemporaryDir m_dir;
};

TEST_F(PixelFileTest, PixelsRatioAndTagComeBackAsWritten)
{
    const QImage image = sample(QSize(41, 17), 2);
    ASSERT_TRUE(PixelFile::write(path(), image, "cover/1"));
    // The read asks for the same size, ratio and tag the image was written with; if any of them
    // differs, read fails, as the next test shows.
    const QImage back = PixelFile::read(path(), QSize(41, 17), 2, "cover/1");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back, image);
    EXPECT_EQ(back.devicePixelRatio(), 2);

    // Another format is kept as the premultiplied pixels it shows.
    const QImage opaque = sample(QSize(8, 8), 1).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(PixelFile::write(path(), opaque, "cover/1"));
    EXPECT_EQ(PixelFile::read(path(), QSize(8, 8), 1, "cover/1"),
        opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(PixelFileTest, FileThatDoesNotMatchReadsAsNull)
{
    ASSERT_TRUE(PixelFile::write(path(), sample(QSize(20, 10), 1), "cover/1"));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Replaces the whole file with exactly the given bytes; ASSERT_TRUE inside a lambda returns
    // only from the lambda, so a failed open skips the write without ending the test.
    const auto rewrite = [this](const QByteArray& bytes) {
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };

    // Each case changes one thing from what was written: the tag, size or ratio asked for, the
    // file's length or content, or a zero-width size.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QSize size;
        qreal ratio;
        QByteArray tag;
    } cases[] = {
        { "another tag", whole, { 20, 10 }, 1, "cover/2" },
        { "another size", whole, { 10, 20 }, 1, "cover/1" },
        { "another ratio", whole, { 20, 10 }, 2, "cover/1" },
        { "cut short", whole.chopped(1), { 20, 10 }, 1, "cover/1" },
        { "too long", whole + 'x', { 20, 10 }, 1, "cover/1" },
        { "not a picture", QByteArray(whole.size(), 'z'), { 20, 10 }, 1, "cover/1" },
        { "empty", QByteArray(), { 20, 10 }, 1, "cover/1" },
        { "an empty size", whole, { 0, 10 }, 1, "cover/1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rewrite(c.bytes);
        EXPECT_TRUE(PixelFile::read(path(), c.size, c.ratio, c.tag).isNull());
    }
    // A file that does not exist reads as null too.
    QFile::remove(path());
    EXPECT_TRUE(PixelFile::read(path(), QSize(20, 10), 1, "cover/1").isNull());
}

TEST_F(PixelFileTest, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // The folder "gone" was never created, so the file cannot be opened for writing and no file is
    // left behind.
    const QString nowhere = m_dir.filePath(QStringLiteral("gone/picture.pixels"));
    EXPECT_FALSE(PixelFile::write(nowhere, sample(QSize(4, 4), 1), "cover/1"));
    EXPECT_FALSE(QFile::exists(nowhere));
    // A null image is not written either.
    EXPECT_FALSE(PixelFile::write(path(), QImage(), "cover/1"));
}

} // namespace
