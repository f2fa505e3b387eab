/*
 * Tests NavigationStack, the push and pop container of Screens with a navigation bar, run once
 * with animation and once without where parameterised. RecordingScreen records load and appearance
 * calls so their order can be compared across screens. The tests cover appearance order, calls
 * deferred until the stack is shown, back items and their factory, the bar's title and hiding,
 * ownership of screens (including ones that opt out of deletion) and leaks.
 */
#include "platform/kit/NavigationStack.h"

#include "platform/kit/Animator.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records every life-cycle call as "name:hook".
class RecordingScreen : public Screen
{
public:
    RecordingScreen(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
        // The name is also the title, so later checks can tell screens apart by title().
        setTitle(name);
    }

protected:
    void viewDidLoad() override { m_log->append(m_name + ":load"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ":didDisappear"); }

private:
    QString m_name;
    QStringList* m_log;
};

class NoBackScreen final : public Screen
{
public:
    // Opts out of the back item, so the bar's left item stays empty for this screen.
    bool wantsBackItem() const override { return false; }
};

class NavigationStackTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        m_window = std::make_unique<Window>();
        m_stack
            = new NavigationStack(std::make_unique<RecordingScreen>(QStringLiteral("A"), &m_log));
        m_window->setRootScreen(m_stack);
        m_window->show();
        m_log.clear();
    }

    void TearDown() override
    {
        m_window.reset();
        Animator::setTimeScale(1);
    }

    // Lets queued completions run; animated slides end at once at time scale 0.
    void settle()
    {
        (void)QTest::qWaitFor([this] { return !m_stack->isTransitioning(); }, 2000);
        QCoreApplication::processEvents();
    }

    // The test parameter: true means pushes and pops ask for animation.
    bool animated() const { return GetParam(); }

    QStringList m_log;
    std::unique_ptr<Window> m_window;
    NavigationStack* m_stack = nullptr;
};

TEST_P(NavigationStackTest, PushPopAndPopToRootCallAppearanceInOrder)
{
    m_stack->push(std::make_unique<RecordingScreen>(QStringLiteral("B"), &m_log), animated());
    settle();
    EXPECT_EQ(m_log,
        QStringList(
            { "B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear" }));

    m_log.clear();
    m_stack->push(std::make_unique<RecordingScreen>(QStringLiteral("C"), &m_log), animated());
    settle();
    m_log.clear();
    QPointer<Screen> c = m_stack->topScreen();
    m_stack->pop(animated());
    settle();
    EXPECT_EQ(
        m_log, QStringList({ "C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear" }));
    (void)QTest::qWaitFor([&] { return c.isNull(); }, 1000);
    EXPECT_TRUE(c.isNull()) << "a popped screen is deleted";

    m_stack->push(std::make_unique<RecordingScreen>(QStringLiteral("D"), &m_log), animated());
    settle();
    m_log.clear();
    // The stack is A, B, D here, so two screens are popped.
    const QList<Screen*> popped = m_stack->popToRoot(animated());
    settle();
    EXPECT_EQ(popped.size(), 2);
    EXPECT_EQ(
        m_log, QStringList({ "D:willDisappear", "A:willAppear", "D:didDisappear", "A:didAppear" }))
        << "the screen in the middle was already gone from view and gets no calls";
    EXPECT_EQ(m_stack->count(), 1);
    EXPECT_EQ(m_stack->topScreen()->title(), "A");
}

TEST_P(NavigationStackTest, PushDuringASlideCompletesTheRunningOneFirst)
{
    // With the parameter true the real time scale is used, so the second push arrives while the
    // first slide is still running.
    Animator::setTimeScale(animated() ? 1 : 0);
    m_stack->push(std::make_unique<RecordingScreen>(QStringLiteral("B"), &m_log), true);
    m_stack->push(std::make_unique<RecordingScreen>(QStringLiteral("C"), &m_log), true);
    settle();
    EXPECT_EQ(m_log,
        QStringList({ "B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear",
            "C:load", "B:willDisappear", "C:willAppear", "B:didDisappear", "C:didAppear" }));
    EXPECT_TRUE(m_stack->topScreen()->isVisible());
    // The top screen sits directly under the bar, at y = NavigationBar::kHeight.
    EXPECT_EQ(m_stack->topScreen()->pos(), QPoint(0, NavigationBar::kHeight));
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, NavigationStackTest, ::testing::Bool());

