/*
 * Tests a container that slides its centre screen right to uncover a left panel. Every fixture
 * test runs twice, once with instant animation and once with real frames at scale 0.15. The
 * fixture puts a HookedContainer over two logging screens as a window's root. Tests then compare
 * two logs, appearance callbacks and container hooks, with an exact expected order, after settle
 * has waited for any slide to stop. An event filter records each x the centre's holder moves to,
 * so a bouncing close can be told from a plain one.
 */
#include "platform/kit/SidePanelContainer.h"

#include "TouchTestSupport.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Control.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Appends "name:event" to a shared list for each appearance callback, so one list holds the order
// across several screens. The list belongs to the caller and must outlive the screen.
class SidePanelContainerLoggingScreen final : public Screen
{
public:
    SidePanelContainerLoggingScreen(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
        setTitle(name);
    }

protected:
    void viewWillAppear(bool) override { m_log->append(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ":didDisappear"); }

private:
    QString m_name;
    QStringList* m_log;
};

// Logs the container's open and close hooks in order. Setting allowOpen to false makes the open
// hook refuse.
class HookedContainer final : public SidePanelContainer
{
public:
    using SidePanelContainer::SidePanelContainer;

    bool allowOpen = true;
    QStringList hooks;

protected:
    // Returning false refuses the open. The refusing test then expects a closed state, offset 0, a
    // hidden panel and no appearance callbacks.
    bool leftPanelWillOpen() override
    {
        hooks.append(QStringLiteral("willOpen"));
        return allowOpen;
    }
    void leftPanelDidOpen() override { hooks.append(QStringLiteral("didOpen")); }
    void leftPanelDidClose() override { hooks.append(QStringLiteral("didClose")); }
};

// Records every x the centre takes, so a test can tell a bounce from a plain close.
class OffsetRecorder final : public QObject
{
public:
    // The tests pass the centre screen's parent widget, whose x they compare against the centre
    // offset.
    explicit OffsetRecorder(QWidget* holder)
        : m_holder(holder)
    {
        holder->installEventFilter(this);
    }
    QList<int> offsets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_holder && event->type() == QEvent::Move)
            offsets.append(m_holder->x());
        // Returning false lets every event reach the holder unchanged; the recorder only watches.
        return false;
    }

private:
    QWidget* m_holder;
};

// Parameter: the animation time scale (0: instant, queued completions; else real frames).
class SidePanelContainerTest : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        // At scale 0, completions are queued rather than run at once, so settle still has to
        // process events afterwards.
        Animator::setTimeScale(GetParam());
        m_window = std::make_unique<Window>();
        m_center = new SidePanelContainerLoggingScreen(QStringLiteral("center"), &m_log);
        m_left = new SidePanelContainerLoggingScreen(QStringLiteral("left"), &m_log);
        m_container = new HookedContainer(m_center, m_left);
        m_window->setRootScreen(m_container);
        m_window->show();
        m_driver = std::make_unique<ScreenDriver>(m_window.get());
        // Dropping the callbacks from showing the window means each test's log starts with its own
        // actions.
        m_log.clear();
    }

    void TearDown() override
    {
        // The driver was built on the window, so it goes first. The default time scale is restored
        // for whatever runs next.
        m_driver.reset();
        m_window.reset();
        Animator::setTimeScale(1);
    }

    // Waits up to 3 s for the slide to stop, or for the container to be deleted, which nulls the
    // QPointer. One more event pass then delivers any queued completions and moves. A timeout
    // shows up in the assertions that follow.
    void settle()
    {
        (void)QTest::qWaitFor([this] { return !m_container || !m_container->isSliding(); }, 3000);
        QCoreApplication::processEvents();
    }

    // An ASSERT here only leaves this helper and the calling test carries on. Clearing both logs
    // means the test sees only what its own next step causes.
    void openAndSettle()
    {
        m_container->openLeftView(true);
        settle();
        ASSERT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Open);
        m_log.clear();
        m_container->hooks.clear();
    }

    QStringList m_log;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
    // A QPointer, so settle and the deletion test can notice when the container is gone.
    QPointer<HookedContainer> m_container;
    SidePanelContainerLoggingScreen* m_center = nullptr;
    SidePanelContainerLoggingScreen* m_left = nullptr;
};

