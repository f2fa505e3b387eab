#include "platform/xmpp/XmppStreamManagement.h"

#include "platform/xmpp/XmlElement.h"

#include <gtest/gtest.h>

namespace {

QStringList idsOf(const std::vector<XmppStreamManagement::Sent>& sent)
{
    QStringList ids;
    for (const auto& s : sent)
        ids << s.id;
    return ids;
}

// Counting, with a presence and three messages sent ("p", "m1".."m3").
XmppStreamManagement countingWithFour()
{
    XmppStreamManagement sm;
    sm.startCounting();
    sm.sent("<presence/>", QString(), false);
    for (const char* id : { "m1", "m2", "m3" })
        sm.sent(QByteArray("<message id='") + id + "'/>", QLatin1String(id), true);
    return sm;
}

// Counting with the server counting too, and `count` stanzas received: their marks.
std::vector<quint64> enabledAndReceived(XmppStreamManagement& sm, int count)
{
    sm.startCounting();
    sm.serverEnabled(QStringLiteral("session"));
    std::vector<quint64> marks;
    for (int i = 0; i < count; ++i) {
        marks.push_back(sm.received());
        sm.reported();
    }
    return marks;
}

} // namespace

TEST(XmppStreamManagementTest, AnAckDropsWhatItCoversAndACountBeyondWhatWasSentIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<quint32> acks;
        std::vector<bool> accepted;
        qsizetype left;
    };
    const Case cases[] = {
        { "nothing yet", { 0 }, { true }, 4 },
        { "two", { 2 }, { true }, 2 },
        { "all", { 4 }, { true }, 0 },
        { "step by step", { 1, 3, 4 }, { true, true, true }, 0 },
        { "one more than sent", { 5 }, { false }, 4 },
        { "the largest count", { 0xFFFFFFFFu }, { false }, 4 },
        // Going back looks like almost 2^32 new ones: more than sent, so refused.
        { "backwards", { 3, 2 }, { true, false }, 1 },
        { "the same again", { 2, 2 }, { true, true }, 2 },
    };
    for (const Case& c : cases) {
        XmppStreamManagement sm = countingWithFour();
        for (std::size_t i = 0; i < c.acks.size(); ++i)
            EXPECT_EQ(sm.acknowledge(c.acks[i]), c.accepted[i]) << c.name << " ack " << i;
        EXPECT_EQ(sm.pending(), c.left) << c.name;
    }
}

TEST(XmppStreamManagementTest, AResumedSessionSendsTheUnacknowledgedTailInOrder)
{
    XmppStreamManagement sm = countingWithFour();
    ASSERT_TRUE(sm.acknowledge(2)); // the presence and m1
    const std::vector<QByteArray> again = sm.unconfirmed();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], "<message id='m2'/>");
    EXPECT_EQ(again[1], "<message id='m3'/>");
    EXPECT_EQ(sm.pending(), 2); // still kept until the server counts them
}

TEST(XmppStreamManagementTest, ANewSessionSendsAgainOnlyMessagesNeitherConfirmedNorRefused)
{
    XmppStreamManagement sm = countingWithFour();
    sm.received();
    sm.serverEnabled(QStringLiteral("session"));
    EXPECT_EQ(sm.handled(), 0u) << "counted from <enabled/> on";
    sm.received();
    sm.reported();
    EXPECT_EQ(sm.handled(), 1u);
    ASSERT_TRUE(sm.acknowledge(2));
    sm.refuse(QStringLiteral("m3"));
    EXPECT_EQ(idsOf(sm.takeForNewSession()), QStringList { "m2" });
    EXPECT_EQ(sm.pending(), 0);
    EXPECT_FALSE(sm.isCounting());
    EXPECT_TRUE(sm.resumeId().isEmpty());
    EXPECT_EQ(sm.handled(), 0u);
}

TEST(XmppStreamManagementTest, WithoutCountingOnlyMessagesAreKeptAndAPingConfirmsThoseBeforeIt)
{
    XmppStreamManagement sm;
    sm.sent("<presence/>", QString(), false);
    sm.sent("<message id='a'/>", QStringLiteral("a"), true);
    sm.sent("<message id='state'/>", QStringLiteral("state"), false);
    sm.sent("<message id='b'/>", QStringLiteral("b"), true);
    sm.received();
    EXPECT_EQ(sm.handled(), 0u); // nothing is counted
    EXPECT_EQ(sm.pending(), 2);
    sm.confirmFirst(1);
    EXPECT_EQ(sm.pending(), 1);
    sm.confirmFirst(-3);
    sm.confirmFirst(0);
    EXPECT_EQ(sm.pending(), 1);
    sm.confirmFirst(10);
    EXPECT_EQ(sm.pending(), 0);
}