TEST(NavigationStack, HiddenStackPassesNoAppearanceUntilShown)
{
    Animator::setTimeScale(0);
    QStringList log;
    Window window;
    auto* stack = new NavigationStack(std::make_unique<RecordingScreen>(QStringLiteral("A"), &log));
    stack->push(std::make_unique<RecordingScreen>(QStringLiteral("B"), &log), false);
    // Screens load as they are built and pushed, but get no appearance calls while the stack is
    // not shown.
    EXPECT_EQ(log, QStringList({ "A:load", "B:load" }));
    window.setRootScreen(stack);
    window.show();
    // On show, only the top screen appears; A below it gets nothing.
    EXPECT_EQ(log, QStringList({ "A:load", "B:load", "B:willAppear", "B:didAppear" }));
    Animator::setTimeScale(1);
}

TEST(NavigationStack, BackItemOnSecondAndLaterScreensUnlessTheyHaveTheirOwn)
{
    Animator::setTimeScale(0);
    Window window;
    auto* stack = new NavigationStack(std::make_unique<Screen>());
    window.setRootScreen(stack);
    window.show();
    EXPECT_EQ(stack->currentBackItem(), nullptr) << "the root has nothing to go back to";

    stack->push(std::make_unique<Screen>(), false);
    ASSERT_NE(stack->currentBackItem(), nullptr);
    // The back item is placed as the bar's left item.
    EXPECT_EQ(stack->navigationBar()->leftItem(), stack->currentBackItem());

    auto* own = new Screen;
    own->setLeftBarItem(new QPushButton(QStringLiteral("取消")));
    stack->push(std::unique_ptr<Screen>(own), false);
    // A screen's own left item takes the place of the back item.
    EXPECT_EQ(stack->currentBackItem(), nullptr);
    EXPECT_EQ(stack->navigationBar()->leftItem(), own->leftBarItem());

    stack->push(std::make_unique<NoBackScreen>(), false);
    EXPECT_EQ(stack->navigationBar()->leftItem(), nullptr);

    // A screen that drops its own item gets the back item again.
    stack->pop(false);
    // Back on the screen with its own item; clearing that item brings the back item back.
    own->setLeftBarItem(nullptr);
    EXPECT_NE(stack->currentBackItem(), nullptr);
    Animator::setTimeScale(1);
}

TEST(NavigationStack, BackItemComesFromTheFactoryAndPops)
{
    Animator::setTimeScale(0);
    Window window;
    auto* stack = new NavigationStack(std::make_unique<Screen>());
    QString previousTitle;
    // The factory gets the screen below and a callback that pops; its widget becomes the back
    // item.
    stack->setBackItemFactory([&](Screen* previous, std::function<void()> goBack) -> QWidget* {
        previousTitle = previous->title();
        auto* button = new QPushButton(QStringLiteral("styled back"));
        QObject::connect(button, &QPushButton::clicked, button, goBack);
        return button;
    });
    stack->rootScreen()->setTitle(QStringLiteral("首页"));
    window.setRootScreen(stack);
    window.show();
    stack->push(std::make_unique<Screen>(), false);
    auto* button = qobject_cast<QPushButton*>(stack->currentBackItem());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "styled back");
    EXPECT_EQ(previousTitle, "首页");
    // Clicking the factory's button runs goBack and pops to the root.
    button->click();
    (void)QTest::qWaitFor([&] { return stack->count() == 1 && !stack->isTransitioning(); }, 1000);
    EXPECT_EQ(stack->count(), 1);
    Animator::setTimeScale(1);
}

TEST(NavigationStack, BarShowsTheTopScreensTitleAndHidesForScreensThatAskIt)
{
    Animator::setTimeScale(0);
    Window window;
    auto first = std::make_unique<Screen>();
    Screen* root = first.get();
    root->setTitle(QStringLiteral("新鲜事"));
    auto* stack = new NavigationStack(std::move(first));
    window.setRootScreen(stack);
    window.show();
    EXPECT_EQ(stack->navigationBar()->title(), "新鲜事");
    // Content is 320 wide; below a 44-point bar the root gets 416 of the 460 height.
    EXPECT_EQ(root->geometry(), QRect(0, 44, 320, 416));

    root->setTitle(QStringLiteral("广场"));
    // A title change on the top screen updates the bar at once.
    EXPECT_EQ(stack->navigationBar()->title(), "广场");

    auto* bare = new Screen;
    bare->setHidesNavigationBar(true);
    stack->push(std::unique_ptr<Screen>(bare), false);
    EXPECT_FALSE(stack->navigationBar()->isVisible());
    // With the bar hidden the screen takes the full 460 height from y 0.
    EXPECT_EQ(bare->geometry(), QRect(0, 0, 320, 460));
    stack->pop(false);
    EXPECT_TRUE(stack->navigationBar()->isVisible());
    Animator::setTimeScale(1);
}

