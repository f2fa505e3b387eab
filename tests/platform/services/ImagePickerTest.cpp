/*
 * Drives ImagePicker through a real Window and ScreenDriver over a photo library that lives in a
 * temporary data directory. Each test fills the library with addPhoto or hand-written files before
 * calling open(). open() makes a picker whose chosen and cancelled handlers write into the
 * fixture's chosenPath, chosenImage and cancelled fields. Thumbnails and choices arrive after the
 * call that starts them, so tests poll with QTest::qWaitFor rather than reading results straight
 * after a tap.
 */
#include "platform/services/ImagePicker.h"

#include "platform/kit/AlertView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"
#include "support/CameraJpeg.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ImagePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before anything is shown; TearDown puts back 1 so the scale does not carry into
        // later tests.
        Animator::setTimeScale(0);
        ASSERT_TRUE(data.isValid());
        // ASSERT_TRUE returns from SetUp on failure, so an invalid temporary directory is never
        // handed to AppPaths; libraryPath() lies under this directory, which gives each test its
        // own library.
        AppPaths::setDataDirectory(data.path());
    }
    void TearDown() override
    {
        AppPaths::resetForTests();
        Animator::setTimeScale(1);
    }

    // QImage::save picks the format from the extension, so ".jpg" names give lossy JPEG files. An
    // ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
    // failed save.
    void addPhoto(const QString& name, const QSize& size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(ImagePicker::libraryPath()).filePath(name)));
    }

    // The handlers capture this and write into the fixture fields the tests read. Tests call
    // files() straight after this returns, so the photos must already be in the library.
    ImagePicker* open()
    {
        auto* picker = new ImagePicker;
        picker->setChosenHandler([this](const QString& path, const QImage& image) {
            chosenPath = path;
            chosenImage = image;
        });
        picker->setCancelledHandler([this] { ++cancelled; });
        window.setRootScreen(picker);
        window.show();
        return picker;
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void keepScreenshot(const QString& name)
    {
        // An unset or empty variable writes nothing, so ordinary runs leave no files behind.
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(window.grabPng(QDir(dir).filePath(name)));
        }
    }

    // Members are destroyed in reverse order, so the temporary directory outlives the window and
    // the picker shown in it.
    QTemporaryDir data;
    Window window;
    // Built from &window, so it must stay declared after window: members are initialised in
    // declaration order.
    ScreenDriver driver { &window };
    QString chosenPath;
    QImage chosenImage;
    int cancelled = 0;
};

TEST_F(ImagePickerTest, TheLibraryIsAFolderOfTheDataDirectory)
{
    EXPECT_EQ(ImagePicker::libraryPath(), data.path() + QStringLiteral("/Photos"));
    EXPECT_TRUE(QDir(ImagePicker::libraryPath()).exists());
    EXPECT_FALSE(ImagePicker::isCameraAvailable());
}

TEST_F(ImagePickerTest, ShowsThePhotosAndATapHandsTheChosenOneOver)
{
    addPhoto(QStringLiteral("beach.jpg"), QSize(800, 600), Qt::yellow);
    addPhoto(QStringLiteral("park.png"), QSize(300, 500), Qt::green);
    // A non-image file in the library, which files() must leave out.
    QFile note(QDir(ImagePicker::libraryPath()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a photo");
    note.close();

    ImagePicker* picker = open();
    ASSERT_EQ(picker->files().size(), 2) << "only images";
    EXPECT_FALSE(driver.isShowing(QStringLiteral("照片库里没有照片")));
    // Thumbnail 0 gaining an icon shows that thumbnails are being delivered; the limit is 5
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->thumbnail(0)->icon().isNull(); }, 5000))
        << "thumbnails arrive";

    ASSERT_TRUE(driver.tap(QStringLiteral("park.png")).ok);
    // The chosen handler runs some time after the tap, so the test polls for a path before
    // checking the size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosenPath.isEmpty(); }, 5000));
    EXPECT_TRUE(chosenPath.endsWith(QStringLiteral("park.png")));
    EXPECT_EQ(chosenImage.size(), QSize(300, 500));
}

// A photo as a 200-megapixel camera takes it (800 MB decoded whole) shows its thumbnail
// and is handed over at the size the picker's user asks for, turned as it was held.
TEST_F(ImagePickerTest, ACameraPhotoIsHandedOverAtTheSizeItsUserKeeps)
{
    // 12240 x 16320 is 199,756,800 pixels, the 200-megapixel case in the comment above.
    const QSize seen(12240, 16320);
    ASSERT_TRUE(
        CameraJpeg::save(QDir(ImagePicker::libraryPath()).filePath(QStringLiteral("camera.jpg")),
            seen, CameraJpeg::quarters(seen), CameraJpeg::TurnedLeft));
    ImagePicker* picker = open();
    // The fit asks for at most 900 x 1200. The expected 3060 x 4080 is a quarter of each side of
    // 12240 x 16320, so what is handed over is a scaled decode, not the whole photo.
    picker->setFit([](const QSize& full) { return full.scaled(900, 1200, Qt::KeepAspectRatio); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->thumbnail(0)->icon().isNull(); }, 20000))
        << "its thumbnail arrives";
    ASSERT_TRUE(driver.tap(QStringLiteral("camera.jpg")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosenPath.isEmpty(); }, 20000))
        << "the picker said " << driver.isShowing(QStringLiteral("无法打开这张照片"));
    EXPECT_EQ(chosenImage.size(), QSize(3060, 4080)) << "2/8 of the photo";
    // The four quarters are read back in the order they were written, which checks the turn as
    // well as the size.
    EXPECT_EQ(CameraJpeg::quartersOf(chosenImage).toStdString(), "red green blue yellow");
}

