/*
 * Runs end-to-end chat scenarios against the fixture's freshly started local server, with each
 * account driven by a TestChatClient that records every message, error, disconnect and timing its
 * stream reports. Each test connects clients, sends stanzas through XmppStream, then calls waitFor
 * on those recorded vectors, so the Qt event loop runs inside the wait while signal handlers fill
 * in the state the assertions read. The cases cover receipts and chat states, offline storage with
 * delay stamps, holding and acknowledging stanzas, reconnection after a kick, authentication and
 * TLS failures, a certificate authority read ahead of time, a clean close and malformed acks.
 */
#include "ProsodyFixture.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <utility>

namespace {

using Kind = XmppStreamError::Kind;

// Empty subclass so these cases get their own gtest suite name while reusing the fixture's
// per-test server and helpers.
class ProsodyChatTest : public ProsodyFixture
{
};

} // namespace

TEST_F(ProsodyChatTest, TwoClientsChatWithReceiptsAndChatStates)
{
    // Both accounts were registered in the fixture's SetUp with chatPassword of these same
    // strings, and makeClient hashes the same way, so the logins match.
    auto alice = makeClient("1001", "secret1");
    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(alice->connectAndWait());
    ASSERT_TRUE(bob->connectAndWait());
    EXPECT_TRUE(alice->stream().isSecure());
    // The resource part comes from TestChatClient's constructor, which gives every client the same
    // fixed resource.
    EXPECT_EQ(alice->stream().boundJid().toString(), "1001@localhost/iPhoneClient");

    // Text one way, with a receipt asked for; the body and id carry markup and quotes.
    const QString body = QString::fromUtf8("<b>bold?</b> & \"quoted\" 'text' 你好 😀");
    XmppMessage first;
    first.type = QStringLiteral("chat");
    first.to = bob->fullJid();
    first.from = alice->fullJid();
    // The id needs escaping inside an XML attribute, and the equality check on the returned id
    // shows that sendMessage keeps an id the caller supplies.
    first.id = QStringLiteral("id-with-\"quotes\"-and-'apostrophes'&<>");
    first.body = body;
    first.chatState = XmppChatState::Active;
    first.receiptRequested = true;
    // sendMessage returns the id the stanza went out with, and the waits below match on that id.
    ASSERT_EQ(alice->stream().sendMessage(first), first.id);
    // waitFor returns at once if the message is already recorded; otherwise it pumps the event
    // loop up to its default timeout.
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, first.id); }));
    // Index 0 is valid because the wait above proved at least one match exists.
    const XmppMessage got
        = bob->messagesWhere([&](const XmppMessage& m) { return m.id == first.id; })[0];
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.from, "1001@localhost/iPhoneClient");
    EXPECT_TRUE(got.isChat());
    EXPECT_EQ(got.chatState, XmppChatState::Active);
    EXPECT_TRUE(got.receiptRequested);
    // A live delivery carries no delay element, so the stamp stays invalid; the offline test below
    // checks the opposite.
    EXPECT_FALSE(got.delayStamp.isValid());

    // Bob answers the receipt; Alice sees which message it names.
    XmppMessage receipt;
    // The receipt sets only the target, the receipt flag and the id it acknowledges: no type, no
    // body, no id of its own.
    receipt.to = got.from;
    receipt.isReceipt = true;
    receipt.receiptFor = got.id;
    // The assertion requires an id back even though receipt.id was left unset.
    ASSERT_FALSE(bob->stream().sendMessage(receipt).isEmpty());
    ASSERT_TRUE(alice->waitFor([&] {
        return !alice->messagesWhere([&](const XmppMessage& m) { return m.isReceipt; }).empty();
    }));
    // Taking the first receipt is enough because only one receipt has been sent to this client so
    // far.
    const auto receipts = alice->messagesWhere([](const XmppMessage& m) { return m.isReceipt; });
    EXPECT_EQ(receipts[0].receiptFor, first.id);
    EXPECT_EQ(receipts[0].from, "1002@localhost/iPhoneClient");

    // Text the other way.
    const QString back = bob->sendChat(alice->fullJid(), QStringLiteral("and back"));
    // sendChat fills in the sender, the active state and a receipt request, and returns the id
    // used.
    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, back); }));

    // Every chat state, in order, without bodies.
    const XmppChatState states[] = { XmppChatState::Composing, XmppChatState::Paused,
        XmppChatState::Inactive, XmppChatState::Gone, XmppChatState::Active };
    // Collects the returned ids so the receiver's list can be filtered down to exactly these five
    // updates.
    QStringList ids;
    for (XmppChatState state : states) {
        XmppMessage update;
        update.type = QStringLiteral("chat");
        update.to = bob->fullJid();
        update.chatState = state;
        // No body is set, so each stanza carries only the chat state.
        ids.append(alice->stream().sendMessage(update));
    }
    // Waiting only for the last id relies on in-order delivery between the two sessions; the
    // comparison below then confirms that all five arrived, in order.
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, ids.last()); }));
    std::vector<XmppChatState> seen;
    for (const XmppMessage& message : bob->messages) {
        if (ids.contains(message.id)) {
            // No update had a body, so hasBody must stay false after the round trip.
            EXPECT_FALSE(message.hasBody());
            seen.push_back(message.chatState);
        }
    }
    // Comparing whole vectors fails on a missing, duplicated or reordered state.
    EXPECT_EQ(seen, std::vector<XmppChatState>(std::begin(states), std::end(states)));

    // A legacy delay stamp passes through the server untouched and is read.
    XmppMessage old;
    old.to = alice->fullJid();
    old.id = QStringLiteral("legacy-1");
    old.type = QStringLiteral("chat");
    old.body = QStringLiteral("old");
    // The message is turned into an element so a delay child can be appended by hand before
    // sending.
    XmlElement legacy = old.toElement();
    legacy.appendChild(XmlElement(QStringLiteral("x"), QStringLiteral("jabber:x:delay")))
        .setAttribute(QStringLiteral("stamp"), QStringLiteral("20240101T12:00:00"));
    // Sent with the raw send rather than sendMessage, so the hand-built child goes out exactly as
    // built.
    ASSERT_TRUE(bob->stream().send(legacy));
    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, QStringLiteral("legacy-1")); }));
    // The expected value pins down both the parsing of the legacy stamp format and its reading as
    // UTC.
    EXPECT_EQ(alice->messagesWhere([](const XmppMessage& m) { return m.id == u"legacy-1"; })[0]
                  .delayStamp,
        QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
}

