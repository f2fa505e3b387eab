#include "account/onboarding/help/HelpPagingView.h"
#include "account/onboarding/help/QXHelpPhotoViewController.h"
#include "account/onboarding/help/QXHelpViewController.h"
#include "core/app/CoreHooks.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/ScreenDriver.h"
#include "tests/account/onboarding/OnboardingTestSupport.h"

#include <QLabel>

namespace {

class HelpPagesTest : public OnboardingTest
{
protected:
    // The tour presented over a plain root screen, as the start-up flow or the
    // settings present it.
    QXHelpViewController* present(QXHelpViewController* tour)
    {
        // The root is labelled below so a test can check it shows again once the tour is
        // dismissed.
        window->setRootScreen(new StandIn(QStringLiteral("below")));
        // The tour is presented without animation, so a single settle() leaves it fully on screen.
        ModalPresenter::forWindow(window.get())
            ->present(std::unique_ptr<Screen>(tour), ModalOptions { .animated = false });
        settle();
        return tour;
    }

    // Moves the content without a gesture, so only the offset-to-page logic decides the buttons.
    static void scrollTo(QXHelpViewController* tour, qreal offset)
    {
        tour->scrollView()->setContentOffsetX(offset);
    }
};

// offset is the scroll position; page, skip and start are the page and button visibility expected
// there.
struct OffsetCase
{
    qreal offset;
    int page;
    bool skip;
    bool start;
};

} // namespace

// With w = 320, page 5 spans offsets from 1600. At 1759, 159 px past that, page 5 is kept; at 1761
// the tour counts page 6, hides skip and shows start.
TEST_F(HelpPagesTest, SkipShowsOnTheFirstSixPagesAndStartOnTheLast)
{
    QXHelpViewController* tour = present(new QXHelpViewController([] {}));
    const qreal w = tour->scrollView()->width();
    ASSERT_EQ(w, 320);
    EXPECT_TRUE(tour->skipBtn()->isVisible()) << "before the first scroll";
    EXPECT_FALSE(tour->startBtn()->isVisible());
    const QList<OffsetCase> cases {
        { 0, 0, true, false }, { 4 * w, 4, true, false }, { 5 * w, 5, true, false },
        { 5 * w + w / 2 - 1, 5, true, false }, // the sixth page less than half way out
        { 5 * w + w / 2 + 1, 6, false, true }, { 6 * w, 6, false, true },
        { 5 * w, 5, true, false }, // and back
    };
    for (const OffsetCase& c : cases) {
        scrollTo(tour, c.offset);
        EXPECT_EQ(QXHelpViewController::pageForOffset(c.offset, w), c.page) << c.offset;
        EXPECT_EQ(tour->skipBtn()->isVisible(), c.skip) << c.offset;
        EXPECT_EQ(tour->startBtn()->isVisible(), c.start) << c.offset;
    }
}

// Images are named from i + 1, so page 0 loads bg_1001.jpg and page 6 loads bg_1007.jpg. The last
// page's button has its own frame; the other six share one.
TEST_F(HelpPagesTest, SevenPagesShowTheirPicturesAndButtonPictures)
{
    QXHelpViewController tour;
    EXPECT_EQ(tour.scrollView()->pageCount(), QXHelpViewController::kPageCount);
    for (int i = 0; i < QXHelpViewController::kPageCount; ++i) {
        const QString name = QXHelpPhotoViewController::imageName(i);
        EXPECT_EQ(name, QStringLiteral("bg_100%1.jpg").arg(i + 1));
        EXPECT_TRUE(ImageLoader::shared().contains(name)) << name.toStdString();
        QXHelpPhotoViewController page(i);
        EXPECT_FALSE(page.imageView()->pixmap().isNull());
        const QRect expected = i == 6 ? QRect(74, 410, 172, 40) : QRect(229, 5, 81, 28);
        EXPECT_EQ(page.pictureButton()->geometry(), expected) << i;
    }
    // The four button images must be loadable too.
    for (const char* name : { "btn_1008.png", "btn_1009.png", "btn_1010.png", "btn_1011.png" })
        EXPECT_TRUE(ImageLoader::shared().contains(QString::fromLatin1(name))) << name;
}

// Skip on page 0 and start on page 6 must each end the tour once. A later goToNextPage while it is
// going away must not call the callback again. dismissAll() and settle() clear the modal before
// the next round.
TEST_F(HelpPagesTest, SkipOnTheFirstPageEndsTheTourLikeStartOnTheLast)
{
    for (const bool fromLastPage : { false, true }) {
        SCOPED_TRACE(fromLastPage ? "start" : "skip");
        int finished = 0;
        QXHelpViewController* tour = present(new QXHelpViewController([&finished] { ++finished; }));
        if (fromLastPage)
            tour->scrollView()->scrollToPage(6, false);
        ScreenDriver driver(window.get());
        const DriverResult tapped
            = driver.tap(fromLastPage ? QStringLiteral("开始体验") : QStringLiteral("跳过"));
        EXPECT_TRUE(tapped.ok) << tapped.message.toStdString();
        EXPECT_EQ(finished, 1);
        tour->goToNextPage(); // a second tap while the tour goes away
        EXPECT_EQ(finished, 1);
        ModalPresenter::forWindow(window.get())->dismissAll();
        settle();
    }
}

