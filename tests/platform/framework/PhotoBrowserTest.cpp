/*
 * Tests of the photo browser overlay, shown over the fixture's window and fed by a list data
 * source and a URL loader whose cache is turned off, with pictures from the fixture's image
 * server. Each test builds the browser through show(), then drives it with mouse presses sent to
 * whatever widget lies under the point, and waits on the event loop for loads to finish. The
 * mailer and save folder are static settings of PhotoBrowser, so TearDown clears them before the
 * next test runs. Tests that need to see the browser close hold it in a QPointer, which becomes
 * null once the browser is deleted.
 */
#include "platform/framework/image/PhotoBrowser.h"

#include "platform/framework/image/PhotoBrowserDataSource.h"
#include "platform/framework/image/UrlImageLoader.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/RequestQueue.h"
#include "support/ImageServerTestSupport.h"
#include "support/OverlayTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A data source backed by a plain list; QList::value returns a default-constructed photo for an
// index out of range, so a bad index never reads past the list.
class PhotoListDataSource final : public PhotoBrowserDataSource
{
public:
    QList<PhotoBrowserPhoto> photos;
    int numberOfPhotos() const override { return int(photos.size()); }
    PhotoBrowserPhoto photoAtIndex(int index) const override { return photos.value(index); }
};

class PhotoBrowserTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        // With no cache, each load is fetched from the image server, so a picture from an earlier
        // test cannot arrive early or hide a failed load.
        m_loader.setCachePolicy(CachePolicy::kNoCache);
    }
    void TearDown() override
    {
        // These settings outlive every browser, so leaving them set would change the action titles
        // and save results of the next test.
        PhotoBrowser::setMailer({}, {});
        PhotoBrowser::setSaveFolder({});
        OverlayTest::TearDown();
    }

    PhotoBrowser* show(std::initializer_list<PhotoBrowserPhoto> photos)
    {
        auto source = std::make_unique<PhotoListDataSource>();
        source->photos = photos;
        auto* browser = new PhotoBrowser(source.get());
        // The source is destroyed before the browser is shown or loads anything, so any later read
        // of it by the browser would fail here.
        source.reset(); // the browser keeps its own copies
        browser->setLoader(&m_loader);
        browser->showInWindow(&m_window);
        return browser;
    }

    [[nodiscard]] QString url(const char* path) const
    {
        return m_images.url(QString::fromLatin1(path));
    }

    // Touches go to the widget the window shows at the start point, as a finger's would.
    void touch(QPoint from, QPoint to)
    {
        // The release is mapped into the pressed widget's coordinates even when `to` lies outside
        // it, because a mouse press grabs all events until the release.
        QWidget* target = m_window.childAt(from);
        ASSERT_NE(target, nullptr);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&m_window, from));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&m_window, to));
    }
    void click(QPoint at) { touch(at, at); }
    // The end point drifts two pixels down, so a swipe is nearly but not exactly horizontal, as a
    // real finger's would be.
    void swipe(int fromX, int toX) { touch(QPoint(fromX, 240), QPoint(toX, 242)); }

    ImageServer m_images;
    RequestQueue m_queue;
    UrlImageLoader m_loader { &m_queue };
};

TEST_F(PhotoBrowserTest, PagesBySwipeAndClosesOnTap)
{
    QPointer<PhotoBrowser> browser = show({ { url("/img/red.png"), QStringLiteral("第一张") },
        { url("/img/blue.png"), QStringLiteral("第二张") }, { url("/img/green.png"), {} } });
    ASSERT_EQ(browser->photoCount(), 3);
    EXPECT_EQ(browser->photos().at(1).caption, QStringLiteral("第二张"));
    EXPECT_EQ(m_window.topOverlay(), browser.data());
    EXPECT_EQ(browser->titleLabel()->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(browser->closeButton()->title(), QStringLiteral("关闭"));

    // A move from 250 to 80 is 170 pixels to the left, which goes to the next page.
    swipe(250, 80);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->titleLabel()->text(), QStringLiteral("2 of 3"));
    EXPECT_EQ(browser->captionLabel()->text(), QStringLiteral("第二张"));
    // The picture loads asynchronously, so its colour can only be checked once the view holds an
    // image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    EXPECT_EQ(browser->imageView()->image().pixelColor(0, 0), QColor(Qt::blue));

    swipe(250, 80);
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_FALSE(browser->captionLabel()->isVisible());
    swipe(250, 80); // past the last page: stays
    EXPECT_EQ(browser->currentIndex(), 2);
    swipe(60, 250);
    EXPECT_EQ(browser->currentIndex(), 1);

    // settle() lets the close finish, so the QPointer is null by the next line; m_behindTaps
    // counts taps that reach the window under the overlay.
    click(QPoint(160, 240));
    settle();
    EXPECT_TRUE(browser.isNull());
    EXPECT_EQ(m_behindTaps, 0) << "the tap belongs to the browser";
}

