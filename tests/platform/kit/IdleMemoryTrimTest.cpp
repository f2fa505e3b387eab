/*
 * Tests IdleMemoryTrim under a fake clock. After a quiet period with no screen change, it runs the
 * registered releases and then a trim callback. The fixture shows a window whose root is a
 * NavigationStack. The quiet time restarts on each push or pop and, after a first trim, on each
 * redraw. A further trim needs some change since the last one. The trim also ends idle threads of
 * the global thread pool but leaves running work alone.
 */
#include "platform/kit/IdleMemoryTrim.h"

#include "platform/kit/FakeClock.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

class IdleMemoryTrimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<Window>();
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window->setRootScreen(m_stack);
        m_window->show();
        // Lets the first screen appear before any test starts counting.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Turned off before the window goes, since its state is global and would outlive the test.
        IdleMemoryTrim::disable();
        m_window.reset();
    }

    void enable()
    {
        IdleMemoryTrim::enable(kQuietMs, [this] { ++m_trims; });
    }

    void pushAndPop()
    {
        m_stack->push(std::make_unique<Screen>(), false);
        QCoreApplication::processEvents();
        QPointer<Screen> top = m_stack->topScreen();
        m_stack->pop(false);
        QCoreApplication::processEvents();
        // Flushes deferred deletions, so a screen freed with deleteLater is really destroyed
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(top.isNull()) << "the popped screen is gone";
    }

    static constexpr int kQuietMs = 2000;
    // Declared first, so the fake clock is in place before SetUp builds the window and is
    // destroyed after it.
    FakeClock m_clock;
    std::unique_ptr<Window> m_window;
    NavigationStack* m_stack = nullptr;
    int m_trims = 0;
};

TEST_F(IdleMemoryTrimTest, TrimsOnceTheFirstScreenHasBeenQuietForTheWholeDelay)
{
    enable();
    EXPECT_TRUE(IdleMemoryTrim::isEnabled());
    m_clock.advance(kQuietMs - 1);
    EXPECT_EQ(m_trims, 0);
    m_clock.advance(1);
    // The trim fires at exactly 2000 ms, not at 1999.
    EXPECT_EQ(m_trims, 1);
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 1) << "nothing changed: no second trim";
}

TEST_F(IdleMemoryTrimTest, EveryScreenChangeStartsTheQuietTimeOver)
{
    enable();
    m_clock.advance(kQuietMs);
    ASSERT_EQ(m_trims, 1);

    m_clock.advance(kQuietMs / 2);
    pushAndPop();
    // The pop at 3000 ms restarts the count, so the next trim comes at 5000 ms.
    m_clock.advance(kQuietMs - 1);
    EXPECT_EQ(m_trims, 1) << "the pop started the quiet time over";
    m_clock.advance(1);
    EXPECT_EQ(m_trims, 2);

    // A screen that appears and stays counts as a change too.
    m_stack->push(std::make_unique<Screen>(), false);
    QCoreApplication::processEvents();
    m_clock.advance(kQuietMs);
    EXPECT_EQ(m_trims, 3);
}

TEST_F(IdleMemoryTrimTest, ReleasesRunBeforeTheTrimWhileTheirOwnerLives)
{
    QStringList calls;
    auto owner = std::make_unique<QObject>();
    IdleMemoryTrim::addRelease(owner.get(), [&calls] { calls << QStringLiteral("release"); });
    IdleMemoryTrim::enable(kQuietMs, [&calls] { calls << QStringLiteral("trim"); });
    m_clock.advance(kQuietMs);
    // The release runs before the trim.
    EXPECT_EQ(calls, (QStringList { "release", "trim" }));

    owner.reset();
    pushAndPop();
    m_clock.advance(kQuietMs);
    // With its owner destroyed, the release is no longer called.
    EXPECT_EQ(calls, (QStringList { "release", "trim", "trim" })) << "its owner is gone";
}

TEST_F(IdleMemoryTrimTest, DrawingAfterATrimIsTrimmedOnceTheDrawingStops)
{
    enable();
    m_clock.advance(kQuietMs / 2);
    (void)m_window->grab();
    m_clock.advance(kQuietMs / 2);
    // A grab at 1000 ms, before the first trim, leaves that trim at 2000 ms.
    ASSERT_EQ(m_trims, 1) << "before the first trim, drawing does not move it";

    // A grab of the window draws every view again: memory comes back without any
    // screen changing.
    (void)m_window->grab();
    m_clock.advance(kQuietMs / 2);
    (void)m_window->grab();
    // Grabs at 2000 and 3000 ms restart the count, so the next trim comes at 5000 ms.
    m_clock.advance(kQuietMs - 1);
    EXPECT_EQ(m_trims, 1) << "the quiet time counts from the last drawing";
    m_clock.advance(1);
    EXPECT_EQ(m_trims, 2);
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 2) << "nothing drawn since: no third trim";
}

TEST_F(IdleMemoryTrimTest, OffUntilEnabledAndAfterDisable)
{
    EXPECT_FALSE(IdleMemoryTrim::isEnabled());
    pushAndPop();
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 0);

    enable();
    IdleMemoryTrim::disable();
    EXPECT_FALSE(IdleMemoryTrim::isEnabled());
    pushAndPop();
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 0);
}

// The pool thread that runs `work`, once the work has begun.
QPointer<QThread> runOnIdleTrimPool(std::function<void()> work)
{
    QMutex mutex;
    QPointer<QThread> worker;
    QSemaphore begun;
    // The task touches mutex, worker and begun only before it releases the semaphore, so this
    // function can return while work() still runs.
    QThreadPool::globalInstance()->start([&, work = std::move(work)] {
        {
            QMutexLocker lock(&mutex);
            worker = QThread::currentThread();
        }
        begun.release();
        work();
    });
    // Blocks until the pool thread has recorded itself.
    begun.acquire();
    QMutexLocker lock(&mutex);
    return worker;
}

TEST_F(IdleMemoryTrimTest, TheTrimEndsPooledThreadsThatHaveNothingToDo)
{
    IdleMemoryTrim::enable(kQuietMs);
    const QPointer<QThread> worker = runOnIdleTrimPool([] {});
    ASSERT_FALSE(worker.isNull());
    // The pool thread must be idle before the trim, so that the trim may end it.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 5000));
    m_clock.advance(kQuietMs);
    EXPECT_TRUE(worker.isNull()) << "the idle pool thread ended with the trim";

    // The pool starts a thread for the next work as before.
    bool ran = false;
    QThreadPool::globalInstance()->start([&ran] { ran = true; });
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_TRUE(ran);
}

TEST_F(IdleMemoryTrimTest, TheTrimLeavesThePoolAloneWhileWorkRuns)
{
    IdleMemoryTrim::enable(kQuietMs);
    QSemaphore finish;
    const QPointer<QThread> worker = runOnIdleTrimPool([&finish] { finish.acquire(); });
    m_clock.advance(kQuietMs);
    // The worker is still waiting on finish, and the trim has returned with its thread alive.
    EXPECT_FALSE(worker.isNull()) << "the trim neither waited for nor ended running work";
    finish.release();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
}

} // namespace