// Pressing the real skip button highlights only the current page's picture of it; releasing clears
// the highlight and ends the tour.
TEST_F(HelpPagesTest, ThePagesPictureOfAButtonLooksPressedWhileTheButtonIs)
{
    int finished = 0;
    QXHelpViewController* tour = present(new QXHelpViewController([&finished] { ++finished; }));
    tour->scrollView()->scrollToPage(1, false);
    // The pages are sorted by pageNumber so that list index equals page number.
    QList<QXHelpPhotoViewController*> pages = tour->findChildren<QXHelpPhotoViewController*>();
    std::sort(pages.begin(), pages.end(),
        [](auto* a, auto* b) { return a->pageNumber() < b->pageNumber(); });
    ASSERT_EQ(pages.size(), QXHelpViewController::kPageCount);
    QTest::mousePress(tour->skipBtn(), Qt::LeftButton);
    EXPECT_TRUE(pages.at(1)->pictureButton()->isHighlighted());
    EXPECT_FALSE(pages.at(0)->pictureButton()->isHighlighted());
    QTest::mouseRelease(tour->skipBtn(), Qt::LeftButton);
    EXPECT_FALSE(pages.at(1)->pictureButton()->isHighlighted());
    EXPECT_EQ(finished, 1);
}

// Built from its class name, the tour is handed to present() by releasing ownership. Tapping skip
// must empty the presenter on its own within 3 s, uncovering the root screen.
TEST_F(HelpPagesTest, MadeByClassNameTheTourTakesDownItsOwnModal)
{
    std::unique_ptr<Screen> screen
        = AppMap::map()->createScreen(QStringLiteral("QXHelpViewController"));
    auto* tour = qobject_cast<QXHelpViewController*>(screen.get());
    ASSERT_NE(tour, nullptr);
    present(static_cast<QXHelpViewController*>(screen.release()));
    ModalPresenter* presenter = ModalPresenter::forWindow(window.get());
    ASSERT_FALSE(presenter->isEmpty());
    ScreenDriver driver(window.get());
    ASSERT_TRUE(driver.tap(QStringLiteral("跳过")).ok);
    ASSERT_TRUE(QTest::qWaitFor([presenter] { return presenter->isEmpty(); }, 3000));
    settle();
    EXPECT_TRUE(driver.isShowing(QStringLiteral("below")));
}

// goToNextPage on the tour from the start-up hook runs the passed callback once, showing the hook
// wired it through.
TEST_F(HelpPagesTest, TheStartUpHookMakesTheTourAndHearsItsEnd)
{
    int finished = 0;
    std::unique_ptr<Screen> screen
        = CoreHooks::helpPages().createHelpScreen([&finished] { ++finished; });
    auto* tour = qobject_cast<QXHelpViewController*>(screen.get());
    ASSERT_NE(tour, nullptr);
    tour->goToNextPage();
    EXPECT_EQ(finished, 1);
}

// A 220 px leftward swipe turns exactly one page, to offset 320. A 20 px one springs back. Six
// more full swipes reach page 6, which shows start and hides skip. A swipe line with a single
// point fails.
TEST_F(HelpPagesTest, ASwipeTurnsAPageAndAShortOneSpringsBack)
{
    installOnboarding();
    QXHelpViewController* tour = present(new QXHelpViewController([] {}));
    ScreenDriver driver(window.get());
    bool done = false;
    DriverResult result;
    // Each line waits up to 3 s for the driver's completion callback, then settles so the page
    // snap finishes before checks.
    const auto run = [&](const QString& line) {
        done = false;
        driver.run(line, [&](const DriverResult& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
        settle();
    };
    run(QStringLiteral("swipe 280 240 60 240"));
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(tour->scrollView()->currentPage(), 1);
    EXPECT_EQ(tour->scrollView()->contentOffsetX(), 320);
    run(QStringLiteral("swipe 200 240 180 240"));
    EXPECT_EQ(tour->scrollView()->currentPage(), 1);
    for (int i = 0; i < 6; ++i)
        run(QStringLiteral("swipe 280 240 60 240"));
    EXPECT_EQ(tour->scrollView()->currentPage(), 6) << "the last page is the end";
    EXPECT_TRUE(driver.isShowing(QStringLiteral("开始体验")));
    EXPECT_FALSE(tour->skipBtn()->isVisible());
    run(QStringLiteral("swipe 60 240"));
    EXPECT_FALSE(result.ok);
}