// A photo as thin as a strip shows the square of it that fits in the thumbnail: cut
// first, then scaled, so it costs a thumbnail's pixels, not its length scaled up until
// its width covers the square (300 x 6,000,000 pixels for 1 x 20,000).
TEST_F(ImagePickerTest, AThinPhotosThumbnailIsCutFromThePartThatShows)
{
    struct Case
    {
        const char* name;
        QSize size;
        QColor colour;
    };
    const Case cases[] = {
        { "tall.png", QSize(1, 20000), Qt::magenta },
        { "wide.jpg", QSize(20000, 2), Qt::blue },
        { "strip.png", QSize(5, 8192), Qt::darkYellow },
    };
    for (const Case& c : cases)
        addPhoto(QString::fromLatin1(c.name), c.size, c.colour);
    ImagePicker* picker = open();
    // No file order is assumed; each case below finds its own index by full path.
    ASSERT_EQ(picker->files().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* thumb = picker->thumbnail(int(picker->files().indexOf(
            QDir(ImagePicker::libraryPath()).filePath(QString::fromLatin1(c.name)))));
        ASSERT_NE(thumb, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !thumb->icon().isNull(); }, 20000))
            << "its thumbnail arrives";
        const QList<QSize> sizes = thumb->icon().availableSizes();
        // A single size equal to the thumbnail side shows the icon holds one square pixmap.
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_EQ(sizes.first(), QSize(ImagePicker::kThumbSide, ImagePicker::kThumbSide));
        const QImage shown = thumb->icon().pixmap(sizes.first()).toImage();
        // Every source pixel has the case's colour, so the middle of whatever part was cut must
        // match it.
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        // JPEG moves a colour by a step or two.
        EXPECT_LE(std::abs(middle.red() - c.colour.red())
                + std::abs(middle.green() - c.colour.green())
                + std::abs(middle.blue() - c.colour.blue()),
            12)
            << middle.name().toStdString() << " for " << c.colour.name().toStdString();
    }
}

TEST_F(ImagePickerTest, AnEmptyLibrarySaysSoAndCancelCallsBack)
{
    open();
    EXPECT_TRUE(driver.isShowing(QStringLiteral("照片库里没有照片")));
    // Cancelling is counted once; the handler must not run twice.
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")).ok);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ImagePickerTest, APhotoThatCannotBeReadIsNoChoiceAndAnAlertSaysSo)
{
    // A row of good photos, then the broken one on the second row.
    for (int i = 0; i < ImagePicker::kColumns; ++i)
        addPhoto(QStringLiteral("good-%1.png").arg(i), QSize(40, 30), Qt::darkGreen);
    QFile broken(QDir(ImagePicker::libraryPath()).filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file begins with the JPEG start-of-image marker and then stops, so its name and first
    // bytes look like a JPEG but decoding fails.
    broken.write("\xff\xd8 truncated");
    broken.close();
    ImagePicker* picker = open();
    ASSERT_EQ(picker->files().size(), ImagePicker::kColumns + 1);
    const int index = int(picker->files().indexOf(broken.fileName()));
    ASSERT_GE(index, 0);
    picker->choose(index);
    // isLoading turning false marks the end of the failed attempt, and only then is chosenPath
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isLoading(); }, 5000));
    EXPECT_TRUE(chosenPath.isEmpty());

    // The words stand on an alert of their own, over the grid, not on its thumbnails.
    auto* alert = window.findChild<AlertView*>();
    ASSERT_NE(alert, nullptr) << "no alert; the grid's own label says: "
                              << driver.isShowing(QStringLiteral("无法打开这张照片"));
    EXPECT_EQ(alert->message(), QStringLiteral("无法打开这张照片"));
    // The panel becomes visible some time after the alert exists, so the screenshot waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert->panel()->isVisible(); }, 3000));
    keepScreenshot(QStringLiteral("image-picker-unreadable.png"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")).ok);
    // After the tap the alert goes away on its own; the test waits until findChild no longer finds
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<AlertView*>() == nullptr; }, 3000));
    EXPECT_FALSE(driver.isShowing(QStringLiteral("无法打开这张照片")));
    EXPECT_EQ(window.rootScreen(), picker) << "the picker stays for another choice";
    EXPECT_TRUE(chosenPath.isEmpty());
}

} // namespace