TEST_F(PhotoBrowserTest, ASwipedPhotoFollowsTheFingerAndSettlesOnItsPage)
{
    QPointer<PhotoBrowser> browser
        = show({ { url("/img/red.png"), {} }, { url("/img/blue.png"), {} } });
    QWidget* target = m_window.childAt(QPoint(250, 240));
    ASSERT_EQ(target, browser.data());
    const auto at = [&](int x) { return target->mapFrom(&m_window, QPoint(x, 240)); };

    QTest::mousePress(target, Qt::LeftButton, {}, at(250));
    // A move from 250 to 230 is 20 pixels left, and the view follows it pixel for pixel.
    QTest::mouseMove(target, at(230));
    EXPECT_EQ(browser->imageView()->x(), -20);
    // Before the first photo the finger pulls it only half as far.
    QTest::mouseMove(target, at(290));
    // The finger is now 40 pixels right of where it started, and the view moves half of that.
    EXPECT_EQ(browser->imageView()->x(), 20);
    // Lifted after a short way, it goes back: no new page, no close.
    QTest::mouseRelease(target, Qt::LeftButton, {}, at(270));
    EXPECT_EQ(browser->currentIndex(), 0);
    EXPECT_EQ(browser->imageView()->x(), 0);
    settle();
    ASSERT_FALSE(browser.isNull());

    // A swipe that starts on "关闭" pages and leaves the button untapped.
    Button* close = browser->closeButton();
    int cancels = 0;
    QObject::connect(close, &Control::touchCancel, [&] { ++cancels; });
    const QPoint centre = close->rect().center();
    QTest::mousePress(close, Qt::LeftButton, {}, centre);
    // The press starts on the button, and moving 60 pixels sideways turns it into a swipe, which
    // must cancel the button's touch exactly once.
    QTest::mouseMove(close, centre + QPoint(-60, 3));
    QTest::mouseRelease(close, Qt::LeftButton, {}, centre + QPoint(-100, 3));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->imageView()->x(), 0);
    settle();
    EXPECT_FALSE(browser.isNull());
}

