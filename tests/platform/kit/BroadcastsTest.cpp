#include "platform/kit/Broadcasts.h"

#include "platform/kit/MainQueue.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("QXFriendsRelationChangeNotification");

class BroadcastsTest : public ::testing::Test
{
protected:
    void TearDown() override { Broadcasts::resetForTests(); }
};

TEST_F(BroadcastsTest, DeliversTheObjectToObserversOfThatNameInOrder)
{
    QObject first;
    QObject second;
    QStringList got;
    Broadcasts::observe(kName, &first, [&](const QVariant& v) { got << "first:" + v.toString(); });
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
    EXPECT_EQ(Broadcasts::observerCount(kName), 1);
    observer.reset();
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
    Broadcasts::remove(&observer, QStringLiteral("b"));
    Broadcasts::post(kName);
    Broadcasts::post(QStringLiteral("b"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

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

TEST(MainQueue, RunsAfterTheCurrentEventAndDropsCallsForADeadContext)
{
    auto alive = std::make_unique<QObject>();
    auto dying = std::make_unique<QObject>();
    QStringList ran;
    MainQueue::post(alive.get(), [&] { ran << "alive"; });
    MainQueue::post(dying.get(), [&] { ran << "dying"; });
    MainQueue::post(nullptr, [&] { ran << "app"; });
    EXPECT_TRUE(ran.isEmpty()) << "queued, not called in place";
    dying.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({ "alive", "app" }));
}

} // namespace