TEST_F(ProsodyChatTest, MessageSentWhileThePeerIsOfflineArrivesWithItsDelayStamp)
{
    auto alice = makeClient("1001", "secret1");
    ASSERT_TRUE(alice->connectAndWait());
    // Recorded before sending, so the server's stamp can be compared against it with a small
    // tolerance below.
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    // The target is a full JID of an account with no session, so the server has to store the
    // message.
    const QString id = alice->sendChat(
        QStringLiteral("1002@localhost/iPhoneClient"), QStringLiteral("while you were away"));
    ASSERT_FALSE(id.isEmpty());
    // The server has stored it before the peer logs in.
    ASSERT_TRUE(alice->waitFor([&] {
        // Polls the server's data directory for the account's offline list; logging in the second
        // account only after the file exists ensures delivery comes from storage, not live.
        return QFile::exists(
            server.directory() + QStringLiteral("/data/localhost/offline/1002.list"));
    }));

    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(bob->connectAndWait());
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, id); }));
    const XmppMessage message
        = bob->messagesWhere([&](const XmppMessage& m) { return m.id == id; })[0];
    EXPECT_EQ(message.body, "while you were away");
    ASSERT_TRUE(message.delayStamp.isValid());
    // The stamp must come back as UTC; read as local time, the seconds comparison would be off by
    // the zone offset.
    EXPECT_EQ(message.delayStamp.timeSpec(), Qt::UTC);
    // The server stamps whole seconds.
    EXPECT_LE(qAbs(message.delayStamp.secsTo(sentAt)), 3);
}

