/*
 * Exercises the process-wide broadcast registry. Observers register a handler under a name
 * together with a QObject observer, and each post delivers a QVariant to that name's handlers in
 * registration order before it returns. Entries go away by token, by observer and name, by
 * observer alone, or when the observer is destroyed. Each test's observers die at its end, which
 * leaves the shared registry empty for the next test. Typed Broadcast handles share the registry
 * with plain observers, and MainQueue is checked for deferring calls to the event loop.
 */
#include "platform/kit/Broadcasts.h"

#include "platform/kit/Broadcast.h"
#include "platform/kit/MainQueue.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("QXFriendsRelationChangeNotification");

using BroadcastsTest = ::testing::Test;

TEST_F(BroadcastsTest, DeliversTheObjectToObserversOfThatNameInOrder)
{
    QObject first;
    QObject second;
    QStringList got;
    Broadcasts::observe(kName, &first, [&](const QVariant& v) { got << "first:" + v.toString(); });
    // A handler under another name must stay silent when kName is posted.
    Broadcasts::observe(QStringLiteral("other"), &first, [&](const QVariant&) { got << "other"; });
    Broadcasts::observe(
        kName, &second, [&](const QVariant& v) { got << "second:" + v.toString(); });
    Broadcasts::post(kName, QStringLiteral("42"));
    EXPECT_EQ(got, QStringList({ "first:42", "second:42" }));
}

TEST_F(BroadcastsTest, ObserverThatDiesIsRemovedOnItsOwn)
{
    int calls = 0;
    auto observer = std::make_unique<QObject>();
    Broadcasts::observe(kName, observer.get(), [&](const QVariant&) { ++calls; });
    // The count of 1 relies on no earlier test leaving a live observer of this name.
    EXPECT_EQ(Broadcasts::observerCount(kName), 1);
    observer.reset();
    // The count drops as soon as the observer is destroyed, not at the next post.
    EXPECT_EQ(Broadcasts::observerCount(kName), 0);
    Broadcasts::post(kName);
    EXPECT_EQ(calls, 0);
}

TEST_F(BroadcastsTest, RemovalByObserverNameOrToken)
{
    QObject observer;
    int a = 0;
    int b = 0;
    const Broadcasts::Token tokenA
        = Broadcasts::observe(kName, &observer, [&](const QVariant&) { ++a; });
    Broadcasts::observe(QStringLiteral("b"), &observer, [&](const QVariant&) { ++b; });

    Broadcasts::remove(tokenA);
    Broadcasts::post(kName);
    Broadcasts::post(QStringLiteral("b"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    Broadcasts::observe(kName, &observer, [&](const QVariant&) { ++a; });
    // Removes only this observer's entry under "b"; its new kName entry stays, so a becomes 1
    // while b stays 1.
    Broadcasts::remove(&observer, QStringLiteral("b"));
    Broadcasts::post(kName);
    Broadcasts::post(QStringLiteral("b"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // With no name given, every entry of this observer goes.
    Broadcasts::remove(&observer);
    Broadcasts::post(kName);
    EXPECT_EQ(a, 1);
}

TEST_F(BroadcastsTest, HandlerMayRemoveOrKillLaterObserversDuringDelivery)
{
    auto later = std::make_unique<QObject>();
    QObject first;
    int laterCalls = 0;
    Broadcasts::observe(kName, &first, [&](const QVariant&) { later.reset(); });
    Broadcasts::observe(kName, later.get(), [&](const QVariant&) { ++laterCalls; });
    // first's handler destroys later in the middle of delivery; later's handler is then skipped
    // rather than called for a dead observer.
    Broadcasts::post(kName);
    EXPECT_EQ(laterCalls, 0);

    // Registering during delivery takes effect from the next post.
    int added = 0;
    Broadcasts::observe(QStringLiteral("grow"), &first, [&](const QVariant&) {
        Broadcasts::observe(QStringLiteral("grow"), &first, [&](const QVariant&) { ++added; });
    });
    Broadcasts::post(QStringLiteral("grow"));
    EXPECT_EQ(added, 0);
}

// A typed handle and a plain observer of the same name see the same broadcast; an id
// still reads as its decimal text, and an id posted as text reaches a typed observer.
TEST_F(BroadcastsTest, TypedHandleFixesNameAndPayload)
{
    static constexpr Broadcast<qint64> kRelation { "QXFriendsRelationChangeNotification" };
    static constexpr Broadcast<void> kTick { "tick" };
    QObject observer;
    QList<qint64> typed;
    QStringList plain;
    int ticks = 0;
    int any = 0;
    kRelation.observe(&observer, [&](qint64 id) { typed << id; });
    kRelation.observeAny(&observer, [&] { ++any; });
    Broadcasts::observe(kName, &observer, [&](const QVariant& v) { plain << v.toString(); });
    kTick.observe(&observer, [&] { ++ticks; });

    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the exact match below
    // shows the id is not carried through a double.
    kRelation.post(9007199254740993LL);
    // A text payload posted through the plain API reaches the typed handler as 7.
    Broadcasts::post(kName, QStringLiteral("7"));
    kTick.post();

    EXPECT_EQ(typed, QList<qint64>({ 9007199254740993LL, 7 }));
    EXPECT_EQ(plain, QStringList({ "9007199254740993", "7" }));
    // observeAny fires for both posts on the name, whatever the payload.
    EXPECT_EQ(any, 2);
    EXPECT_EQ(ticks, 1);
    // Three entries share the name: typed, any and the plain one. Removing by observer through the
    // handle drops all three, while tick keeps its own.
    EXPECT_EQ(kRelation.observerCount(), 3);
    kRelation.remove(&observer);
    EXPECT_EQ(kRelation.observerCount(), 0);
    EXPECT_EQ(kTick.observerCount(), 1);
}

TEST(MainQueue, RunsAfterTheCurrentEventAndDropsCallsForADeadContext)
{
    auto alive = std::make_unique<QObject>();
    auto dying = std::make_unique<QObject>();
    QStringList ran;
    MainQueue::post(alive.get(), [&] { ran << "alive"; });
    MainQueue::post(dying.get(), [&] { ran << "dying"; });
    // A null context is accepted and its call still runs.
    MainQueue::post(nullptr, [&] { ran << "app"; });
    EXPECT_TRUE(ran.isEmpty()) << "queued, not called in place";
    dying.reset();
    // Running the loop delivers the two remaining calls in post order; the dying context's call is
    // not run because its context died first.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({ "alive", "app" }));
}

} // namespace