TEST_F(PhotoBrowserTest, ShowsSpinnerWhileLoadingAndTextOnFailure)
{
    PhotoBrowser* browser = show({ { url("/slow/red.png"), {} }, { url("/missing.png"), {} } });
    EXPECT_TRUE(browser->activityIndicator()->isAnimating());
    EXPECT_FALSE(browser->failureLabel()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    EXPECT_FALSE(browser->activityIndicator()->isAnimating());

    browser->showNextPhoto();
    // Checked straight after paging, before any load could finish, so a blank view shows the old
    // photo was cleared.
    EXPECT_TRUE(browser->imageView()->image().isNull()) << "no stale photo on the next page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->failureLabel()->isVisible(); }, 5000));
    EXPECT_FALSE(browser->activityIndicator()->isAnimating());
    EXPECT_FALSE(browser->failureLabel()->text().isEmpty());
    keepScreenshot(QStringLiteral("photo-browser-failed.png"));
}

TEST_F(PhotoBrowserTest, OnePhotoHasNoPageTitle)
{
    PhotoBrowser* browser = show({ { url("/img/red.png"), QStringLiteral("说明") } });
    // With a single photo neither the title nor the label shows a page count.
    EXPECT_EQ(browser->pageTitle(), QString());
    EXPECT_EQ(browser->titleLabel()->text(), QString());
}

TEST_F(PhotoBrowserTest, SavesAndCopiesTheShownPhoto)
{
    QTemporaryDir folder;
    // The Pictures subfolder does not exist yet, so a successful save must create it.
    PhotoBrowser::setSaveFolder(folder.path() + QStringLiteral("/Pictures"));
    PhotoBrowser* browser = show({ { url("/slow/red.png"), {} } });

    // Nothing to save or copy before the photo is there.
    EXPECT_FALSE(browser->savePhoto());
    EXPECT_EQ(browser->messageLabel()->text(), QStringLiteral("失败"));
    EXPECT_FALSE(browser->copyPhoto());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    ASSERT_TRUE(browser->savePhoto());
    EXPECT_EQ(browser->messageLabel()->text(), QStringLiteral("已保存"));
    const QStringList files = QDir(PhotoBrowser::saveFolder()).entryList({ "*.png" }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QImage saved(QDir(PhotoBrowser::saveFolder()).filePath(files.first()));
    EXPECT_EQ(saved.pixelColor(2, 2), QColor(Qt::red));
    // The same photo saved twice must produce two files, as the next check counts.
    ASSERT_TRUE(browser->savePhoto());
    EXPECT_EQ(QDir(PhotoBrowser::saveFolder()).entryList({ "*.png" }, QDir::Files).size(), 2)
        << "a second save never overwrites the first";

    ASSERT_TRUE(browser->copyPhoto());
    EXPECT_EQ(browser->messageLabel()->text(), QStringLiteral("已复制"));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The copied picture is read from the clipboard under the "public.png" type, as PNG data.
    const QImage copied = QImage::fromData(mime->data(QStringLiteral("public.png")), "PNG");
    EXPECT_EQ(copied.pixelColor(1, 1), QColor(Qt::red));

    // A folder that cannot be made is a failure, not a silent success.
    PhotoBrowser::setSaveFolder(QStringLiteral("/proc/no-such-place/Pictures"));
    EXPECT_FALSE(browser->savePhoto());
    EXPECT_EQ(browser->messageLabel()->text(), QStringLiteral("失败"));
}

TEST_F(PhotoBrowserTest, EmailIsOfferedOnlyWithAMailerAndItsFailureIsShown)
{
    PhotoBrowser* browser = show({ { url("/img/red.png"), {} } });
    browser->setDisplaysActionButton(true);
    EXPECT_TRUE(browser->actionButton()->isVisible());
    // Without a mailer the sheet offers only save and copy.
    EXPECT_EQ(browser->actionTitles(), (QStringList { "保存", "复制" }));

    QString subject;
    QString attachment;
    bool accept = true;
    // The first callback reports that mail can be sent; the second receives subject, data, file
    // name and type, and its result decides whether sending succeeded.
    PhotoBrowser::setMailer([] { return true; },
        [&](const QString& s, const QByteArray& data, const QString& name, const QString& type) {
            subject = s;
            // The attachment is recorded as name and type, with " bad" added if its data does not
            // decode as an image, so "Photo.png png" proves a valid PNG was sent.
            attachment = name + QLatin1Char(' ') + type
                + (QImage::fromData(data).isNull() ? QStringLiteral(" bad") : QString());
            return accept;
        });
    EXPECT_EQ(browser->actionTitles(), (QStringList { "保存", "复制", "Email" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    EXPECT_TRUE(browser->emailPhoto());
    EXPECT_EQ(subject, QStringLiteral("Photo"));
    EXPECT_EQ(attachment, QStringLiteral("Photo.png png"));

    // When the mailer refuses, the browser reports failure and puts an alert on top of the window.
    accept = false;
    EXPECT_FALSE(browser->emailPhoto());
    auto* alert = qobject_cast<AlertView*>(m_window.topOverlay());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Email"));
    EXPECT_EQ(alert->message(), QStringLiteral("Email failed to send. Please try again."));
}

TEST_F(PhotoBrowserTest, ActionButtonOpensTheSheetWhoseSaveSavesThePhoto)
{
    QTemporaryDir folder;
    PhotoBrowser::setSaveFolder(folder.path());
    PhotoBrowser* browser = show({ { url("/img/blue.png"), {} } });
    browser->setDisplaysActionButton(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));

    click(browser->actionButton()->geometry().center());
    settle();
    // The sheet opened by the action button adds a cancel answer after the browser's actions.
    EXPECT_EQ(ChoiceOverlay::answerTitles(&m_window), (QStringList { "保存", "复制", "取消" }));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("保存")).ok);
    settle();
    EXPECT_EQ(QDir(folder.path()).entryList({ "*.png" }, QDir::Files).size(), 1);
    EXPECT_EQ(browser->messageLabel()->text(), QStringLiteral("已保存"));
}

TEST_F(PhotoBrowserTest, RendersOverTheWindow)
{
    PhotoBrowser* browser = show({ { url("/img/big.png"), QStringLiteral("西湖边的傍晚") } });
    browser->setDisplaysActionButton(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    const QImage shot = m_window.grabImage();
    // The square photo is fitted across the width, centred; black above and below it.
    EXPECT_EQ(shot.pixelColor(160, 240).rgb(), QColor(Qt::yellow).rgb());
    EXPECT_EQ(shot.pixelColor(160, 70).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(shot.pixelColor(160, 405).rgb(), QColor(Qt::black).rgb());
    keepScreenshot(QStringLiteral("photo-browser.png"));
}

} // namespace