TEST_P(SidePanelContainerTest, OpeningUncoversTheLeftPanelAndLeavesTheLedge)
{
    bool opened = false;
    EXPECT_FALSE(m_left->isVisible());
    m_container->openLeftView(true, [&] { opened = true; });
    settle();

    EXPECT_TRUE(opened);
    EXPECT_EQ(m_container->hooks, QStringList({ "willOpen", "didOpen" }));
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Open);
    // The window is 320 wide and the centre stops 44 short of the edge: offset 276. The panel
    // fills the 276 to its left, and the strip covers the 44-pixel ledge from x 276.
    EXPECT_EQ(m_container->centerOffset(), 320 - 44);
    EXPECT_EQ(m_left->geometry(), QRect(0, 0, 276, 460));
    EXPECT_TRUE(m_left->isVisible());
    EXPECT_EQ(m_log, QStringList({ "left:willAppear", "left:didAppear" }))
        << "the centre stays on screen, only the panel appears";
    EXPECT_TRUE(m_container->closeStrip()->isVisible());
    EXPECT_EQ(m_container->closeStrip()->geometry(), QRect(276, 0, 44, 460));

    bool again = false;
    m_container->openLeftView(true, [&] { again = true; });
    // An already open panel runs the completion synchronously and does not ask the open hook
    // again.
    EXPECT_TRUE(again) << "opening an open panel completes at once";
    EXPECT_EQ(m_container->hooks.count("willOpen"), 1);
}

TEST_P(SidePanelContainerTest, AHookThatRefusesKeepsThePanelClosed)
{
    m_container->allowOpen = false;
    bool opened = false;
    m_container->openLeftView(true, [&] { opened = true; });
    settle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(m_container->centerOffset(), 0);
    EXPECT_FALSE(m_left->isVisible());
    EXPECT_TRUE(m_log.isEmpty());
}

TEST_P(SidePanelContainerTest, TheStripClosesWithAPlainSlideAndTheCentreUnderItGetsNoTap)
{
    int centreTaps = 0;
    auto* button = new QPushButton(QStringLiteral("centre button"), m_center);
    button->setGeometry(0, 100, 40, 40);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&] { ++centreTaps; });
    openAndSettle();
    // Installed only after opening, so it sees just the moves of the close.
    OffsetRecorder recorder(m_center->parentWidget());

    // The button shows in the ledge now, under the strip.
    ASSERT_TRUE(m_driver->tapAt(QPoint(296, 20 + 120)).ok);
    settle();

    EXPECT_EQ(centreTaps, 0);
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(m_container->centerOffset(), 0);
    // A plain close only slides left from the ledge at 276; a bounce would go further right first.
    for (int x : recorder.offsets)
        EXPECT_LE(x, 276) << "no bounce: the centre never leaves the screen";
    EXPECT_EQ(m_container->hooks, QStringList({ "didClose" }));
    EXPECT_EQ(m_log, QStringList({ "left:willDisappear", "left:didDisappear" }));
    EXPECT_FALSE(m_left->isVisible());
    EXPECT_FALSE(m_container->closeStrip()->isVisible());

    // Finds the button by its title, so this tap goes through normal hit testing at the button's
    // current place.
    const DriverResult tapped = m_driver->tap(QStringLiteral("centre button"));
    ASSERT_TRUE(tapped.ok) << tapped.message.toStdString();
    EXPECT_EQ(centreTaps, 1) << "once closed the centre takes touches again";
}

