#include "support/WarningLog.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSvgRenderer>

namespace {

using ImageLoaderTest = FrameworkTest;

} // namespace

TEST_F(ImageLoaderTest, NamesResolveToTheSvg)
{
    const struct
    {
        const char* name;
        const char* base;
    } cases[] = {
        { "corners.png", "corners" },
        { "corners@2x.png", "corners" },
        { "bundle://corners@2x.png", "corners" },
        { "bundle://corners.png", "corners" },
        { "corners", "corners" },
        { "corners.svg", "corners" },
        { "bundle://sub/dot@2x.png", "sub/dot" },
        { "a.b.png", "a.b" },
        { "../secret.png", "" },
        { "bundle://../../etc/passwd", "" },
        { "/etc/passwd", "" },
        { "sub/../../x.png", "" },
        { "c:/x.png", "" },
        { "", "" },
        { "bundle://", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLoader::baseName(QString::fromLatin1(c.name)), QString::fromLatin1(c.base))
            << c.name;

    ImageLoader& loader = ImageLoader::shared();
    for (const char* name : { "corners.png", "corners@2x.png", "bundle://corners@2x.png" }) {
        const QString path = loader.filePath(QString::fromLatin1(name));
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("corners.svg")) << name;
    }
    EXPECT_EQ(QFileInfo(loader.filePath(QStringLiteral("bundle://sub/dot@2x.png"))).fileName(),
        QStringLiteral("dot.svg"));
}

TEST_F(ImageLoaderTest, PointSizeIsTheSvgsOwnSize)
{
    ImageLoader& loader = ImageLoader::shared();
    EXPECT_EQ(loader.pointSize(QStringLiteral("swatch.png")), QSizeF(20, 10));
    EXPECT_EQ(loader.pointSize(QStringLiteral("bundle://swatch@2x.png")), QSizeF(20, 10))
        << "@2x names the same image in points";
}

TEST_F(ImageLoaderTest, EveryImageOfTheAppHasTheSizeItsDrawingHas)
{
    // The app's own images (whole-number sizes read from the root element, the others
    // from the parsed drawing): the size a renderer gives, every one.
    ImageLoader::resetForTests();
    ImageLoader& loader = ImageLoader::shared();
    const QDir images(ImageLoader::resourceRoot() + QStringLiteral("/images"));
    QDirIterator it(
        images.path(), { QStringLiteral("*.svg") }, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // The name is the SVG path relative to the images folder with ".svg" (4 characters)
        // swapped for ".png", so sub/dot.svg is asked for as sub/dot.png.
        const QString name = images.relativeFilePath(path).chopped(4) + QStringLiteral(".png");
        // QSvgRenderer's default size is the reference that the loader's point size must equal for
        // every file.
        EXPECT_EQ(loader.pointSize(name), QSizeF(QSvgRenderer(path).defaultSize()))
            << name.toStdString();
        ++checked;
    }
    // Fails the test if no SVG was found, so an empty or missing folder cannot pass unnoticed.
    EXPECT_GT(checked, 0) << images.path().toStdString();
}

TEST_F(ImageLoaderTest, RendersAtTheDevicePixelRatio)
{
    ImageLoader& loader = ImageLoader::shared();
    for (const qreal dpr : { 1.0, 2.0 }) {
        const QPixmap pixmap = loader.pixmap(QStringLiteral("swatch.png"), dpr);
        ASSERT_FALSE(pixmap.isNull());
        // At dpr 2 the 20x10 point image is 40x20 pixels, while its device-independent size stays
        // 20x10.
        EXPECT_EQ(pixmap.size(), QSize(int(20 * dpr), int(10 * dpr)));
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(20, 10));
        const QImage image = pixmap.toImage();
        // The sample points (5,5) and (15,5) are in points, scaled by dpr to pixels, and fall in
        // the left and right halves of the swatch.
        EXPECT_TRUE(near(image.pixelColor(int(5 * dpr), int(5 * dpr)), QColor(0x0a, 0xc8, 0x1e)));
        EXPECT_TRUE(near(image.pixelColor(int(15 * dpr), int(5 * dpr)), QColor(0x1e, 0x0a, 0xc8)));
    }
    // With an explicit size the render fills 40x5 exactly, even though the SVG is 20x10.
    const QPixmap scaled = loader.pixmap(QStringLiteral("swatch.png"), QSizeF(40, 5), 1);
    EXPECT_EQ(scaled.size(), QSize(40, 5));
}

TEST_F(ImageLoaderTest, CachesRenderedImages)
{
    ImageLoader& loader = ImageLoader::shared();
    const QPixmap first = loader.pixmap(QStringLiteral("corners.png"), 1);
    const QPixmap again = loader.pixmap(QStringLiteral("bundle://corners@2x.png"), 1);
    // Equal cache keys show that both names reached one cached pixmap instead of being rendered
    // twice.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    loader.clearCache();
    // After clearCache the same request is rendered anew, so its key differs.
    EXPECT_NE(loader.pixmap(QStringLiteral("corners.png"), 1).cacheKey(), first.cacheKey());
}

