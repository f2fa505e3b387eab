/*
 * Tests the replaceable clock and Timer. A FakeClock takes effect when constructed, so Clock::now
 * stands still until advance or setNow moves it. The system clock is back once the FakeClock is
 * destroyed. While it is in place, an advance runs every Timer callback whose due time it reaches,
 * in due-time order, with the clock set to each due time. Without a fake clock, timers run on the
 * Qt event loop.
 */
#include "platform/kit/Clock.h"

#include "platform/kit/FakeClock.h"
#include "platform/kit/Timer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Clock, FakeClockStandsStillUntilAdvancedAndRestoresTheSystemClock)
{
    const QDateTime start(QDate(2012, 5, 1), QTime(8, 30), Qt::UTC);
    {
        FakeClock fake(start);
        EXPECT_EQ(Clock::now(), start);
        fake.advance(1500);
        EXPECT_EQ(Clock::nowMs(), start.toMSecsSinceEpoch() + 1500);
        fake.setNow(start.addDays(-1));
        EXPECT_EQ(Clock::now(), start.addDays(-1));
    }
    // Being within a second of the real clock shows that the system clock is back after the fake
    // one is destroyed.
    EXPECT_LT(std::llabs(Clock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 1000);
}

TEST(Clock, FakeClockFiresDueTimersInTimeOrderAtTheirDueTime)
{
    FakeClock fake;
    const qint64 t0 = Clock::nowMs();
    QObject context;
    QStringList fired;
    Timer::singleShot(
        500, &context, [&] { fired << QStringLiteral("500@%1").arg(Clock::nowMs() - t0); });
    Timer::singleShot(
        200, &context, [&] { fired << QStringLiteral("200@%1").arg(Clock::nowMs() - t0); });
    Timer* repeating = Timer::repeating(
        300, &context, [&] { fired << QStringLiteral("every300@%1").arg(Clock::nowMs() - t0); });

    fake.advance(199);
    EXPECT_TRUE(fired.isEmpty());
    // From 199 to 1000 ms: the 200 and 500 ms shots fire, and the repeating timer fires at 300,
    // 600 and 900, each seeing the clock at its own due time.
    fake.advance(801);
    EXPECT_EQ(fired,
        QStringList({ "200@200", "every300@300", "500@500", "every300@600", "every300@900" }));
    EXPECT_EQ(Clock::nowMs() - t0, 1000);

    fired.clear();
    repeating->stop();
    fake.advance(1000);
    EXPECT_TRUE(fired.isEmpty());
    // Once the repeating timer is stopped nothing is pending, because both single shots have
    // already fired.
    EXPECT_EQ(fake.pendingTimers(), 0);
}

TEST(Clock, TimerDiesWithItsContextAndCanBeCancelled)
{
    FakeClock fake;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    Timer::singleShot(100, context.get(), [&] { ++calls; });
    Timer* cancelled = Timer::singleShot(100, context.get(), [&] { ++calls; });
    cancelled->stop();
    // The stopped timer no longer counts. The other is dropped when its context dies, so calls
    // stays 0.
    EXPECT_EQ(fake.pendingTimers(), 1);
    context.reset();
    fake.advance(1000);
    EXPECT_EQ(calls, 0);

    // A zero delay waits for advance(0), like a queued call waits for the loop.
    QObject other;
    Timer::singleShot(0, &other, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    fake.advance(0);
    EXPECT_EQ(calls, 1);
}

TEST(Clock, TimerCallbackMayDestroyItsOwnContext)
{
    FakeClock fake;
    auto context = std::make_unique<QObject>();
    bool ran = false;
    Timer::singleShot(10, context.get(), [&] {
        context.reset();
        ran = true;
    });
    fake.advance(10);
    EXPECT_TRUE(ran);
    // The callback may destroy its own context while it runs.
    EXPECT_EQ(context, nullptr);
}

TEST(Clock, TimerOnTheSystemClockRunsOnTheEventLoop)
{
    QObject context;
    int calls = 0;
    Timer timer(&context);
    timer.setCallback([&] { ++calls; });
    timer.start(5);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, 2000)) << "repeats until stopped";
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    // A stopped timer reports -1 remaining.
    EXPECT_EQ(timer.remainingMs(), -1);

    bool once = false;
    Timer::singleShot(5, &context, [&] { once = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return once; }, 2000));
}

TEST(Clock, ATimerOnTheEventLoopKeepsItsWaitWhenTheDeviceClockJumps)
{
    QObject context;
    Timer timer(&context);
    timer.setSingleShot(true);
    timer.start(60'000);
    // The device's clock set two days ahead: the wait still runs in real time.
    FakeClock ahead(QDateTime::currentDateTimeUtc().addDays(2));
    // The remaining wait still lies between 50 and 60 seconds, neither shortened nor stretched by
    // the two-day jump.
    EXPECT_GT(timer.remainingMs(), 50'000);
    EXPECT_LE(timer.remainingMs(), 60'000);
}

} // namespace