// A listener that could not keep the first message holds it; while the second is
// reported, the store recovers (the first is released) and fails again (the second is
// held). The count acknowledged never covers the second and never goes back (the
// server ends a session whose count goes back), and once all is released it covers all.
TEST_F(ProsodyChatTest, AStanzaHeldWhileAnEarlierIsReleasedIsNeverCountedOutAgain)
{
    auto alice = makeClient("1001", "secret1");
    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(alice->connectAndWait());
    ASSERT_TRUE(bob->connectAndWait());
    // Zero means nothing is held: the waits below test against it, and std::exchange resets it to
    // zero when a handle is released.
    quint64 heldOne = 0;
    quint64 heldTwo = 0;
    XmppStream& stream = alice->stream();
    QObject::connect(
        &stream, &XmppStream::messageReceived, &stream, [&](const XmppMessage& message) {
            if (message.body == u"one") {
                // Called inside the messageReceived handler, where the stanza being reported is
                // the current one.
                heldOne = stream.holdCurrentStanza();
            } else if (message.body == u"two") {
                // The first stanza is released while the second is being reported, which is the
                // interleaving described above; its handle is zeroed in the same step.
                stream.releaseStanza(std::exchange(heldOne, 0));
                heldTwo = stream.holdCurrentStanza();
            }
        });
    const QString to = QStringLiteral("1001@localhost/iPhoneClient");
    ASSERT_FALSE(bob->sendChat(to, QStringLiteral("one")).isEmpty());
    // Each wait makes sure the handler ran for that body before the next one is sent, so the hold
    // and release order is fixed.
    ASSERT_TRUE(alice->waitFor([&] { return heldOne != 0; }));
    ASSERT_FALSE(bob->sendChat(to, QStringLiteral("two")).isEmpty());
    ASSERT_TRUE(alice->waitFor([&] { return heldTwo != 0; }));
    // After this release nothing is held, so the client's count may now cover every stanza.
    stream.releaseStanza(std::exchange(heldTwo, 0));

    // The same session hears what comes next, and its count reaches the server's.
    ASSERT_FALSE(bob->sendChat(to, QStringLiteral("three")).isEmpty());
    EXPECT_TRUE(alice->waitFor([&] {
        return !alice->messagesWhere([](const XmppMessage& m) { return m.body == u"three"; })
                    .empty();
    }));
    // No disconnect shows the server did not end the session over a count going back.
    EXPECT_TRUE(alice->disconnects.empty());
    EXPECT_TRUE(alice->waitFor([&] {
        // Asks the server's admin shell for this session's unacked count, repeating until it
        // reports zero, which means the client's acks finally covered every stanza.
        return server
            .shell(QStringLiteral(">return \"unacked \" .. prosody.full_sessions[\"%1\"]"
                                  ".outgoing_stanza_queue:count_unacked()")
                       .arg(to))
            .contains(u"unacked 0");
    }));
}

TEST_F(ProsodyChatTest, KickedClientComesBackOnScheduleWithoutLosingOrDuplicatingMessages)
{
    auto alice = makeClient("1001", "secret1");
    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(alice->connectAndWait());
    ASSERT_TRUE(bob->connectAndWait());

    QStringList sent;
    for (int i = 0; i < 3; ++i)
        sent.append(bob->sendChat(alice->fullJid(), QStringLiteral("before %1").arg(i)));
    // Waiting for the last of the three relies on in-order delivery, as above.
    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, sent.last()); }));
    // The server forgets what it delivered once Alice acknowledges it; a word from
    // her that reached Bob went after that ack.
    const QString word = alice->sendChat(bob->fullJid(), QStringLiteral("got them"));
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, word); }));

    // The server ends the session with this condition and text, and the client must report both
    // unchanged in its disconnect record.
    ASSERT_TRUE(server.kick(alice->fullJid(), QStringLiteral("policy-violation"),
        QStringLiteral("kicked by the test")));
    ASSERT_TRUE(alice->waitFor([&] { return !alice->disconnects.empty(); }));
    EXPECT_EQ(alice->disconnects[0].kind, Kind::StreamError);
    EXPECT_EQ(alice->disconnects[0].condition, "policy-violation");
    EXPECT_EQ(alice->disconnects[0].text, "kicked by the test");
    // A stream error from a kick is not final: the reconnector schedules a retry at its first
    // delay, unlike the authentication and TLS failures tested below.
    EXPECT_TRUE(alice->reconnect().isScheduled());
    EXPECT_EQ(alice->reconnect().scheduledDelayMs(), XmppReconnect::kFirstDelayMs);

    // Sent while Alice is away: the server keeps them for her.
    QStringList whileAway;
    for (int i = 0; i < 3; ++i)
        whileAway.append(bob->sendChat(alice->fullJid(), QStringLiteral("away %1").arg(i)));

    // A second ready time means the reconnect completed; the 10-second bound leaves room for the
    // scheduled delay.
    ASSERT_TRUE(alice->waitFor([&] { return alice->readyTimesMs.size() == 2; }, 10000));
    // Exactly one attempt means the first retry succeeded.
    ASSERT_EQ(alice->attemptTimesMs.size(), 1u);
    // Both times come from the same client clock, from the disconnect record to the attempting
    // signal; the bounds allow for timer and event-loop lag.
    const qint64 delay = alice->attemptTimesMs[0] - alice->disconnectTimesMs[0];
    EXPECT_GE(delay, 1900);
    EXPECT_LE(delay, 3500);

    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, whileAway.last()); }));
    const QString after = bob->sendChat(alice->fullJid(), QStringLiteral("after"));
    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, after); }));
    // A duplicate of any of them would come before a message sent after them all.
    const QString last = bob->sendChat(alice->fullJid(), QStringLiteral("last"));
    ASSERT_TRUE(alice->waitFor([&] { return hasId(alice->messages, last); }));

    // The expected order is the exact send order: three before, three while away, then after and
    // last, 8 ids in all; receipts and bodiless stanzas drop out through the hasBody filter.
    QStringList expected = sent + whileAway;
    expected.append(after);
    expected.append(last);
    QStringList received;
    for (const XmppMessage& message : alice->messages) {
        if (message.hasBody())
            received.append(message.id);
    }
    // Exact equality catches both a lost message and a duplicate delivered again after the
    // reconnect.
    EXPECT_EQ(received, expected);
    for (const XmppMessage& message : alice->messages) {
        // Only the messages stored while the client was away carry a delay stamp; the one sent
        // after it came back is delivered live.
        if (whileAway.contains(message.id)) {
            EXPECT_TRUE(message.delayStamp.isValid()) << message.id.toStdString();
        }
        if (message.id == after) {
            EXPECT_FALSE(message.delayStamp.isValid());
        }
    }
    // And the way back works too.
    const QString reply = alice->sendChat(bob->fullJid(), QStringLiteral("I'm back"));
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, reply); }));
}

