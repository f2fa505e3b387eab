/*
 * Checks the shared AppLifecycle: which state changes emit signals, the order of termination and
 * exit in quit, and how background tasks expire on a FakeClock. SetUp resets the singleton, so no
 * state carries from one test to the next.
 */
#include "platform/kit/AppLifecycle.h"

#include "platform/kit/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class AppLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { AppLifecycle::resetForTests(); }
};

TEST_F(AppLifecycleTest, EachChangeOfStateIsDeliveredOnce)
{
    AppLifecycle& app = AppLifecycle::shared();
    QSignalSpy active(&app, &AppLifecycle::didBecomeActive);
    QSignalSpy resign(&app, &AppLifecycle::willResignActive);
    QSignalSpy terminate(&app, &AppLifecycle::willTerminate);
    app.resignActive(); // not active yet
    app.becomeActive();
    app.becomeActive();
    app.resignActive();
    app.resignActive();
    app.becomeActive();
    app.terminate();
    app.becomeActive(); // nothing after termination
    // Traced: the first resign is ignored, then become (1), the repeat is ignored, resign (1), the
    // repeat is ignored, become (2), terminate (1), and nothing counts after it.
    EXPECT_EQ(active.count(), 2);
    EXPECT_EQ(resign.count(), 1);
    EXPECT_EQ(terminate.count(), 1);
}

TEST_F(AppLifecycleTest, QuitTerminatesThenExitsWithTheStatus)
{
    AppLifecycle& app = AppLifecycle::shared();
    QStringList events;
    QObject::connect(&app, &AppLifecycle::willTerminate, [&] { events << "willTerminate"; });
    // Records the exit status as an event, so the test can check it comes after willTerminate.
    app.setExitHandlerForTests(
        [&](int status) { events << QStringLiteral("exit %1").arg(status); });
    app.becomeActive();
    app.quit(0);
    EXPECT_EQ(events, QStringList({ "willTerminate", "exit 0" }));
    EXPECT_FALSE(app.isActive());
}

TEST_F(AppLifecycleTest, BackgroundTaskExpiresAfterItsTimeUnlessEnded)
{
    FakeClock clock;
    AppLifecycle& app = AppLifecycle::shared();
    app.setBackgroundTimeLimitMs(10'000);
    int expired = 0;
    const AppLifecycle::TaskId ended = app.beginBackgroundTask([&] { ++expired; });
    const AppLifecycle::TaskId running = app.beginBackgroundTask([&] { ++expired; });
    EXPECT_NE(ended, AppLifecycle::kInvalidTask);
    EXPECT_NE(ended, running);
    app.endBackgroundTask(ended);
    app.endBackgroundTask(ended); // twice is harmless
    // With a 10,000 ms limit nothing expires at 9,999 ms. The next millisecond fires only the
    // running task's handler, since the ended one was already removed.
    clock.advance(9'999);
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(app.isBackgroundTaskRunning(running));
    clock.advance(1);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(app.isBackgroundTaskRunning(running)) << "ended after its expiry handler";
    EXPECT_EQ(app.backgroundTaskCount(), 0);
}

} // namespace