TEST_P(SidePanelContainerTest, SwipesNeitherOpenNorClose)
{
    QWidget* centreArea = m_center;
    // A swipe across the centre from x 10 to 300 must not open the panel; only openLeftView does.
    touch::press(centreArea, QPointF(10, 200));
    for (int x = 20; x <= 300; x += 40)
        touch::move(centreArea, QPointF(x, 200));
    touch::release(centreArea, QPointF(300, 200));
    settle();
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Closed);

    openAndSettle();
    Control* strip = m_container->closeStrip();
    touch::press(strip, QPointF(30, 200));
    // The drag starts on the strip but ends far outside it, so the strip treats it as no tap.
    touch::move(strip, QPointF(-200, 200));
    touch::release(strip, QPointF(-200, 200));
    settle();
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Open)
        << "a drag that ends outside the strip is not a tap";
}

TEST_P(SidePanelContainerTest, BounceRunsItsCompletionWhileTheCentreIsAway)
{
    openAndSettle();
    OffsetRecorder recorder(m_center->parentWidget());
    int offsetDuringCompletion = -1;
    bool centreVisibleOnScreen = true;
    auto* next = new SidePanelContainerLoggingScreen(QStringLiteral("next"), &m_log);
    QPointer<Screen> old(m_center);
    // A bouncing close first pushes the centre fully off screen to x 320, then runs this
    // completion, then slides back to 0. That makes the completion the moment to swap the centre
    // unseen.
    m_container->closeLeftViewBouncing([&] {
        offsetDuringCompletion = m_container->centerOffset();
        centreVisibleOnScreen = m_container->centerOffset() < m_container->width();
        m_container->setCenterScreen(next);
    });
    settle();

    // 320 equals the container width, so offset < width is false and the centre is entirely off
    // screen.
    EXPECT_EQ(offsetDuringCompletion, 320);
    EXPECT_FALSE(centreVisibleOnScreen);
    ASSERT_FALSE(recorder.offsets.isEmpty());
    EXPECT_EQ(recorder.offsets.last(), 0);
    EXPECT_TRUE(recorder.offsets.contains(320));
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(m_container->centerScreen(), next);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->geometry(), QRect(0, 0, 320, 460));
    EXPECT_EQ(m_container->hooks, QStringList({ "didClose" }));
    // The panel's disappearance brackets the whole bounce. The old and new centres swap in the
    // middle, with their will and did calls interleaved.
    EXPECT_EQ(m_log,
        QStringList({ "left:willDisappear", "center:willDisappear", "next:willAppear",
            "center:didDisappear", "next:didAppear", "left:didDisappear" }));
    // The replaced centre is deleted later, so deferred deletes have to be delivered before
    // checking it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "a replaced centre is deleted";
}

TEST_P(SidePanelContainerTest, BounceTellsWhenTheNewCentreIsBackInPlace)
{
    openAndSettle();
    EXPECT_FALSE(m_container->isCenterAway());
    auto* next = new LoggingScreen(QStringLiteral("next"), &m_log);
    bool awayDuringSwap = false;
    Screen* centreWhenClosed = nullptr;
    int offsetWhenClosed = -1;
    SidePanelContainer::PanelState stateWhenClosed = SidePanelContainer::PanelState::Open;
    // The third callback runs at the very end, when the new centre is back at offset 0 and the
    // state reads Closed.
    m_container->closeLeftViewBouncing(
        [&] {
            awayDuringSwap = m_container->isCenterAway();
            m_container->setCenterScreen(next);
        },
        true,
        [&] {
            centreWhenClosed = m_container->centerScreen();
            offsetWhenClosed = m_container->centerOffset();
            stateWhenClosed = m_container->panelState();
        });
    // Straight after the call the centre is only on its way out, so it does not count as away yet.
    EXPECT_FALSE(m_container->isCenterAway()) << "not while the centre runs off";
    settle();

    EXPECT_TRUE(awayDuringSwap);
    EXPECT_EQ(centreWhenClosed, next);
    EXPECT_EQ(offsetWhenClosed, 0);
    EXPECT_EQ(stateWhenClosed, SidePanelContainer::PanelState::Closed);
    EXPECT_FALSE(m_container->isCenterAway());
}