TEST_F(ProsodyChatTest, RefusedPasswordIsFinal)
{
    // A wrong password hashes to a different chat password, so the server refuses the login.
    auto mallory = makeClient("1001", "wrong password");
    EXPECT_FALSE(mallory->connectAndWait());
    ASSERT_EQ(mallory->disconnects.size(), 1u);
    EXPECT_EQ(mallory->disconnects[0].kind, Kind::AuthenticationFailed);
    EXPECT_EQ(mallory->disconnects[0].condition, "not-authorized");
    // An authentication failure leaves no retry scheduled and the stream disconnected, unlike the
    // kick above.
    EXPECT_FALSE(mallory->reconnect().isScheduled());
    EXPECT_EQ(mallory->stream().state(), XmppStream::State::Disconnected);
}

TEST_F(ProsodyChatTest, CertificateMustChainToATrustedRootAndNameTheServer)
{
    // Each case changes one setting on an otherwise working client; every case must fail TLS with
    // a message and no retry.
    struct Case
    {
        const char* name;
        std::function<void(XmppStreamSettings&)> change;
    };
    const Case cases[] = {
        { "no trust in the test CA", [](XmppStreamSettings& s) { s.caFile.clear(); } },
        { "another name expected",
            [](XmppStreamSettings& s) { s.tlsPeerName = QStringLiteral("chat.example.org"); } },
    };
    // A fresh client per case, so each starts from the default settings.
    for (const Case& c : cases) {
        auto client = makeClient("1001", "secret1");
        client->changeSettings(c.change);
        EXPECT_FALSE(client->connectAndWait()) << c.name;
        ASSERT_EQ(client->disconnects.size(), 1u) << c.name;
        EXPECT_EQ(client->disconnects[0].kind, Kind::TlsFailed) << c.name;
        EXPECT_FALSE(client->disconnects[0].text.isEmpty()) << c.name;
        EXPECT_FALSE(client->reconnect().isScheduled()) << c.name;
        // No ready time shows that authentication never happened over the rejected connection.
        EXPECT_TRUE(client->readyTimesMs.empty()) << c.name;
    }
}

TEST_F(ProsodyChatTest, FirstConnectionUsesTheAuthoritiesReadAheadOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A copy in a temporary directory can be deleted without touching the server's own CA file.
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(QFile::copy(server.caFile(), ca));
    // Starts reading the CA file on the global thread pool; waitForDone makes sure that read has
    // finished before the file is removed.
    XmppStream::loadTlsInBackground(ca);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ASSERT_TRUE(QFile::remove(ca));

    // The file is gone: the first connection verifies the server with what was read.
    auto first = makeClient("1001", "secret1");
    first->changeSettings([&](XmppStreamSettings& s) { s.caFile = ca; });
    EXPECT_TRUE(first->connectAndWait());
    EXPECT_TRUE(first->disconnects.empty());

    // Only once: the next one reads the file again, and finds none.
    auto second = makeClient("1002", "secret2");
    second->changeSettings([&](XmppStreamSettings& s) { s.caFile = ca; });
    // Checked on connectToServer's own return, not after a wait, so the failure must show when the
    // connection starts.
    EXPECT_FALSE(second->stream().connectToServer());
}

