/*
 * Tests how our client interoperates with an external peer process, both logged in to one local
 * server. SetUp prepares the peer's sources, starts the server with accounts 1001 and 1003, logs
 * our client in, and then starts the peer and waits for its online event. The peer takes JSON
 * commands and reports what it sees as JSON events. Each test sends from one side and checks how
 * the other side reads text, receipts, chat states and requests. When a test fails, TearDown
 * prints the peer's events, its error output and the server log, and it stops the peer in every
 * case.
 */
#include "ProsodyFixture.h"
#include "support/XmppPeerProcess.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Returns a predicate on peer events that matches the event field; the captured pointer must
// outlive the lambda, which string literals do.
auto eventIs(const char* name)
{
    return
        [name](const QJsonObject& event) { return event.value(u"event") == QLatin1String(name); };
}

// Our client against an independent implementation (xmpp.js), both on one Prosody.
class XmppJsPeerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Fails early if the peer's sources cannot be prepared, before any server is started.
        ASSERT_TRUE(XmppPeerProcess::prepare(QStringLiteral(DUV_XMPP_PEER_SOURCE_DIR),
            QStringLiteral(DUV_XMPP_PEER_WORK_DIR), &error))
            << error.toStdString();
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(server.registerUser(QStringLiteral("1001"), chatPassword("secret1")));
        // Account 1003 belongs to the peer; this fixture does not register 1002.
        ASSERT_TRUE(server.registerUser(QStringLiteral("1003"), chatPassword("secret3")));

        ours = std::make_unique<TestChatClient>(
            server, QStringLiteral("1001"), chatPassword("secret1"));
        // Our client is ready before the peer process starts.
        ASSERT_TRUE(ours->connectAndWait());

        const auto login
            = XmppPeerProcess::Login::to(server, QStringLiteral("1003"), chatPassword("secret3"));
        ASSERT_TRUE(peer.start(QStringLiteral(DUV_XMPP_PEER_WORK_DIR), login, &error))
            << error.toStdString();
        // Waits up to 20 seconds for the peer's online event; an empty object means it never came,
        // and its error output is shown.
        const QJsonObject online = peer.waitForEvent(eventIs("online"), 20000);
        ASSERT_FALSE(online.isEmpty()) << peer.errorOutput().toStdString();
        peerJid = online.value(u"jid").toString();
        // The peer binds the same resource as our clients, so its full JID is known in advance.
        ASSERT_EQ(peerJid, "1003@localhost/iPhoneClient");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const QJsonObject& event : peer.events())
                std::cerr << "peer: "
                          << QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString()
                          << '\n';
            std::cerr << peer.errorOutput().toStdString() << server.logText().toStdString()
                      << std::endl;
        }
        // Stopped whether or not the test failed, so the process never outlives the test.
        peer.stop();
    }

    ProsodyServer server;
    XmppPeerProcess peer;
    std::unique_ptr<TestChatClient> ours;
    QString peerJid;
};

} // namespace

TEST_F(XmppJsPeerTest, TextReceiptAndChatStateFromUsToThePeer)
{
    const QString body = QString::fromUtf8("hello <peer> & \"friends\" 'all' 你好 😀");
    XmppMessage message;
    message.type = QStringLiteral("chat");
    message.to = peerJid;
    // Quotes and apostrophes in the id test attribute escaping across the two implementations.
    message.id = QStringLiteral("ours-\"1\"-'x'");
    message.body = body;
    message.chatState = XmppChatState::Active;
    message.receiptRequested = true;
    ASSERT_EQ(ours->stream().sendMessage(message), message.id);

    // Matching on the id as well skips any other message events the peer may have reported.
    const QJsonObject got = peer.waitForEvent([&](const QJsonObject& e) {
        return eventIs("message")(e) && e.value(u"id") == message.id;
    });
    ASSERT_FALSE(got.isEmpty()) << peer.errorOutput().toStdString();
    EXPECT_EQ(got.value(u"body").toString(), body);
    EXPECT_EQ(got.value(u"from").toString(), "1001@localhost/iPhoneClient");
    EXPECT_EQ(got.value(u"type").toString(), "chat");
    EXPECT_EQ(got.value(u"state").toString(), "active");
    EXPECT_TRUE(got.value(u"receiptRequest").toBool());

    // The peer's standard receipt comes back to us naming our id.
    peer.command({ { "cmd", "receipt" }, { "to", got.value(u"from") }, { "id", message.id } });
    ASSERT_TRUE(ours->waitFor([&] {
        return !ours->messagesWhere([](const XmppMessage& m) { return m.isReceipt; }).empty();
    }));
    const auto receipts = ours->messagesWhere([](const XmppMessage& m) { return m.isReceipt; });
    EXPECT_EQ(receipts[0].receiptFor, message.id);
    EXPECT_EQ(receipts[0].from, peerJid);

    // Chat states alone.
    for (XmppChatState state : { XmppChatState::Composing, XmppChatState::Paused }) {
        XmppMessage update;
        update.type = QStringLiteral("chat");
        update.to = peerJid;
        update.chatState = state;
        const QString id = ours->stream().sendMessage(update);
        const QJsonObject event = peer.waitForEvent(
            [&](const QJsonObject& e) { return eventIs("message")(e) && e.value(u"id") == id; });
        // The state name the peer reports must match our own chatStateName spelling for the state.
        EXPECT_EQ(event.value(u"state").toString(), XmppMessage::chatStateName(state));
        // A bodiless update must arrive with no body at all, not an empty one.
        EXPECT_TRUE(event.value(u"body").isNull());
    }
}

