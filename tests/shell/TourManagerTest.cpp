#include "shell/style/TourManager.h"

#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "shell/alert/QXAlertStage.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/TourOverlayView.h"
#include "tests/core/AppStateTestFixture.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QTest>

namespace {

// A member signed in on a fresh device, with the app's window up.
class TourManagerTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        AppAccount::account().setId(42);
    }

    void TearDown() override
    {
        m_window.reset();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    Window& window()
    {
        if (!m_window) {
            m_window = std::make_unique<Window>();
            m_window->setRootScreen(new Screen);
            m_window->makeKeyAndVisible();
        }
        return *m_window;
    }

    [[nodiscard]] TourOverlayView* mark() const
    {
        return m_window ? qobject_cast<TourOverlayView*>(m_window->topOverlay()) : nullptr;
    }

    // A finger on the window at `point`: the widget on top there gets the touch.
    void tapWindowAt(const QPoint& point)
    {
        QWidget* target = window().childAt(point);
        ASSERT_TRUE(target);
        touch::tap(target, target->mapFrom(&window(), point));
    }

    // Waits until no mark is left on the window.
    [[nodiscard]] bool markGone(int timeoutMs = 2000) const
    {
        return QTest::qWaitFor([this] { return m_window && !m_window->topOverlay(); }, timeoutMs);
    }

    std::unique_ptr<Window> m_window;
};

TEST_F(TourManagerTest, EachTypeNamesItsKeyAndPicture)
{
    const struct
    {
        int type;
        const char* key;
        const char* image;
    } cases[] = {
        { QXTourTypeMenu, "tourMenu", "tour_menu.png" },
        { QXTourTypeMenuButton, "tourMenuButton", "tour_menu_button.png" },
        { QXTourTypeProfile, "tourProfile", "tour_profile.png" },
        { QXTourTypeNearby, "tourNearby", "tour_nearby.png" },
        { 0, "", "" },
        { 5, "", "" },
        { -1, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TourManager manager(c.type);
        EXPECT_EQ(manager.tourKey(), QString::fromLatin1(c.key));
        EXPECT_EQ(manager.tourValue(), QString::fromLatin1(c.image));
        if (*c.image) {
            EXPECT_TRUE(ImageLoader::shared().contains(QString::fromLatin1(c.image)));
        }
    }
}

TEST_F(TourManagerTest, ShowsOverTheWholeWindowOncePerMember)
{
    window();
    TourManager manager(QXTourTypeMenu);
    manager.showTour();
    TourOverlayView* shown = mark();
    ASSERT_TRUE(shown);
    EXPECT_EQ(manager.tourView(), shown);
    EXPECT_EQ(shown->imageName(), QStringLiteral("tour_menu.png"));
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 320, 480)) << "status bar included";
    // Recorded at once, before the fade-in has even run.
    EXPECT_TRUE(UserDefaults::standard().boolValue(QStringLiteral("42tourMenu")));
    (void)QTest::qWaitFor([shown] { return Animator::opacity(shown) == 1.0; }, 1000);
    EXPECT_DOUBLE_EQ(Animator::opacity(shown), 1.0);
    keepPicture(window().grabImage(), QStringLiteral("tour-menu.png"));

    manager.hideTour();
    ASSERT_TRUE(markGone());
    EXPECT_EQ(manager.tourView(), nullptr);

    // Later openings, also after a restart, show nothing.
    manager.showTour();
    EXPECT_EQ(window().topOverlay(), nullptr);
    restart();
    AppAccount::account().setId(42);
    TourManager again(QXTourTypeMenu);
    again.showTour();
    EXPECT_EQ(window().topOverlay(), nullptr);

    // Another member on the same device sees it once.
    AppAccount::account().setId(43);
    again.showTour();
    ASSERT_TRUE(mark());
    EXPECT_TRUE(AppAccount::account().isTourShown(QStringLiteral("tourMenu")));
}