TEST_P(SidePanelContainerTest, ClosingAClosedPanelDoesNothingAtAll)
{
    int runs = 0;
    // Unlike opening an open panel, closing a closed one never runs its completion, whatever the
    // variant.
    m_container->closeLeftView(true, [&] { ++runs; });
    m_container->closeLeftView(false, [&] { ++runs; });
    m_container->closeLeftViewBouncing([&] { ++runs; });
    settle();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(m_container->hooks.isEmpty());
    EXPECT_TRUE(m_log.isEmpty());
}

TEST_P(SidePanelContainerTest, CloseWithoutAnimationCompletesBeforeReturning)
{
    openAndSettle();
    bool closed = false;
    // Without animation the completion runs before the call returns, at either time scale.
    m_container->closeLeftView(false, [&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_container->centerOffset(), 0);
    EXPECT_EQ(m_container->panelState(), SidePanelContainer::PanelState::Closed);
}

TEST_P(SidePanelContainerTest, FinishSlidingRunsTheWholeBounceNow)
{
    openAndSettle();
    bool ran = false;
    m_container->closeLeftViewBouncing([&] { ran = true; });
    // finishSliding plays the rest of the bounce at once: the completion runs, the centre returns
    // to 0 and didClose fires exactly once.
    m_container->finishSliding();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(m_container->isSliding());
    EXPECT_EQ(m_container->centerOffset(), 0);
    EXPECT_EQ(m_container->hooks, QStringList({ "didClose" }));
    settle();
    EXPECT_EQ(m_container->hooks, QStringList({ "didClose" })) << "stale frames change nothing";
}

TEST_P(SidePanelContainerTest, ACentreKeptElsewhereSurvivesItsReplacement)
{
    QPointer<Screen> kept(m_center);
    // With deletion switched off, a replaced centre is only detached and hidden, and the test
    // deletes it itself.
    m_center->setDeletesWhenRemoved(false);
    m_container->setCenterScreen(
        new SidePanelContainerLoggingScreen(QStringLiteral("other"), &m_log));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parentWidget(), nullptr);
    EXPECT_FALSE(kept->isVisible());
    delete kept.data();
}

TEST_P(SidePanelContainerTest, DeletingTheContainerMidSlideLeavesNothingBehind)
{
    // The root holds three screens, the container, centre and left, so the count must fall by
    // exactly three even though a slide is in progress.
    const int before = Screen::liveCount();
    m_container->openLeftView(true);
    m_container->closeLeftViewBouncing([] {});
    m_window->setRootScreen(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_container.isNull(); }, 2000));
    EXPECT_EQ(Screen::liveCount(), before - 3);
}

// Names the instances Instant (scale 0) and Animated (0.15).
INSTANTIATE_TEST_SUITE_P(TimeScale, SidePanelContainerTest, ::testing::Values(0.0, 0.15),
    [](const ::testing::TestParamInfo<double>& info) {
        return info.param == 0.0 ? std::string("Instant") : std::string("Animated");
    });

TEST(SidePanelContainer, TapsDuringASlideAreSwallowed)
{
    // Real frame timing keeps the open still sliding when the tap arrives. This test is outside
    // the fixture and sets the scale itself.
    Animator::setTimeScale(1);
    Window window;
    QStringList log;
    auto* center = new SidePanelContainerLoggingScreen(QStringLiteral("c"), &log);
    int taps = 0;
    auto* button = new QPushButton(QStringLiteral("tap me"), center);
    button->setGeometry(0, 0, 320, 460);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });
    auto* container = new SidePanelContainer(
        center, new SidePanelContainerLoggingScreen(QStringLiteral("l"), &log));
    window.setRootScreen(container);
    window.show();
    ScreenDriver driver(&window);

    container->openLeftView(true);
    ASSERT_TRUE(container->isSliding());
    // The button covers the whole centre, so x 310 hits both the button and the place where the
    // strip will be. Neither reacts while sliding.
    ASSERT_TRUE(driver.tapAt(QPoint(310, 300)).ok);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(container->panelState(), SidePanelContainer::PanelState::Opening)
        << "the strip ignores taps until the panel rests open";
    container->finishSliding();
    EXPECT_EQ(container->panelState(), SidePanelContainer::PanelState::Open);
}

} // namespace