TEST(XmppStreamManagementTest, ARefusedEnableKeepsOnlyTheMessagesWorthSendingAgain)
{
    XmppStreamManagement sm = countingWithFour();
    sm.serverEnabled(QStringLiteral("x"));
    sm.stopCounting();
    EXPECT_FALSE(sm.isCounting());
    EXPECT_TRUE(sm.resumeId().isEmpty());
    EXPECT_EQ(sm.pending(), 3);
    EXPECT_EQ(idsOf(sm.takeForNewSession()), (QStringList { "m1", "m2", "m3" }));
}

TEST(XmppStreamManagementTest, ACountIsADecimalOfAtMost32Bits)
{
    using Fault = XmppStreamManagement::Count::Fault;
    struct Case
    {
        const char* h; // nullptr: no attribute
        Fault fault;
        quint32 value;
    };
    const Case cases[] = {
        { nullptr, Fault::Missing, 0 },
        { "", Fault::NotANumber, 0 },
        { "many", Fault::NotANumber, 0 },
        { "-1", Fault::NotANumber, 0 },
        { "0x10", Fault::NotANumber, 0 },
        { "4294967296", Fault::NotANumber, 0 },
        { "99999999999999999999999", Fault::NotANumber, 0 },
        { "0", Fault::None, 0 },
        { " 7 ", Fault::None, 7 },
        { "4294967295", Fault::None, 4294967295u },
    };
    for (const Case& c : cases) {
        XmlElement a(QStringLiteral("a"), QStringLiteral("urn:xmpp:sm:3"));
        if (c.h)
            a.setAttribute(QStringLiteral("h"), QString::fromLatin1(c.h));
        const XmppStreamManagement::Count count = XmppStreamManagement::readCount(a);
        EXPECT_EQ(count.fault, c.fault) << (c.h ? c.h : "(none)");
        EXPECT_EQ(count.value, c.value) << (c.h ? c.h : "(none)");
    }
}

// Five stanzas arrive; those the app has not handled hold the count at the first of them
// (the count is of stanzas handled in order), and the ack goes out when it moves.
TEST(XmppStreamManagementTest, TheCountAcknowledgedStopsAtTheFirstStanzaNotHandled)
{
    struct Case
    {
        const char* name;
        std::vector<int> held; // 1..5
        std::vector<int> released;
        quint32 handled;
    };
    const Case cases[] = {
        { "all handled", {}, {}, 5 },
        { "the first held", { 1 }, {}, 0 },
        { "the third held", { 3 }, {}, 2 },
        { "the last held", { 5 }, {}, 4 },
        { "two held", { 2, 4 }, {}, 1 },
        { "two held, the later released", { 2, 4 }, { 4 }, 1 },
        { "two held, the earlier released", { 2, 4 }, { 2 }, 3 },
        { "two held, both released", { 2, 4 }, { 4, 2 }, 5 },
        { "one released twice", { 3 }, { 3, 3 }, 5 },
    };
    for (const Case& c : cases) {
        XmppStreamManagement sm;
        const std::vector<quint64> marks = enabledAndReceived(sm, 5);
        for (int n : c.held)
            EXPECT_EQ(sm.hold(marks[n - 1]), marks[n - 1]) << c.name;
        const quint32 before = sm.handled();
        EXPECT_EQ(sm.takeAckToSend(), std::optional<quint32>(before)) << c.name;
        for (int n : c.released)
            sm.release(marks[n - 1]);
        EXPECT_EQ(sm.handled(), c.handled) << c.name;
        EXPECT_EQ(sm.takeAckToSend(),
            c.handled == before ? std::nullopt : std::optional<quint32>(c.handled))
            << c.name;
    }
}

TEST(XmppStreamManagementTest,
    NothingIsHeldUnlessTheServerCountsAndAMarkOfAnEarlierCountHoldsNothing)
{
    XmppStreamManagement plain;
    EXPECT_EQ(plain.hold(plain.received()), 0u) << "without stream management";
    EXPECT_EQ(plain.handled(), 0u);

    XmppStreamManagement sm;
    sm.startCounting();
    const quint64 beforeEnabled = sm.received();
    sm.serverEnabled(QStringLiteral("session"));
    EXPECT_EQ(sm.hold(beforeEnabled), 0u) << "the server never counted it";
    EXPECT_EQ(sm.hold(0), 0u);
    EXPECT_EQ(sm.hold(beforeEnabled + 1), 0u) << "not arrived yet";

    const quint64 held = sm.hold(sm.received());
    ASSERT_NE(held, 0u);
    EXPECT_EQ(sm.handled(), 0u);
    // A new session forgets the hold; its marks never meet the old one.
    (void)sm.takeForNewSession();
    sm.startCounting();
    sm.serverEnabled(QStringLiteral("next"));
    const quint64 next = sm.received();
    sm.reported();
    EXPECT_GT(next, held);
    EXPECT_EQ(sm.hold(held), 0u);
    sm.release(held);
    EXPECT_EQ(sm.handled(), 1u);
    EXPECT_EQ(sm.hold(next), next);
    EXPECT_EQ(sm.handled(), 0u);
}