TEST(NavigationStack, SetScreensReplacesAndKeepsScreensThatOptedOut)
{
    Animator::setTimeScale(0);
    QStringList log;
    Window window;
    auto* stack = new NavigationStack(std::make_unique<RecordingScreen>(QStringLiteral("A"), &log));
    window.setRootScreen(stack);
    window.show();
    auto kept = std::make_unique<RecordingScreen>(QStringLiteral("K"), &log);
    kept->setDeletesWhenRemoved(false);
    QPointer<Screen> a = stack->rootScreen();
    // The list is given raw pointers; the replaced root A is deleted, while K appears as the new
    // top.
    stack->setScreens({ kept.get() });
    QCoreApplication::processEvents();
    (void)QTest::qWaitFor([&] { return a.isNull(); }, 1000);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(stack->topScreen(), kept.get());
    EXPECT_TRUE(kept->isAppeared());

    stack->setScreens({ new RecordingScreen(QStringLiteral("B"), &log) });
    QCoreApplication::processEvents();
    EXPECT_FALSE(kept->isAppeared());
    // The test's unique_ptr still owns K and deletes it at the end of the test.
    EXPECT_EQ(kept->parent(), nullptr) << "handed back, not deleted";
    EXPECT_EQ(kept->navigationStack(), nullptr);
    Animator::setTimeScale(1);
}

// A stack made with a screen owns it; one made showing a kept screen hands it back.
TEST(NavigationStack, AStackOwnsTheRootItIsHandedAndHandsBackAKeptOne)
{
    auto handed = std::make_unique<Screen>();
    const QPointer<Screen> owned(handed.get());
    auto stack = std::make_unique<NavigationStack>(std::move(handed));
    EXPECT_EQ(stack->rootScreen(), owned.data());
    stack.reset();
    EXPECT_TRUE(owned.isNull());

    auto kept = std::make_unique<Screen>();
    kept->setDeletesWhenRemoved(false);
    // showingKept builds a stack over a screen it does not own.
    stack = NavigationStack::showingKept(kept.get());
    EXPECT_EQ(stack->rootScreen(), kept.get());
    EXPECT_EQ(kept->navigationStack(), stack.get());
    // Destroying the stack detaches the kept screen instead of deleting it.
    stack.reset();
    EXPECT_EQ(kept->parent(), nullptr) << "handed back, not deleted";
    EXPECT_EQ(kept->navigationStack(), nullptr);
}

TEST(NavigationStack, ScreensAreNotLeaked)
{
    Animator::setTimeScale(0);
    const int before = Screen::liveCount();
    {
        Window window;
        auto* stack = new NavigationStack(std::make_unique<Screen>());
        window.setRootScreen(stack);
        window.show();
        // Five animated pushes, then a wait for the last slide to finish before popping.
        for (int i = 0; i < 5; ++i)
            stack->push(std::make_unique<Screen>(), true);
        (void)QTest::qWaitFor([&] { return !stack->isTransitioning(); }, 1000);
        stack->popToRoot(true);
        (void)QTest::qWaitFor([&] { return Screen::liveCount() == before + 2; }, 1000);
        EXPECT_EQ(Screen::liveCount(), before + 2) << "the stack and its root";
    }
    // Destroying the window takes the stack and its root with it.
    EXPECT_EQ(Screen::liveCount(), before);
    Animator::setTimeScale(1);
}

// What a screen hands over is the stack's from then on; with no stack to take it, it goes.
TEST(NavigationStack, AScreenPushesOntoItsOwnStackOrDropsWhatItWasHanded)
{
    Animator::setTimeScale(0);
    Window window;
    auto* stack = new NavigationStack(std::make_unique<Screen>());
    window.setRootScreen(stack);
    window.show();
    auto owned = std::make_unique<Screen>();
    const QPointer<Screen> pushed(owned.get());
    // pushOnStack on a screen in a stack pushes onto that stack and returns true.
    EXPECT_TRUE(stack->rootScreen()->pushOnStack(std::move(owned), false));
    EXPECT_EQ(stack->topScreen(), pushed.data());

    Screen loose;
    auto handed = std::make_unique<Screen>();
    const QPointer<Screen> dropped(handed.get());
    // A screen in no stack returns false and deletes what it was handed.
    EXPECT_FALSE(loose.pushOnStack(std::move(handed)));
    EXPECT_TRUE(dropped.isNull());
    Animator::setTimeScale(1);
}

} // namespace
