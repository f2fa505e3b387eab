/*
 * Tests XmppLiveness, which takes two callbacks: one for an ask that goes unanswered and one for
 * an idle link. The first three tests drive only its bookkeeping. At most one ask is out at a
 * time, and a wanted ask is remembered and reported as due by answered(). Only the matching ping
 * id answers a ping. An ack ask can be forgotten, and stop clears everything. The last test waits
 * on the event loop for both callbacks to fire.
 */
#include "platform/xmpp/XmppLiveness.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// These count how often each callback ran.
struct Calls
{
    int silent = 0;
    int idle = 0;
};

} // namespace

// One ask out at a time: an ask wanted meanwhile is due once the answer comes.
TEST(XmppLivenessTest, OneAskAtATimeAndAnotherOnceItIsAnsweredWhenOneWasWanted)
{
    Calls calls;
    XmppLiveness liveness([&calls] { ++calls.silent; }, [&calls] { ++calls.idle; });
    EXPECT_FALSE(liveness.awaitsAck());
    ASSERT_TRUE(liveness.mayAsk());
    liveness.askedForAck(0);
    EXPECT_TRUE(liveness.awaitsAck());
    // answered() reports whether another ask became due meanwhile, and it clears the awaited ack.
    EXPECT_FALSE(liveness.answered()) << "nothing more was wanted";
    EXPECT_FALSE(liveness.awaitsAck());

    ASSERT_TRUE(liveness.mayAsk());
    liveness.askedForAck(0);
    // The refused asks are recorded as one due ask, however many times mayAsk is called.
    EXPECT_FALSE(liveness.mayAsk());
    EXPECT_FALSE(liveness.mayAsk());
    EXPECT_TRUE(liveness.answered()) << "one more ask is due";
    EXPECT_TRUE(liveness.mayAsk());
    EXPECT_EQ(calls.silent, 0);
}

TEST(XmppLivenessTest, OnlyTheAnswerToThePingOutConfirmsWhatWentBeforeIt)
{
    Calls calls;
    XmppLiveness liveness([&calls] { ++calls.silent; }, [&calls] { ++calls.idle; });
    ASSERT_TRUE(liveness.mayAsk());
    liveness.askedByPing(QStringLiteral("p1"), 3, 0);
    EXPECT_FALSE(liveness.awaitsAck()) << "an ack answers no ping";
    EXPECT_EQ(liveness.pingAnswered(QStringLiteral("p2")), std::nullopt);
    EXPECT_EQ(liveness.pingAnswered(QString()), std::nullopt);
    // Only the matching id returns the value given when the ping was sent, and only once.
    EXPECT_EQ(liveness.pingAnswered(QStringLiteral("p1")), std::optional<qsizetype>(3));
    EXPECT_FALSE(liveness.answered());
    EXPECT_EQ(liveness.pingAnswered(QStringLiteral("p1")), std::nullopt) << "answered already";
}

// The server refused stream management while an ack was awaited: that ask is forgotten
// (a ping asks instead); a ping out is not.
TEST(XmppLivenessTest, AnAckThatWillNotComeIsForgottenAndAStoppedLivenessAwaitsNothing)
{
    Calls calls;
    XmppLiveness liveness([&calls] { ++calls.silent; }, [&calls] { ++calls.idle; });
    EXPECT_FALSE(liveness.forgetAckAsk());
    liveness.askedForAck(0);
    EXPECT_FALSE(liveness.mayAsk());
    EXPECT_TRUE(liveness.forgetAckAsk());
    EXPECT_TRUE(liveness.mayAsk());
    liveness.askedByPing(QStringLiteral("p"), 0, 0);
    // A ping out is not an ack, so there is nothing to forget and it stays out.
    EXPECT_FALSE(liveness.forgetAckAsk());
    EXPECT_FALSE(liveness.mayAsk());
    EXPECT_TRUE(liveness.answered()) << "the ask wanted while the ack was out is still due";

    liveness.askedForAck(0);
    EXPECT_FALSE(liveness.mayAsk());
    liveness.stop();
    EXPECT_FALSE(liveness.awaitsAck());
    EXPECT_TRUE(liveness.mayAsk());
    // stop drops the ack out and the wanted ask, so nothing is due.
    EXPECT_FALSE(liveness.answered()) << "nothing is due after a stop";
}

TEST(XmppLivenessTest, AnUnansweredAskAndAnIdleLinkAreTold)
{
    Calls calls;
    XmppLiveness liveness([&calls] { ++calls.silent; }, [&calls] { ++calls.idle; });
    liveness.askedForAck(1);
    // qWaitFor runs the event loop so the timer behind the callback can fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.silent == 1; }, 5000));
    liveness.heard(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.idle == 1; }, 5000));
    liveness.heard(0); // never
    EXPECT_EQ(calls.idle, 1);
}