// The first stanza is held; while the second is reported, the store recovers (the
// first is released) and fails again (the second is held). The ack sent at the release
// covers the first only, and the next never counts back.
TEST(XmppStreamManagementTest, AStanzaStillBeingReportedIsNeverAcknowledgedAndTheCountNeverGoesBack)
{
    XmppStreamManagement sm;
    sm.startCounting();
    sm.serverEnabled(QStringLiteral("session"));
    const quint64 one = sm.received();
    ASSERT_EQ(sm.hold(one), one);
    sm.reported();
    EXPECT_EQ(sm.takeAckToSend(), std::optional<quint32>(0u));

    const quint64 two = sm.received();
    EXPECT_EQ(sm.handled(), 0u) << "the second is still being reported";
    sm.release(one);
    EXPECT_EQ(sm.handled(), 1u) << "the second is still being reported";
    EXPECT_EQ(sm.takeAckToSend(), std::optional<quint32>(1u));
    ASSERT_EQ(sm.hold(two), two);
    sm.reported();
    EXPECT_EQ(sm.handled(), 1u);
    EXPECT_EQ(sm.takeAckToSend(), std::nullopt) << "the count stays where it was";

    sm.release(two);
    EXPECT_EQ(sm.takeAckToSend(), std::optional<quint32>(2u));
}

// A resume tells the server the count handled in order; it sends again what came after,
// held or not, and the count goes on from there.
TEST(XmppStreamManagementTest, AResumeTellsTheCountHandledAndWhatWasHeldComesAgain)
{
    XmppStreamManagement sm;
    const std::vector<quint64> marks = enabledAndReceived(sm, 4);
    ASSERT_NE(sm.hold(marks[1]), 0u);
    EXPECT_EQ(sm.countForResume(), 1u);
    EXPECT_EQ(sm.takeAckToSend(), std::nullopt) << "the server has it from <resume/>";
    sm.release(marks[1]); // the old copy, kept at last: not what the server resends
    EXPECT_EQ(sm.handled(), 1u);
    sm.setServerCounts();
    for (int i = 0; i < 3; ++i) {
        sm.received(); // the second, third and fourth again
        sm.reported();
    }
    EXPECT_EQ(sm.handled(), 4u);
    EXPECT_EQ(sm.takeAckToSend(), std::optional<quint32>(4u));
}

// What the server confirmed or refused is told once, by id: only messages worth sending
// again, never a presence, a chat state or an id-less receipt.
TEST(XmppStreamManagementTest, ConfirmedAndRefusedMessagesAreToldOnceByTheirIds)
{
    XmppStreamManagement sm = countingWithFour();
    sm.sent("<message id='state'/>", QStringLiteral("state"), false);
    sm.sent("<message><received/></message>", QString(), true);
    EXPECT_TRUE(sm.takeSettled().isEmpty());
    ASSERT_TRUE(sm.acknowledge(2));
    EXPECT_EQ(sm.takeSettled(), QStringList { "m1" });
    EXPECT_TRUE(sm.takeSettled().isEmpty());
    sm.refuse(QStringLiteral("m3"));
    sm.refuse(QStringLiteral("m3"));
    sm.refuse(QStringLiteral("unknown"));
    EXPECT_EQ(sm.takeSettled(), QStringList { "m3" });
    ASSERT_TRUE(sm.acknowledge(6));
    EXPECT_EQ(sm.takeSettled(), QStringList { "m2" });

    XmppStreamManagement plain;
    plain.sent("<message id='a'/>", QStringLiteral("a"), true);
    plain.sent("<message id='b'/>", QStringLiteral("b"), true);
    plain.confirmFirst(1);
    EXPECT_EQ(plain.takeSettled(), QStringList { "a" });
    EXPECT_TRUE(plain.keeps(QStringLiteral("b")));
    EXPECT_FALSE(plain.keeps(QStringLiteral("a")));
    EXPECT_FALSE(plain.keeps(QString()));
}

// A message goes again in its late form (stamped with when it was first sent), on a
// resumed session and on a new one alike.
TEST(XmppStreamManagementTest, WhatGoesAgainGoesInItsLateForm)
{
    XmppStreamManagement sm;
    sm.startCounting();
    sm.sent("<presence/>", QString(), false);
    sm.sent("<message id='m'/>", QStringLiteral("m"), true, "<message id='m'><delay/></message>");
    EXPECT_EQ(sm.unconfirmed(),
        (std::vector<QByteArray> { "<presence/>", "<message id='m'><delay/></message>" }));
    const auto again = sm.takeForNewSession();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].again(), "<message id='m'><delay/></message>");
}
