#include "ProsodyFixture.h"
#include "support/TcpRelay.h"

#include <QTest>

namespace {

using Kind = XmppStreamError::Kind;

// Connection behaviour seen through a relay that counts bytes and can cut the line.
class ProsodyConnectionTest : public ProsodyFixture
{
protected:
    std::unique_ptr<TestChatClient> makeRelayedClient(TcpRelay& relay, int keepAliveMs)
    {
        auto client = makeClient("1001", "secret1");
        client->changeSettings([&](XmppStreamSettings& settings) {
            settings.port = relay.port();
            settings.keepAliveIntervalMs = keepAliveMs;
        });
        return client;
    }
};

} // namespace

TEST_F(ProsodyConnectionTest, SendsKeepAlivesOnlyWhenEnabledAndIdle)
{
    TcpRelay quietRelay(server.port());
    auto quiet = makeRelayedClient(quietRelay, 0);
    ASSERT_TRUE(quiet->connectAndWait());
    TcpRelay relay(server.port());
    auto alive = makeRelayedClient(relay, 250);
    ASSERT_TRUE(alive->connectAndWait());

    // The first keep-alive: the negotiation of both is over.
    const qint64 negotiated = relay.bytesFromClients();
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.bytesFromClients() > negotiated; }, 5000));
    const qint64 quietBefore = quietRelay.bytesFromClients();
    const qint64 before = relay.bytesFromClients();
    // Three more; each space travels in a TLS record of a few dozen bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.bytesFromClients() - before >= 3 * 20; }, 5000));
    EXPECT_EQ(quietRelay.bytesFromClients(), quietBefore);
    EXPECT_TRUE(alive->stream().isReady());
    EXPECT_TRUE(alive->errors.empty());
}

TEST_F(ProsodyConnectionTest, ComesBackAfterTheLineWentDeadAndTheServerWasAwayForAWhile)
{
    TcpRelay relay(server.port());
    auto client = makeRelayedClient(relay, 0);
    client->reconnect().setDelays(200, 400); // the real delays are checked elsewhere
    ASSERT_TRUE(client->connectAndWait());

    relay.setAccepting(false);
    relay.dropAll();
    ASSERT_TRUE(client->waitFor([&] { return !client->disconnects.empty(); }));
    EXPECT_EQ(client->disconnects[0].kind, Kind::ConnectionLost);
    // Two attempts fail while the server is unreachable, then it is back.
    ASSERT_TRUE(client->waitFor([&] { return client->disconnects.size() >= 3; }));
    EXPECT_EQ(client->reconnect().scheduledDelayMs(), 400);
    relay.setAccepting(true);
    ASSERT_TRUE(client->waitFor([&] { return client->readyTimesMs.size() == 2; }));
    EXPECT_EQ(client->reconnect().attemptCount(), 0); // a ready stream ends the cycle

    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(bob->connectAndWait());
    const QString id = bob->sendChat(client->fullJid(), QStringLiteral("still there?"));
    EXPECT_TRUE(client->waitFor([&] { return hasId(client->messages, id); }));
}

TEST_F(ProsodyConnectionTest, RefusesToSendAStanzaTheServerWouldChokeOn)
{
    auto alice = makeClient("1001", "secret1");
    auto bob = makeClient("1002", "secret2");
    ASSERT_TRUE(alice->connectAndWait());
    ASSERT_TRUE(bob->connectAndWait());
    EXPECT_TRUE(alice->sendChat(bob->fullJid(), QString(300 * 1024, u'x')).isEmpty());
    const QString id = alice->sendChat(bob->fullJid(), QString(200 * 1024, u'y'));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(bob->waitFor([&] { return hasId(bob->messages, id); }));
    EXPECT_EQ(bob->messages.back().body.size(), 200 * 1024);
    EXPECT_TRUE(alice->stream().isReady());
    EXPECT_TRUE(alice->errors.empty());
}
