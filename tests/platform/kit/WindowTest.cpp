/*
 * Checks Window, a 320x480 frame with a status bar on top and the root screen in the 460 pixels
 * below it. The tests cover PNG capture, holding the first frame, replacing the root, added
 * screens stacked beneath the root, and the overlay stack above everything. ColouredScreen fills
 * itself with one colour and counts did-appear and did-disappear calls, so tests can check both
 * hit testing through childAt and the appearance callbacks. FakeClock fixes the time the status
 * bar shows and drives the first-frame timeout.
 */
#include "platform/kit/Window.h"

#include "platform/kit/Clock.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Screen.h"
#include "platform/kit/StatusBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ColouredScreen final : public Screen
{
public:
    explicit ColouredScreen(QColor colour)
    {
        // autoFillBackground makes the palette's Window colour paint the whole screen, which the
        // screenshot's pixel checks read.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
    }

    int appearCount = 0;
    int disappearCount = 0;

protected:
    void viewDidAppear(bool) override { ++appearCount; }
    void viewDidDisappear(bool) override { ++disappearCount; }
};

TEST(Window, ScreenshotIsThePhoneSizeWithStatusBarAndRoot)
{
    FakeClock clock(QDateTime(QDate(2013, 5, 1), QTime(9, 41)));
    Window window;
    window.setRootScreen(new ColouredScreen(QColor(255, 255, 255)));
    auto* label = new QLabel(QStringLiteral("你好 duv"), window.rootScreen());
    label->move(20, 40);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/shot.png"));
    ASSERT_TRUE(window.grabPng(path)) << "works before show and creates the folder";

    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(320, 480));
    // Pixel (160, 2) lies in the 20-pixel status bar; only RGB is compared, with alpha masked off.
    EXPECT_EQ(QColor(image.pixel(160, 2)).rgb() & 0xffffff, 0u)
        << "black status bar behind the time";
    EXPECT_EQ(QColor(image.pixel(300, 400)), QColor(255, 255, 255)) << "root screen below it";
    QSet<QRgb> colours;
    // Sampling every third pixel, more than 4 distinct colours shows that anti-aliased text was
    // drawn over the plain colours.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 4) << "text drawn, not a blank picture";
    EXPECT_EQ(window.statusBar()->timeText(), "09:41");
}

// A root screen that counts the frames it is drawn in.
class CountingScreen final : public Screen
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Window, AHeldFirstFrameIsDrawnOnReleaseOrAfterItsTime)
{
    FakeClock clock(QDateTime(QDate(2013, 5, 1), QTime(9, 41)));
    for (const bool released : { true, false }) {
        SCOPED_TRACE(released ? "released" : "timed out");
        Window window;
        auto* root = new CountingScreen;
        window.setRootScreen(root);
        // The window paints nothing until releaseFirstFrame is called or 32 ms pass on the clock;
        // at 31 it is still held, and at 32 it draws.
        window.holdFirstFrame(32);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(root->paints, 0) << "held";
        EXPECT_TRUE(window.holdsFirstFrame());
        if (released) {
            window.releaseFirstFrame();
        } else {
            clock.advance(31);
            QCoreApplication::processEvents();
            EXPECT_EQ(root->paints, 0) << "held until its time is up";
            clock.advance(1);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->paints > 0; }));
        // Holding once drawn does nothing.
        window.holdFirstFrame(32);
        // A hold asked for after the first frame leaves updates enabled, so the window keeps
        // drawing.
        EXPECT_TRUE(window.updatesEnabled());
    }
}

TEST(Window, RootScreenSitsBelowTheStatusBarAndGetsAppearanceCalls)
{
    Window window;
    auto* first = new ColouredScreen(Qt::red);
    window.setRootScreen(first);
    // The root fills the window below the 20-pixel status bar: 480 - 20 = 460 high.
    EXPECT_EQ(first->geometry(), QRect(0, 20, 320, 460));
    EXPECT_EQ(first->appearCount, 0);
    window.show();
    // Appearance calls come only once the window is shown.
    EXPECT_EQ(first->appearCount, 1);

    QPointer<ColouredScreen> old(first);
    auto* second = new ColouredScreen(Qt::blue);
    // Replacing the root tells the old one it disappeared and the new one it appeared, then
    // deletes the old one later.
    window.setRootScreen(second);
    EXPECT_EQ(first->disappearCount, 1);
    EXPECT_EQ(second->appearCount, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "a replaced root is deleted";
}

TEST(Window, AddedScreensLieBeneathTheRootUntilItGoes)
{
    Window window;
    auto* cover = new ColouredScreen(Qt::black);
    window.setRootScreen(cover);
    window.show();
    auto* main = new ColouredScreen(Qt::white);
    window.addScreen(main);
    EXPECT_EQ(main->appearCount, 1);
    EXPECT_EQ(main->geometry(), Window::contentRect());
    // Added screens sit below the root, so the root answers hit tests until it is hidden.
    EXPECT_EQ(window.childAt(160, 240), cover) << "the cover stays in front";
    cover->hide();
    EXPECT_EQ(window.childAt(160, 240), main);

    // Hiding and showing the window also sends disappear and appear to added screens.
    window.hide();
    EXPECT_EQ(main->disappearCount, 1);
    window.show();
    EXPECT_EQ(main->appearCount, 2);

    QPointer<ColouredScreen> gone(main);
    window.removeScreen(main);
    EXPECT_EQ(main->disappearCount, 2);
    EXPECT_TRUE(window.addedScreens().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST(Window, OverlaysStayAboveANewRoot)
{
    Window window;
    window.show();
    auto* overlay = new QWidget;
    // With no rect, an overlay covers the full 320x480 window, status bar included.
    window.pushOverlay(overlay);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 320, 480));
    auto* small = new QWidget;
    window.pushOverlay(small, QRect(10, 10, 50, 50));
    EXPECT_EQ(window.topOverlay(), small);

    window.setRootScreen(new ColouredScreen(Qt::green));
    EXPECT_EQ(window.childAt(30, 30), small);
    EXPECT_EQ(window.childAt(200, 300), overlay);

    window.removeOverlay(small);
    EXPECT_EQ(window.overlays(), QList<QWidget*>({ overlay }));
    // Deleting an overlay directly also takes it off the stack.
    delete overlay;
    EXPECT_TRUE(window.overlays().isEmpty());
    EXPECT_EQ(window.childAt(200, 300), window.rootScreen());
}

TEST(Window, AnOverlayPushedBelowAnotherStaysUnderIt)
{
    Window window;
    window.show();
    auto* first = new QWidget;
    window.pushOverlay(first);
    auto* second = new QWidget;
    window.pushOverlay(second);
    auto* below = new QWidget;
    // pushOverlayBelow inserts just under the given overlay and leaves the top unchanged.
    window.pushOverlayBelow(below, second);
    EXPECT_EQ(window.overlays(), QList<QWidget*>({ first, below, second }));
    EXPECT_EQ(window.topOverlay(), second);
    EXPECT_EQ(window.childAt(160, 240), second);
    window.removeOverlay(second);
    EXPECT_EQ(window.childAt(160, 240), below);

    // Not on the stack (or none): on top, as pushOverlay.
    auto* top = new QWidget;
    window.pushOverlayBelow(top, nullptr);
    EXPECT_EQ(window.topOverlay(), top);
    EXPECT_EQ(window.childAt(160, 240), top);
}

} // namespace
