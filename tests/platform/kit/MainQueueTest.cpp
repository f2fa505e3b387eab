/*
 * Tests the order in which MainQueue runs posted calls and what happens to a call whose context
 * object is gone. post queues a call for the current run of the queue, and postNextTurn one that
 * must wait until the calls posted alongside it have run. Each test waits on the event loop with
 * QTest::qWaitFor.
 */
#include "platform/kit/MainQueue.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainQueue, ACallForTheNextTurnRunsAfterTheCallsQueuedWithItAndWhatTheyDo)
{
    QObject context;
    QStringList order;
    MainQueue::postNextTurn(&context, [&] { order << QStringLiteral("next turn"); });
    // Queued after it by the same handler, as a reply's handler queues its next step.
    MainQueue::post(&context, [&] { order << QStringLiteral("next step"); });
    MainQueue::post(&context, [&] { order << QStringLiteral("another step"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }));
    // The next-turn call was posted first but runs last, after both plain posts.
    EXPECT_EQ(order, QStringList({ "next step", "another step", "next turn" }));
}

TEST(MainQueue, ACallForTheNextTurnGoesWithItsContext)
{
    bool ran = false;
    bool otherRan = false;
    QObject other;
    auto context = std::make_unique<QObject>();
    MainQueue::postNextTurn(context.get(), [&] { ran = true; });
    // Gone between the two turns.
    MainQueue::post(&other, [&] { context.reset(); });
    MainQueue::postNextTurn(&other, [&] { otherRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherRan; }));
    // The call tied to the destroyed context is dropped, while the next-turn call on the living
    // context still runs.
    EXPECT_FALSE(ran);
}

} // namespace