TEST_F(XmppJsPeerTest, TextReceiptAndChatStateFromThePeerToUs)
{
    const QString body = QString::fromUtf8("<b>not bold</b> & 'quotes' \"too\" 再见");
    // One peer message combines text with markup, the composing state and a receipt request.
    peer.command({ { "cmd", "send" }, { "to", ours->fullJid() }, { "id", "peer-1" },
        { "body", body }, { "state", "composing" }, { "receipt", true } });
    ASSERT_TRUE(ours->waitFor([&] {
        return !ours->messagesWhere([](const XmppMessage& m) { return m.id == u"peer-1"; }).empty();
    })) << peer.errorOutput().toStdString();
    const XmppMessage got
        = ours->messagesWhere([](const XmppMessage& m) { return m.id == u"peer-1"; })[0];
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.from, peerJid);
    EXPECT_TRUE(got.isChat());
    EXPECT_EQ(got.chatState, XmppChatState::Composing);
    EXPECT_TRUE(got.receiptRequested);

    // Our receipt, read by the peer.
    XmppMessage receipt;
    receipt.to = got.from;
    receipt.isReceipt = true;
    receipt.receiptFor = got.id;
    ASSERT_FALSE(ours->stream().sendMessage(receipt).isEmpty());
    // Any message event with a receiptFor is ours, since no other receipt goes to the peer in this
    // test.
    const QJsonObject event = peer.waitForEvent([](const QJsonObject& e) {
        return eventIs("message")(e) && !e.value(u"receiptFor").isNull();
    });
    ASSERT_FALSE(event.isEmpty());
    EXPECT_EQ(event.value(u"receiptFor").toString(), "peer-1");

    // A chat state without a body.
    peer.command(
        { { "cmd", "send" }, { "to", ours->fullJid() }, { "id", "peer-2" }, { "state", "gone" } });
    ASSERT_TRUE(ours->waitFor([&] {
        return !ours->messagesWhere([](const XmppMessage& m) { return m.id == u"peer-2"; }).empty();
    }));
    const XmppMessage gone
        = ours->messagesWhere([](const XmppMessage& m) { return m.id == u"peer-2"; })[0];
    EXPECT_EQ(gone.chatState, XmppChatState::Gone);
    // Null, not just empty: the peer sent no body element.
    EXPECT_TRUE(gone.body.isNull());
}

TEST_F(XmppJsPeerTest, RequestsToUsAreAnswered)
{
    // Collects each request the stream passes up, which includes the ping that gets answered.
    std::vector<XmlElement> requests;
    QObject::connect(&ours->stream(), &XmppStream::iqReceived, &ours->stream(),
        [&](const XmlElement& iq) { requests.push_back(iq); });

    peer.command({ { "cmd", "iq" }, { "to", ours->fullJid() }, { "id", "ping-1" },
        { "name", "ping" }, { "xmlns", "urn:xmpp:ping" } });
    // The peer reports the outcome of its request under the same id it sent.
    const QJsonObject ping
        = peer.waitForEvent([](const QJsonObject& e) { return e.value(u"id").toString() == u"ping-1"; });
    ASSERT_FALSE(ping.isEmpty()) << peer.errorOutput().toStdString();
    EXPECT_TRUE(ping.value(u"ok").toBool());

    // A request we do not serve gets the standard refusal, not silence.
    peer.command({ { "cmd", "iq" }, { "to", ours->fullJid() }, { "id", "version-1" },
        { "name", "query" }, { "xmlns", "jabber:iq:version" } });
    // A request in a namespace we do not serve must get an error reply with service-unavailable,
    // not silence.
    const QJsonObject version
        = peer.waitForEvent([](const QJsonObject& e) { return e.value(u"id").toString() == u"version-1"; });
    ASSERT_FALSE(version.isEmpty());
    EXPECT_FALSE(version.value(u"ok").toBool());
    EXPECT_EQ(version.value(u"condition").toString(), "service-unavailable");
    // Both requests reach iqReceived: the answered ping and the refused version query.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].attribute(u"from"), peerJid);
}
