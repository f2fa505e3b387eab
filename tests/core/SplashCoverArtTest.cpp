/*
 * Checks the start-up cover picture. SplashCoverArt draws it for a size and scale, and prepare()
 * stores it in a tagged pixel file, finished by a global thread-pool worker. A later prepare()
 * takes a file with the current tag as it is and redraws over any other tag. kept() waits for the
 * pool before reading, so checks never see a half-written file. A final test checks that
 * SplashCoverView shows the drawn picture and reports its texts inside its own rect.
 */
#include "core/splash/SplashCoverArt.h"
#include "core/splash/SplashCoverView.h"

#include "platform/kit/PixelFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

constexpr QSize kCover(320, 460);

class SplashCoverArtTest : public ::testing::Test
{
protected:
    // Every test writes to this one file inside a per-test temporary directory.
    QString keptFile() const { return m_dir.filePath(QStringLiteral("start-cover.pixels")); }

    // What the worker of the last prepare() kept, once it is through.
    QImage kept(const QByteArray& tag = SplashCoverArt::keptTag()) const
    {
        // Blocks until all pool work, including the pending write, has finished.
        QThreadPool::globalInstance()->waitForDone();
        // The tag must match for the read to succeed, so passing another tag checks the file was
        // rewritten.
        return PixelFile::read(keptFile(), kCover, 1, tag);
    }

    static QImage filled(QColor color)
    {
        QImage image(kCover, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    }

    QTemporaryDir m_dir;
};

TEST_F(SplashCoverArtTest, FirstStartDrawsAndKeepsThePictureTheNextReadsIt)
{
    const QImage drawn = SplashCoverArt::draw(kCover, 1);
    ASSERT_EQ(drawn.size(), kCover);
    // A drawn gradient must make the top and bottom centre pixels differ.
    EXPECT_NE(drawn.pixel(160, 5), drawn.pixel(160, 455)) << "the gradient is drawn";

    SplashCoverArt::prepare(kCover, 1, keptFile());
    // picture() returns the prepared image for the prepared size and scale.
    EXPECT_EQ(SplashCoverArt::picture(kCover, 1), drawn);
    EXPECT_EQ(kept(), drawn);

    // A kept picture is taken as it is: this one is plainly not drawn.
    const QImage marker = filled(Qt::red);
    // A solid red image can only come from the file, so getting it back proves the kept file was
    // used rather than a redraw.
    ASSERT_TRUE(PixelFile::write(keptFile(), marker, SplashCoverArt::keptTag()));
    SplashCoverArt::prepare(kCover, 1, keptFile());
    EXPECT_EQ(SplashCoverArt::picture(kCover, 1), marker);
}

TEST_F(SplashCoverArtTest, PictureOfAnotherLookOrSizeIsDrawnAnew)
{
    const QImage drawn = SplashCoverArt::draw(kCover, 1);
    // A file written under another tag counts as stale. It is ignored, redrawn and overwritten.
    ASSERT_TRUE(PixelFile::write(keptFile(), filled(Qt::red), "start-cover/0/1.0"));
    SplashCoverArt::prepare(kCover, 1, keptFile());
    EXPECT_EQ(SplashCoverArt::picture(kCover, 1), drawn);
    EXPECT_EQ(kept(), drawn) << "the stale picture is replaced";

    // Asked for another size than prepared: drawn for it, once.
    SplashCoverArt::prepare(kCover, 1);
    // A size that was not prepared is drawn for the request and does not replace the prepared
    // picture.
    const QImage small = SplashCoverArt::picture(QSize(200, 300), 1);
    EXPECT_EQ(small.size(), QSize(200, 300));
    EXPECT_EQ(SplashCoverArt::picture(kCover, 1), drawn) << "the prepared one is still there";
}

TEST_F(SplashCoverArtTest, CoverShowsThePictureAndNamesItsTexts)
{
    SplashCoverView cover;
    cover.resize(kCover);
    const QImage shown = cover.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = SplashCoverArt::draw(kCover, 1);
    // The spinner sits low; above it the view is the picture.
    EXPECT_EQ(shown.copy(0, 0, 320, 300), drawn.copy(0, 0, 320, 300));

    QStringList texts;
    for (const auto& target : cover.textTargets()) {
        texts << target.text;
        // Each reported text rect must lie fully inside the view.
        EXPECT_TRUE(cover.rect().contains(target.rect)) << qPrintable(target.text);
    }
    EXPECT_EQ(texts, (QStringList { QStringLiteral("duv"), QStringLiteral("走出门，遇见身边有趣的人") }));
}

} // namespace