TEST_F(ImageLoaderTest, IdleDropTakesOnlyLargeRendersNobodyHolds)
{
    ImageLoader& loader = ImageLoader::shared();
    const QString name = QStringLiteral("corners.png");
    const QSizeF shownSize(300, 300); // 350 KB of pixels, like a screen-sized backdrop
    const QSizeF goneSize(320, 320);
    const QSizeF iconSize(20, 20);
    // Only shown keeps its pixmap alive; for the other two renders the test keeps just their cache
    // keys.
    const QPixmap shown = loader.pixmap(name, shownSize, 1);
    const qint64 goneKey = loader.pixmap(name, goneSize, 1).cacheKey();
    const qint64 iconKey = loader.pixmap(name, iconSize, 1).cacheKey();

    // Of the three renders, only the 320x320 one is both large and unheld. The 300x300 one is
    // still held by shown, and the 20x20 one is small, so only the first is dropped.
    loader.dropUnsharedLarge();
    EXPECT_EQ(loader.pixmap(name, shownSize, 1).cacheKey(), shown.cacheKey()) << "still shown";
    EXPECT_NE(loader.pixmap(name, goneSize, 1).cacheKey(), goneKey) << "dropped, drawn again";
    EXPECT_EQ(loader.pixmap(name, iconSize, 1).cacheKey(), iconKey) << "small renders stay";
}

TEST_F(ImageLoaderTest, MissingImagesAreNullAndHarmless)
{
    ImageLoader& loader = ImageLoader::shared();
    // The names cover a missing file, a missing @2x name, a name that climbs out of the root, and
    // an empty name; every accessor must give its empty result for each of them.
    for (const char* name : { "missing.png", "bundle://missing@2x.png", "../corners.png", "" }) {
        EXPECT_TRUE(loader.pixmap(QString::fromLatin1(name)).isNull()) << name;
        EXPECT_TRUE(loader.pointSize(QString::fromLatin1(name)).isEmpty()) << name;
        EXPECT_TRUE(loader.stretchableImage(QString::fromLatin1(name), 3, 3).isNull()) << name;
        EXPECT_EQ(loader.patternBrush(QString::fromLatin1(name)).style(), Qt::NoBrush) << name;
        EXPECT_FALSE(loader.contains(QString::fromLatin1(name))) << name;
    }
}

TEST_F(ImageLoaderTest, AMissingImageIsLoggedOnceWithItsName)
{
    WarningLog log;
    ImageLoader& loader = ImageLoader::shared();
    // The cache is cleared between tries, so the single message shows the miss is remembered apart
    // from the cache.
    for (int i = 0; i < 3; ++i) {
        (void)loader.pixmap(QStringLiteral("bundle://nowhere-to-be-found@2x.png"));
        loader.clearCache();
    }
    (void)loader.pixmap(QString());
    // The empty name adds no message, so the total stays at one.
    EXPECT_EQ(log.messages().size(), 1) << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("nowhere-to-be-found")), 1);
}

TEST_F(ImageLoaderTest, ResourceRootCanMove)
{
    // Under a root that doesn't exist the image can't be found; restoring the fixtures root must
    // find it again.
    ImageLoader::setResourceRoot(QStringLiteral("/nonexistent-folder"));
    EXPECT_TRUE(ImageLoader::shared().pixmap(QStringLiteral("corners.png")).isNull());
    ImageLoader::setResourceRoot(QStringLiteral(DUV_FIXTURES_DIR));
    EXPECT_FALSE(ImageLoader::shared().pixmap(QStringLiteral("corners.png")).isNull())
        << "a new root forgets the misses of the old one";
}

TEST_F(ImageLoaderTest, StretchableImageKeepsCornerPixels)
{
    const StretchableImage image
        = ImageLoader::shared().stretchableImage(QStringLiteral("corners.png"), 4, 4, 2);
    ASSERT_FALSE(image.isNull());
    // A 50x30 point canvas at dpr 2 is 100x60 pixels, so (99,59) is the bottom-right pixel and
    // (50,30) is the centre.
    const QImage canvas = paintedImage(
        { 50, 30 }, [&](QPainter& p) { image.draw(p, QRectF(0, 0, 50, 30)); }, 2);
    // Each corner keeps its own colour while the stretched middle is grey.
    EXPECT_TRUE(near(canvas.pixelColor(0, 0), Qt::red));
    EXPECT_TRUE(near(canvas.pixelColor(99, 0), Qt::green));
    EXPECT_TRUE(near(canvas.pixelColor(0, 59), Qt::blue));
    EXPECT_TRUE(near(canvas.pixelColor(99, 59), Qt::yellow));
    EXPECT_TRUE(near(canvas.pixelColor(50, 30), QColor(128, 128, 128)));
}