TEST_F(ProsodyChatTest, CleanCloseDeliversEverythingQueuedFirst)
{
    auto alice = makeClient("1001", "secret1");
    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(alice->connectAndWait());
    ASSERT_TRUE(bob->connectAndWait());
    QStringList settled;
    // Collects the ids the stream reports as settled, so the test can check that the close waited
    // for the server to confirm them.
    QObject::connect(&alice->stream(), &XmppStream::messagesSettled, alice.get(),
        [&](const QStringList& ids) { settled += ids; });
    QStringList sent;
    // 50 bodies of about 2000 characters each, roughly 100,000 characters, so plenty is still in
    // flight when the close is requested.
    for (int i = 0; i < 50; ++i)
        sent.append(alice->sendChat(
            bob->fullJid(), QStringLiteral("last words %1 ").arg(i) + QString(2000, u'x')));
    // The state goes to Closing rather than straight to Disconnected while the queued data drains.
    alice->stream().disconnectFromServer();
    EXPECT_EQ(alice->stream().state(), XmppStream::State::Closing);
    ASSERT_TRUE(alice->waitFor([&] { return !alice->disconnects.empty(); }));
    // Kind::None marks a requested close: no error recorded and no retry scheduled.
    EXPECT_EQ(alice->disconnects[0].kind, Kind::None);
    EXPECT_TRUE(alice->errors.empty());
    EXPECT_FALSE(alice->reconnect().isScheduled());
    // The server confirmed them before its close: none goes again at the next start.
    EXPECT_EQ(settled, sent);
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, sent.last()); }));
    EXPECT_EQ(bob->messagesWhere([](const XmppMessage& m) { return m.hasBody(); }).size(), 50u);
    // The server saw a proper close, not a dropped connection.
    EXPECT_TRUE(bob->waitFor(
        [&] { return server.shell(QStringLiteral("c2s:count()")).contains(u"Total: 1 clients"); }));
    // Log lines after this would show whether the server saw the connection end without the
    // closing handshake.
    const QString log = server.logText(-1);
    EXPECT_FALSE(log.contains(u"Failed to receive a stream close response"));
    EXPECT_FALSE(log.contains(u"unexpected eof"));
}

// What the server says it handled must be a count of what was sent: an ack without one,
// with something else, or with more ends the stream, saying which it was.
TEST_F(ProsodyChatTest, AnAckThatCountsNothingOrTooMuchEndsTheStreamSayingWhich)
{
    struct Case
    {
        const char* attributes; // Lua table entries of the <a/>
        const char* text;
    };
    // Each failure gets its own text so the test shows which check fired; a negative count and one
    // past the 32-bit unsigned range both count as no number, and 99 is far more than the one
    // message sent.
    const Case cases[] = {
        { "", "the server acknowledged without a count" },
        { "h=\"many\"", "the server acknowledged with a count that is no number" },
        { "h=\"-1\"", "the server acknowledged with a count that is no number" },
        { "h=\"4294967296\"", "the server acknowledged with a count that is no number" },
        { "h=\"99\"", "the server acknowledged more than was sent" },
    };
    for (const Case& c : cases) {
        // A fresh client per case, because every case ends its stream.
        auto alice = makeClient("1001", "secret1");
        ASSERT_TRUE(alice->connectAndWait()) << c.text;
        // Stream management is on once the server has acknowledged a message.
        ASSERT_FALSE(
            alice->sendChat(QStringLiteral("1002@localhost/iPhoneClient"), QStringLiteral("hi"))
                .isEmpty());
        // Zero unconfirmed means the server's real ack has arrived, so stream management is active
        // before the forged ack is sent.
        ASSERT_TRUE(alice->waitFor([&] { return alice->stream().unconfirmedCount() == 0; }));
        // The shell line builds an ack stanza in the stream-management namespace with the case's
        // attributes and sends it straight into this client's session.
        const QString line = QStringLiteral(
            ">prosody.full_sessions[\"1001@localhost/iPhoneClient\"].send(require\"util.stanza\""
            ".stanza(\"a\", {xmlns=\"urn:xmpp:sm:3\"; %1})); return true, \"sent\"")
                                 .arg(QLatin1String(c.attributes));
        // Only a null reply counts as a failed shell command; any reply text is accepted.
        ASSERT_FALSE(server.shell(line).isNull()) << c.text;
        ASSERT_TRUE(alice->waitFor([&] { return !alice->disconnects.empty(); })) << c.text;
        EXPECT_EQ(alice->disconnects[0].kind, Kind::ProtocolError) << c.text;
        EXPECT_EQ(alice->disconnects[0].condition, "undefined-condition") << c.text;
        // The exact text is compared so that each case proves its own check ran.
        EXPECT_EQ(alice->disconnects[0].text.toStdString(), c.text);
    }
}
