/*
 * Tests ModalPresenter, which places each presented Screen in a NavigationStack over a Window's
 * content and takes it down again. LoggingScreen records appearance calls in a shared list so
 * their order across the base screen and the modals can be compared. The fixture sets the
 * animation time scale to 0 and creates the presenter once per window. Queued and deferred work is
 * drained through settle() before the results are checked.
 */
#include "platform/kit/ModalPresenter.h"

#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records every appearance call as "name:hook".
class LoggingScreen final : public Screen
{
public:
    LoggingScreen(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    { }

protected:
    void viewWillAppear(bool) override { m_log->append(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ":didDisappear"); }

private:
    QString m_name;
    QStringList* m_log;
};

// Runs posted events and deferred deletes three times, so deletions that queue further deletions
// also finish.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ModalPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time scale 0 makes animations end at once; TearDown restores 1 after the window is gone.
        Animator::setTimeScale(0);
        m_window = std::make_unique<Window>();
        m_base = new LoggingScreen(QStringLiteral("base"), &m_log);
        m_window->addScreen(m_base);
        m_window->show();
        m_presenter = ModalPresenter::forWindow(m_window.get());
        // Cleared after the base screen is shown, so logs start from the first presentation.
        m_log.clear();
    }

    void TearDown() override
    {
        m_window.reset();
        settle();
        Animator::setTimeScale(1);
    }

    QStringList m_log;
    std::unique_ptr<Window> m_window;
    Screen* m_base = nullptr;
    ModalPresenter* m_presenter = nullptr;
};

TEST_F(ModalPresenterTest, OnePresenterPerWindow)
{
    EXPECT_EQ(ModalPresenter::forWindow(m_window.get()), m_presenter);
    EXPECT_EQ(ModalPresenter::forWidget(m_base), m_presenter);
    // A null window has no presenter.
    EXPECT_EQ(ModalPresenter::forWindow(nullptr), nullptr);
}

TEST_F(ModalPresenterTest, PresentingOverAWidgetWithoutAWindowDropsTheScreen)
{
    QWidget loose;
    auto handed = std::make_unique<Screen>();
    const QPointer<Screen> dropped(handed.get());
    // Over a widget with no Window nothing can present, so the screen it was handed is deleted.
    EXPECT_EQ(ModalPresenter::presentOver(&loose, std::move(handed)), nullptr);
    EXPECT_TRUE(dropped.isNull());

    auto shown = std::make_unique<Screen>();
    const QPointer<Screen> presented(shown.get());
    NavigationStack* stack
        = ModalPresenter::presentOver(m_base, std::move(shown), { .animated = false });
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->rootScreen(), presented.data());
}

TEST_F(ModalPresenterTest, PresentCoversTheBaseAndDismissBringsItBack)
{
    // Counts live screens so the test can check that dismissing deletes the modal.
    const int live = Screen::liveCount();
    bool presented = false;
    auto* modal = new LoggingScreen(QStringLiteral("modal"), &m_log);
    // The completion runs once the slide ends; after settle it must have run even though the
    // presentation is animated.
    NavigationStack* stack = m_presenter->present(std::unique_ptr<Screen>(modal),
        { .animated = true, .completion = [&] { presented = true; } });
    settle();
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(presented);
    EXPECT_EQ(stack->rootScreen(), modal);
    EXPECT_EQ(stack->geometry(), Window::contentRect());
    EXPECT_EQ(m_presenter->topStack(), stack);
    EXPECT_TRUE(m_base->isHidden());
    // The base gets its will-call before the modal's and its did-call before the modal's did-call.
    EXPECT_EQ(m_log,
        (QStringList {
            "base:willDisappear", "modal:willAppear", "base:didDisappear", "modal:didAppear" }));

    m_log.clear();
    EXPECT_TRUE(ModalPresenter::dismissModal(modal));
    settle();
    EXPECT_EQ(m_log,
        (QStringList {
            "base:willAppear", "modal:willDisappear", "modal:didDisappear", "base:didAppear" }));
    EXPECT_FALSE(m_base->isHidden());
    EXPECT_TRUE(m_presenter->isEmpty());
    EXPECT_EQ(Screen::liveCount(), live);
}

TEST_F(ModalPresenterTest, ModalSlidesUpFromTheBottomEdge)
{
    Animator::setTimeScale(1);
    NavigationStack* stack = m_presenter->present(std::make_unique<Screen>());
    EXPECT_GT(stack->y(), Window::contentRect().top());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->y() == Window::contentRect().top(); }, 2000));
    // Waits up to two seconds for the slide up to reach the content top, then for the dismissal to
    // empty the presenter.
    m_presenter->dismissTop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_presenter->isEmpty(); }, 2000));
}

TEST_F(ModalPresenterTest, DismissingALowerModalTakesTheOnesAboveIt)
{
    auto* first = new LoggingScreen(QStringLiteral("first"), &m_log);
    auto* second = new LoggingScreen(QStringLiteral("second"), &m_log);
    m_presenter->present(std::unique_ptr<Screen>(first), { .animated = false });
    NavigationStack* top
        = m_presenter->present(std::unique_ptr<Screen>(second), { .animated = false });
    settle();
    // Each present makes its own stack, with the later one on top.
    EXPECT_EQ(m_presenter->stacks().size(), 2);
    EXPECT_EQ(m_presenter->stackHolding(second), top);
    // A covered modal's stack is hidden.
    EXPECT_TRUE(first->navigationStack()->isHidden()); // covered by the second

    m_log.clear();
    // Dismissing the lower modal also takes the one above it, and the base appears again without
    // the first modal reappearing in between.
    EXPECT_TRUE(m_presenter->dismiss(first, { .animated = false }));
    settle();
    EXPECT_TRUE(m_presenter->isEmpty());
    EXPECT_TRUE(m_log.contains(QStringLiteral("base:didAppear")));
    EXPECT_FALSE(m_log.contains(QStringLiteral("first:willAppear"))); // never shown again
    // The base screen is in no modal stack, so there is nothing to dismiss.
    EXPECT_FALSE(m_presenter->dismiss(m_base));
}

TEST_F(ModalPresenterTest, ModalsStayBelowOverlaysAndKeepScreensThatOptedOut)
{
    auto* overlay = new QWidget;
    m_window->pushOverlay(overlay);
    auto* kept = new Screen;
    kept->setDeletesWhenRemoved(false);
    NavigationStack* stack
        = m_presenter->present(std::unique_ptr<Screen>(kept), { .animated = false });
    const QObjectList children = m_window->children();
    // Qt draws later children over earlier ones, so the stack coming before the overlay keeps it
    // below the overlay.
    EXPECT_LT(children.indexOf(stack), children.indexOf(overlay));

    m_presenter->dismissAll();
    settle();
    QPointer<Screen> survivor(kept);
    ASSERT_FALSE(survivor.isNull());
    // A screen whose deletesWhenRemoved is false outlives dismissAll with no parent, so the test
    // deletes it itself.
    EXPECT_EQ(kept->parentWidget(), nullptr);
    delete kept;
}

} // namespace
