/*
 * Checks the photo preview wrapper against a local image server. Once shown, the browser stands
 * alone: after the wrapper is deleted it still shows the photo, caption and action button, and
 * closing it destroys it. A wrapper that is never shown takes its browser with it when it leaves
 * scope, and no overlay is left on the window. QPointer tracks the browser so that its destruction
 * reads as null. A last check finds the preview controller screen has an empty title.
 */
#include "shell/widgets/QXPhotoPreviewBrowser.h"

#include "platform/framework/image/PhotoBrowser.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "shell/widgets/QXImagePreviewController.h"
#include "support/ImageServerTestSupport.h"
#include "support/OverlayTestSupport.h"

#include <QPointer>
#include <QTest>

namespace {

class QXPhotoPreviewBrowserTest : public OverlayTest
{
protected:
    ImageServer m_images;
};

TEST_F(QXPhotoPreviewBrowserTest, ShownBrowserKeepsThePhotoAfterThePreviewIsDropped)
{
    const QString url = m_images.url(QStringLiteral("/img/green.png"));
    auto* preview = new QXPhotoPreviewBrowser(url, QStringLiteral("活动照片"));
    EXPECT_EQ(preview->numberOfPhotos(), 1);
    QPointer<PhotoBrowser> browser
        = preview->showPhotoPreviewInViewController(m_window.rootScreen());
    // Deleted before any check, so every later expectation shows the shown browser no longer
    // depends on the wrapper.
    delete preview; // callers let go right away
    ASSERT_FALSE(browser.isNull());
    EXPECT_EQ(m_window.topOverlay(), browser.data());
    ASSERT_EQ(browser->photoCount(), 1);
    EXPECT_EQ(browser->photos().first().url, url);
    EXPECT_EQ(browser->captionLabel()->text(), QStringLiteral("活动照片"));
    EXPECT_TRUE(browser->pageTitle().isEmpty());
    EXPECT_TRUE(browser->actionButton()->isVisible());
    EXPECT_FALSE(browser->actionTitles().contains(QStringLiteral("Email")))
        << "no mail account on this device";
    // The image loads asynchronously; the test waits up to five seconds before reading its corner
    // pixel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->imageView()->image().isNull(); }, 5000));
    EXPECT_EQ(browser->imageView()->image().pixelColor(0, 0), QColor(Qt::green));
    keepScreenshot(QStringLiteral("photo-preview.png"));

    browser->closeBrowser();
    settle();
    // Closing goes through the overlay's dismissal; settle lets it finish, and the browser is then
    // destroyed.
    EXPECT_TRUE(browser.isNull());
}

TEST_F(QXPhotoPreviewBrowserTest, PreviewNeverShownLeavesNothingBehind)
{
    QPointer<PhotoBrowser> browser;
    {
        QXPhotoPreviewBrowser preview(m_images.url(QStringLiteral("/hang.png")), QString());
        // Only the browser's existence matters here; nothing waits on this URL's load.
        browser = preview.photoPreviewController();
        ASSERT_FALSE(browser.isNull());
    }
    // Leaving the scope destroys the wrapper, which must destroy the browser it never showed.
    EXPECT_TRUE(browser.isNull());
    EXPECT_EQ(m_window.topOverlay(), nullptr);
}

TEST(QXImagePreviewControllerTest, IsAPlainScreen)
{
    QXImagePreviewController screen;
    EXPECT_TRUE(screen.title().isEmpty());
}

} // namespace