TEST_F(TourManagerTest, ATapDismissesItAndReachesNothingBelow)
{
    auto* below = new Button;
    int tapsBelow = 0;
    below->addAction(ControlEvent::TouchUpInside, below, [&tapsBelow] { ++tapsBelow; });
    below->setParent(window().rootScreen());
    below->setGeometry(window().rootScreen()->rect());
    below->show();

    TourManager manager(QXTourTypeNearby);
    manager.showTour();
    ASSERT_TRUE(mark());
    const QPoint centre(160, 240);
    tapWindowAt(centre);
    ASSERT_TRUE(markGone());
    EXPECT_EQ(tapsBelow, 0);

    // With the mark gone the same tap reaches the screen again.
    tapWindowAt(centre);
    EXPECT_EQ(tapsBelow, 1);
}

// A tap while the mark still fades in cuts that fade short; the mark must still go,
// leaving no faint layer that swallows every later tap.
TEST_F(TourManagerTest, ATapDuringTheFadeInStillRemovesTheMark)
{
    Animator::setTimeScale(1);
    window();
    TourManager manager(QXTourTypeMenuButton);
    manager.showTour();
    TourOverlayView* shown = mark();
    ASSERT_TRUE(shown);
    EXPECT_LT(Animator::opacity(shown), 1.0);
    touch::tap(shown);
    EXPECT_TRUE(shown->isDismissing());
    touch::tap(shown); // a second tap while it fades out changes nothing
    ASSERT_TRUE(markGone(3 * TourOverlayView::kFadeMs + 1000));
}

// A screen that greets with an alert and shows its mark on appearing (a new member's
// profile after the sign-up welcome): the alert stays readable and answerable on top,
// the mark waits under it.
TEST_F(TourManagerTest, AMarkShownUnderAnAlertWaitsBelowIt)
{
    window();
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->showAlertView(QStringLiteral("欢迎"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<QXAlertStage*>(window().topOverlay()) != nullptr; }, 3000));
    auto* stage = qobject_cast<QXAlertStage*>(window().topOverlay());
    ASSERT_TRUE(stage);

    TourManager manager(QXTourTypeProfile);
    manager.showTour();
    EXPECT_EQ(window().topOverlay(), stage);
    const QList<QWidget*> overlays = window().overlays();
    ASSERT_EQ(overlays.size(), 2);
    auto* shown = qobject_cast<TourOverlayView*>(overlays.first());
    ASSERT_TRUE(shown);

    Button* ok = ChoiceOverlay::answerButton(&window(), QStringLiteral("确定"));
    ASSERT_TRUE(ok);
    tapWindowAt(ok->mapTo(&window(), ok->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return mark() != nullptr; }, 2000));
    EXPECT_EQ(mark(), shown);
    EXPECT_FALSE(shown->isDismissing());
    QXAlertViewManager::resetForTests();
}

TEST_F(TourManagerTest, TheMarkOutlivesItsManager)
{
    window();
    auto manager = std::make_unique<TourManager>(QXTourTypeProfile);
    manager->showTour();
    TourOverlayView* shown = mark();
    ASSERT_TRUE(shown);
    manager.reset();
    touch::tap(shown);
    EXPECT_TRUE(markGone());
}

TEST_F(TourManagerTest, NothingShownOrRecordedWithoutAKeyOrAWindow)
{
    TourManager noWindow(QXTourTypeMenu);
    ASSERT_EQ(TourManager::findWindow(), nullptr);
    noWindow.showTour();
    EXPECT_FALSE(AppAccount::account().isTourShown(QStringLiteral("tourMenu")))
        << "a mark that could not be shown stays due";

    window();
    EXPECT_EQ(TourManager::findWindow(), m_window.get());
    TourManager unknown(7);
    unknown.showTour();
    EXPECT_EQ(window().topOverlay(), nullptr);
    EXPECT_TRUE(UserDefaults::standard().keys().filter(QStringLiteral("tour")).isEmpty());
}

} // namespace
