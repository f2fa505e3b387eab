#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "messaging/QXMessageManager.h"
#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "support/ProsodyServer.h"
#include "support/SqliteTestSupport.h"
#include "support/TcpRelay.h"
#include "support/XmppPeerProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <list>
#include <memory>

namespace {

QString chatPassword(const char* accountPassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(accountPassword, QCryptographicHash::Md5).toHex());
}

// A chat message to member 1001 that asks for a receipt.
XmppMessage chatTo1001(const QString& id, const QString& body)
{
    XmppMessage message;
    message.id = id;
    message.to = QStringLiteral("1001@localhost/iPhoneClient");
    message.type = QStringLiteral("chat");
    message.body = body;
    message.receiptRequested = true;
    return message;
}

class Recorder : public QObject, public QXMessageManagerDelegate
{
public:
    void didReceiveDeliverdResponse(const QString& messageId) override { delivered << messageId; }
    void didReceiveChatStateUpdate(QXChatState state, qint64 userId) override
    {
        states << QStringLiteral("%1:%2").arg(userId).arg(int(state));
    }
    void didReceiveMessage(const QXMessageEntity& message) override { messages.push_back(message); }
    void didReceiveEvent(QXServerEventType type, qint64 userId) override
    {
        events << QStringLiteral("%1:%2").arg(int(type)).arg(userId);
    }

    [[nodiscard]] int countOf(const QString& content) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
            [&](const QXMessageEntity& m) { return m.content() == content; }));
    }

    QStringList delivered;
    QStringList states;
    QStringList events;
    std::vector<QXMessageEntity> messages;
};

// Two members, 1001 and 1002, each with a chat manager, on a private server.
class ChatIntegrationTest : public testing::Test
{
protected:
    // The server's modules; a test class may leave some out.
    virtual QStringList serverModules() const { return ProsodyServer::defaultModules(); }

    void SetUp() override
    {
        QString error;
        server.setModules(serverModules());
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(server.registerUser(QStringLiteral("1001"), chatPassword("secret1")));
        ASSERT_TRUE(server.registerUser(QStringLiteral("1002"), chatPassword("secret2")));
        ASSERT_TRUE(dir.isValid());
        const QJsonObject client {
            { "xmppHost", "127.0.0.1" },
            { "xmppPort", server.port() },
            { "xmppDomain", server.domain() },
        };
        AppContext::context().updateWithDictionary(QJsonObject { { "client", client } });
        LaunchOptions options;
        options.chatCaFile = server.caFile();
        LaunchOptions::setCurrent(options);
        first = makeMember(1001, &firstRecorder);
        second = makeMember(1002, &secondRecorder);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << server.logText().toStdString() << std::endl;
        first.reset();
        second.reset();
        LaunchOptions::setCurrent(LaunchOptions {});
    }

    std::unique_ptr<QXMessageManager> makeMember(qint64 id, Recorder* recorder)
    {
        auto manager = std::make_unique<QXMessageManager>();
        EXPECT_TRUE(manager->initCoreDataAt(dir.filePath(QStringLiteral("%1.sqlite").arg(id))));
        manager->addDelegate(recorder);
        return manager;
    }

    // Signs the member in as the account of the moment, as the app does.
    bool signIn(QXMessageManager& manager, qint64 id, const char* secret)
    {
        AppAccount::account().setId(id);
        AppAccount::account().setMessageToken(chatPassword(secret));
        if (!manager.connect())
            return false;
        return QTest::qWaitFor([&] { return manager.isAuthenticated(); }, 10000);
    }

    void signInBoth()
    {
        ASSERT_TRUE(signIn(*first, 1001, "secret1"));
        ASSERT_TRUE(signIn(*second, 1002, "secret2"));
    }

    // A plain stream as any account (strangers, hand-made stanzas).
    std::unique_ptr<XmppStream> rawStream(const QString& user, const QString& password,
        const QString& resource = QStringLiteral("raw"))
    {
        auto stream = std::make_unique<XmppStream>();
        XmppStreamSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server.port();
        settings.jid = Jid::fromParts(user, server.domain(), resource);
        settings.password = password;
        settings.caFile = server.caFile();
        stream->setSettings(settings);
        EXPECT_TRUE(stream->connectToServer());
        EXPECT_TRUE(QTest::qWaitFor([&] { return stream->isReady(); }, 10000));
        return stream;
    }

    // The ids the receipts `peer` gets from now on name, in arrival order.
    const QStringList& receiptsTo(XmppStream& peer)
    {
        auto& receipts = receiptLists.emplace_back();
        QObject::connect(&peer, &XmppStream::messageReceived, [&receipts](const XmppMessage& m) {
            if (m.isReceipt)
                receipts << m.receiptFor;
        });
        return receipts;
    }

    // Injects a stanza as the server itself would route it.
    bool inject(const QString& from, const QString& type, const QString& body)
    {
        const QString line
            = QStringLiteral(
                ">prosody.core_post_stanza(prosody.hosts[\"%1\"], require\"util.stanza\".message("
                "{from=%2, to=\"1001@%1/iPhoneClient\", type=%3}, %4)); return true, \"injected\"")
                  .arg(server.domain(), luaString(from), luaString(type), luaString(body));
        return !server.shell(line).isNull();
    }

    // 1001 writes a word straight to `peer` (signed in as 1002) and waits until it
    // arrives: whatever 1001 sent the peer before has arrived too.
    void waitForWordFromFirst(XmppStream& peer)
    {
        bool arrived = false;
        const QMetaObject::Connection watch = QObject::connect(&peer, &XmppStream::messageReceived,
            [&](const XmppMessage& m) { arrived |= m.body == u"over"; });
        XmppMessage word;
        word.to = peer.boundJid().toString();
        word.type = QStringLiteral("chat");
        word.body = QStringLiteral("over");
        EXPECT_FALSE(first->xmppStream()->sendMessage(word).isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return arrived; }, 5000));
        QObject::disconnect(watch);
    }

    // The member's chat goes through `relay`, with short limits for a silent link.
    static void throughRelay(QXMessageManager& manager, const TcpRelay& relay, int idlePingMs)
    {
        XmppStreamSettings settings = manager.xmppStream()->settings();
        settings.port = relay.port();
        settings.ackTimeoutMs = 3000;
        settings.idlePingIntervalMs = idlePingMs;
        settings.pingTimeoutMs = 3000;
        manager.xmppStream()->setSettings(settings);
        manager.xmppReconnect()->setDelays(100, 1000);
    }

    // How often the store holds `content` in the conversation with `peer`.
    static int storedCount(QXMessageManager& manager, qint64 peer, const QString& content)
    {
        const std::vector<QXMessageEntity> messages = manager.store().conversation(peer);
        return int(std::count_if(messages.begin(), messages.end(),
            [&](const QXMessageEntity& m) { return m.content() == content; }));
    }

    // 1001 and 1002 exchange a word each way and wait for both, and for the receipt:
    // anything on its way before has arrived by then.
    void exchangeMarkers(const QString& word)
    {
        ASSERT_TRUE(first->sendMessage(word + QStringLiteral(" to 1002"), 1002, false));
        ASSERT_TRUE(second->sendMessage(word + QStringLiteral(" to 1001"), 1001, false));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return secondRecorder.countOf(word + QStringLiteral(" to 1002")) == 1; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return firstRecorder.countOf(word + QStringLiteral(" to 1001")) == 1; }, 30000));
    }

    // The member (1001, through the relay) and the peer say hello; once the receipt
    // is back the sessions are fully set up.
    void helloThroughRelay()
    {
        signInBoth();
        const auto hello = first->sendMessage(QStringLiteral("hello"), 1002);
        ASSERT_TRUE(hello);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return firstRecorder.delivered.contains(hello->messageId()); }, 10000));
    }

    // 1001 signs in with a store that opens but cannot take a message (a foreign file
    // claiming our schema). Answers the file's path.
    QString signInWithAStoreThatTakesNothing()
    {
        const QString path = dir.filePath(QStringLiteral("1001.sqlite"));
        first.reset();
        runSql(path, "ALTER TABLE message RENAME TO elsewhere");
        first = makeMember(1001, &firstRecorder);
        EXPECT_TRUE(signIn(*first, 1001, "secret1"));
        return path;
    }

    // The xmpp.js client signed in as 1002 on the app's resource, its presence sent.
    void startPeer(XmppPeerProcess& peer)
    {
        QString error;
        ASSERT_TRUE(XmppPeerProcess::prepare(QStringLiteral(DUV_XMPP_PEER_SOURCE_DIR),
            QStringLiteral(DUV_XMPP_PEER_WORK_DIR), &error))
            << error.toStdString();
        const auto login
            = XmppPeerProcess::Login::to(server, QStringLiteral("1002"), chatPassword("secret2"));
        ASSERT_TRUE(peer.start(QStringLiteral(DUV_XMPP_PEER_WORK_DIR), login, &error))
            << error.toStdString();
        const QJsonObject online = peer.waitForEvent(
            [](const QJsonObject& e) { return e.value(u"event") == QLatin1String("online"); },
            20000);
        ASSERT_FALSE(online.isEmpty()) << peer.errorOutput().toStdString();
    }

    // The messages with a body the peer got so far whose id is `id`.
    static std::vector<QJsonObject> peerGot(const XmppPeerProcess& peer, const QString& id)
    {
        std::vector<QJsonObject> got;
        for (const QJsonObject& e : peer.events()) {
            if (e.value(u"event") == QLatin1String("message") && e.value(u"id") == id
                && e.value(u"body").isString())
                got.push_back(e);
        }
        return got;
    }

    // 1001 says `word` to the peer and waits until it arrives: whatever 1001 sent before
    // has arrived by then.
    void sayToPeer(XmppPeerProcess& peer, const QString& word)
    {
        const auto said = first->sendMessage(word, 1002, false);
        ASSERT_TRUE(said);
        ASSERT_FALSE(peer.waitForEvent([&](const QJsonObject& e) {
                             return e.value(u"event") == QLatin1String("message")
                                 && e.value(u"id") == said->messageId();
                         })
                         .isEmpty())
            << word.toStdString();
    }

    // The app ends as a kill or a flat battery ends it: no closing, nothing more written.
    // Then it starts again on the same data and signs the member in.
    void endAndStartAgain(std::unique_ptr<QXMessageManager>& member, qint64 id, Recorder* recorder,
        const char* secret)
    {
        member.reset();
        member = makeMember(id, recorder);
        ASSERT_TRUE(signIn(*member, id, secret));
    }

    // Moves a stored message `days` back in time, as if it had been written then.
    void backdate(qint64 storeOf, const QString& messageId, int days)
    {
        const QByteArray sql = QStringLiteral(
            "UPDATE message SET createDate = createDate - %1 WHERE messageId = '%2'")
                                   .arg(qint64(days) * 24 * 3600 * 1000)
                                   .arg(messageId)
                                   .toUtf8();
        runSql(dir.filePath(QStringLiteral("%1.sqlite").arg(storeOf)), sql.constData());
    }

    // A message the member wrote into a link that died without a word, and the app ended
    // before anything noticed: the server never got it. The next start on the same data
    // sends it once, under its own id and with the time it was written; once the server
    // has confirmed it, the start after sends nothing again.
    void unconfirmedMessageGoesOnceAtTheNextStart()
    {
        XmppPeerProcess peer;
        ASSERT_NO_FATAL_FAILURE(startPeer(peer));
        TcpRelay relay(server.port());
        throughRelay(*first, relay, 600000);
        ASSERT_TRUE(signIn(*first, 1001, "secret1"));
        ASSERT_NO_FATAL_FAILURE(sayToPeer(peer, QStringLiteral("hello")));

        relay.freezeAll();
        const auto sent = first->sendMessage(QStringLiteral("written as the battery died"), 1002);
        ASSERT_TRUE(sent);
        const QDateTime serverTimeWritten
            = sent->createDate().addSecs(AppContext::context().differentFromServerTimeSeconds());
        ASSERT_NO_FATAL_FAILURE(endAndStartAgain(first, 1001, &firstRecorder, "secret1"));

        const QJsonObject got = peer.waitForEvent(
            [&](const QJsonObject& e) { return e.value(u"id") == sent->messageId(); }, 15000);
        ASSERT_FALSE(got.isEmpty()) << "the message the server never confirmed never arrived";
        EXPECT_EQ(got.value(u"body").toString(), QStringLiteral("written as the battery died"));
        const QDateTime stamp = XmppDateTime::parse(got.value(u"delay").toString());
        ASSERT_TRUE(stamp.isValid()) << "sent again without the time it was written";
        EXPECT_LE(qAbs(stamp.msecsTo(serverTimeWritten)), 1000)
            << got.value(u"delay").toString().toStdString();

        // Confirmed by the server now: nothing goes again at the next start.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return first->xmppStream()->unconfirmedCount() == 0; }, 10000));
        ASSERT_NO_FATAL_FAILURE(endAndStartAgain(first, 1001, &firstRecorder, "secret1"));
        ASSERT_NO_FATAL_FAILURE(sayToPeer(peer, QStringLiteral("after the next start")));
        EXPECT_EQ(peerGot(peer, sent->messageId()).size(), 1u);
        EXPECT_EQ(storedCount(*first, 1002, QStringLiteral("written as the battery died")), 1);
    }

    static QString luaString(const QString& text)
    {
        QString out = QStringLiteral("\"");
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\')
                out += u'\\';
            out += c;
        }
        return out + u'"';
    }

    ProsodyServer server;
    std::list<QStringList> receiptLists; // stable addresses for receiptsTo()
    QTemporaryDir dir;
    Recorder firstRecorder;
    Recorder secondRecorder;
    std::unique_ptr<QXMessageManager> first;
    std::unique_ptr<QXMessageManager> second;
};

} // namespace

TEST_F(ChatIntegrationTest, MembersChatBothWaysWithStatesAndReceipts)
{
    signInBoth();
    const auto sent = first->sendMessage(QStringLiteral("你好 1002"), 1002);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(first->store().messageById(sent->messageId())->hasBeenDelivered());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !secondRecorder.messages.empty(); }, 5000));
    const QXMessageEntity& got = secondRecorder.messages.front();
    EXPECT_EQ(got.messageId(), sent->messageId());
    EXPECT_EQ(got.userId(), 1001);
    EXPECT_EQ(got.content(), "你好 1002");
    EXPECT_FALSE(got.isOutbound());
    EXPECT_EQ(secondRecorder.states, QStringList { "1001:1" }); // the active state it carried

    // The receipt comes back and marks the sent message delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstRecorder.delivered.isEmpty(); }, 5000));
    EXPECT_EQ(firstRecorder.delivered, QStringList { sent->messageId() });
    EXPECT_TRUE(first->store().messageById(sent->messageId())->hasBeenDelivered());

    second->sendChatStateUpdate(QXChatStateComposing, 1001);
    const auto reply = second->sendMessage(QStringLiteral("hi 1001"), 1001, false);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstRecorder.messages.empty(); }, 5000));
    EXPECT_EQ(firstRecorder.states, (QStringList { "1002:2", "1002:1" }));
    EXPECT_EQ(firstRecorder.messages.front().content(), "hi 1001");
    EXPECT_EQ(first->store().conversation(1002).size(), 2u);
    // A receipt 1001 sent for it would reach 1002 before a message 1001 sends next.
    ASSERT_TRUE(first->sendMessage(QStringLiteral("marker"), 1002, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf("marker") == 1; }, 5000));
    EXPECT_TRUE(secondRecorder.delivered.isEmpty()); // no receipt asked for
}

TEST_F(ChatIntegrationTest, OfflineMessageArrivesDatedOnTheDeviceClock)
{
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(first->sendMessage(QStringLiteral("while you were away"), 1002));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.offlineMessageCount("1002") >= 1; }, 5000))
        << "the server keeps the message for 1002";

    // This device's clock runs an hour behind the server's.
    const qint64 serverNowMs = (QDateTime::currentSecsSinceEpoch() + 3600) * 1000;
    AppContext::context().updateWithDictionary(
        QJsonObject { { "client", QJsonObject { { "serverTime", double(serverNowMs) } } } });
    ASSERT_TRUE(signIn(*second, 1002, "secret2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !secondRecorder.messages.empty(); }, 5000));
    const QDateTime dated = secondRecorder.messages.front().createDate();
    const qint64 expected = before.toSecsSinceEpoch() - 3600;
    EXPECT_NEAR(dated.toSecsSinceEpoch(), expected, 2) << dated.toString(Qt::ISODate).toStdString();
    // The receipt still reaches the sender.
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstRecorder.delivered.size() == 1; }, 5000));
}

TEST_F(ChatIntegrationTest, KickedMemberComesBackOnScheduleWithoutLosingOrRepeating)
{
    signInBoth();
    ASSERT_TRUE(first->sendMessage(QStringLiteral("one"), 1002));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecorder.delivered.size() == 1; }, 5000));

    QSignalSpy scheduled(second->xmppReconnect(), &XmppReconnect::scheduled);
    ASSERT_TRUE(server.kick(QStringLiteral("1002@localhost"), QStringLiteral("policy-violation"),
        QStringLiteral("test kick")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->isAuthenticated(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduled.count() > 0; }, 2000));
    EXPECT_EQ(scheduled.first().first().toInt(), XmppReconnect::kFirstDelayMs);

    // Sent while 1002 is away: kept by the server and handed over on return.
    ASSERT_TRUE(first->sendMessage(QStringLiteral("two"), 1002));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isAuthenticated(); }, 8000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf("two") == 1; }, 5000));
    ASSERT_TRUE(first->sendMessage(QStringLiteral("three"), 1002));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf("three") == 1; }, 5000));
    // Whatever the server or 1001 sent 1002 before this arrives first.
    ASSERT_TRUE(first->sendMessage(QStringLiteral("marker"), 1002, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf("marker") == 1; }, 5000));

    EXPECT_EQ(secondRecorder.messages.size(), 4u);
    EXPECT_EQ(second->store().conversation(1001).size(), 4u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstRecorder.delivered.size() == 3; }, 5000))
        << firstRecorder.delivered.join(u' ').toStdString();
}

TEST_F(ChatIntegrationTest, StrangersAndForgedEventsAreDroppedAndServerEventsArrive)
{
    ASSERT_TRUE(server.registerUser(QStringLiteral("alice"), QStringLiteral("pw")));
    signInBoth();
    auto alice = rawStream(QStringLiteral("alice"), QStringLiteral("pw"));
    XmppMessage fromAlice;
    fromAlice.to = QStringLiteral("1001@localhost/iPhoneClient");
    fromAlice.type = QStringLiteral("chat");
    fromAlice.body = QStringLiteral("I am nobody");
    fromAlice.receiptRequested = true;
    EXPECT_FALSE(alice->sendMessage(fromAlice).isEmpty());
    // Once 1002's connection sees alice's next message, the server has passed the first
    // one on to 1001, ahead of anything 1002 sends 1001 afterwards.
    bool aliceReached1002 = false;
    const QObject scope;
    QObject::connect(second->xmppStream(), &XmppStream::messageReceived, &scope,
        [&](const XmppMessage& m) { aliceReached1002 |= m.body == u"to 1002"; });
    XmppMessage alsoFromAlice = fromAlice;
    alsoFromAlice.to = QStringLiteral("1002@localhost/iPhoneClient");
    alsoFromAlice.body = QStringLiteral("to 1002");
    alsoFromAlice.receiptRequested = false;
    EXPECT_FALSE(alice->sendMessage(alsoFromAlice).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aliceReached1002; }, 5000));
    // Forged: an event from a member, a chat from another domain, an event from a
    // resource of the domain.
    ASSERT_TRUE(inject(QStringLiteral("1002@localhost/iPhoneClient"), QStringLiteral("normal"),
        QStringLiteral("<o><type>2</type><userId>1002</userId></o>")));
    ASSERT_TRUE(inject(QStringLiteral("5@other.example/iPhoneClient"), QStringLiteral("chat"),
        QStringLiteral("from afar")));
    ASSERT_TRUE(inject(QStringLiteral("localhost/admin"), QStringLiteral("normal"),
        QStringLiteral("<o><type>4</type><userId>1002</userId></o>")));
    // The real event, then a member's message as a marker that all came through.
    ASSERT_TRUE(inject(server.domain(), QStringLiteral("normal"),
        QStringLiteral("<o><type>1</type><userId>1002</userId></o>")));
    ASSERT_TRUE(second->sendMessage(QStringLiteral("marker"), 1001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecorder.countOf("marker") == 1; }, 5000));

    EXPECT_EQ(firstRecorder.events, QStringList { "1:1002" });
    EXPECT_EQ(firstRecorder.messages.size(), 1u);
    EXPECT_EQ(first->store().conversationUserIds(), QStringList { "1002" });
}

TEST_F(ChatIntegrationTest, MarkupAndQuotesAreStoredVerbatimAndAnsweredSafely)
{
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    auto raw = rawStream(QStringLiteral("1002"), chatPassword("secret2"));
    std::vector<XmppMessage> seenByRaw;
    QObject::connect(raw.get(), &XmppStream::messageReceived,
        [&](const XmppMessage& m) { seenByRaw.push_back(m); });

    const QString body = QStringLiteral("<script>alert('x')</script> &amp; \"q\" ]]>");
    const QString id = QStringLiteral("id\"with'quotes<&>");
    EXPECT_EQ(raw->sendMessage(chatTo1001(id, body)), id);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstRecorder.messages.empty(); }, 5000));
    const auto stored = first->store().messageById(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->content(), body);
    EXPECT_EQ(stored->userId(), 1002);

    // The receipt names the odd id exactly, in the attribute and the child.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seenByRaw.empty(); }, 5000));
    EXPECT_TRUE(seenByRaw.front().isReceipt);
    EXPECT_EQ(seenByRaw.front().receiptFor, id);
    const XmlElement* received = seenByRaw.front().element.firstChild(
        u"received", QString::fromLatin1(XmppNamespaces::kReceipts));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->childText(u"id"), id);

    // A receipt with a quoted id for nothing stored marks nothing.
    XmlElement receipt(QStringLiteral("message"));
    receipt.setAttribute(QStringLiteral("to"), QStringLiteral("1001@localhost/iPhoneClient"));
    XmlElement part(QStringLiteral("received"), QString::fromLatin1(XmppNamespaces::kReceipts));
    part.setAttribute(QStringLiteral("id"), QStringLiteral("' OR '1'='1"));
    receipt.appendChild(std::move(part));
    EXPECT_TRUE(raw->send(receipt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstRecorder.delivered.isEmpty(); }, 5000));
    EXPECT_EQ(firstRecorder.delivered, QStringList { "' OR '1'='1" });
    EXPECT_FALSE(first->store().messageById(id)->isOutbound());
    EXPECT_EQ(first->store().conversation(1002).size(), 1u);
}

TEST_F(ChatIntegrationTest, UnsavableMessagesAreKeptAndConfirmedOnlyOnceStoredAndReusedIdsAreNew)
{
    const QString path = signInWithAStoreThatTakesNothing();
    ASSERT_TRUE(first->isAuthenticated());

    auto peer = rawStream(QStringLiteral("1002"), chatPassword("secret2"));
    const QStringList& receipts = receiptsTo(*peer);
    const auto send = [&](const QString& id, const QString& body) {
        EXPECT_EQ(peer->sendMessage(chatTo1001(id, body)), id);
    };

    // Two sessions of the peer that both count from 1.
    send(QStringLiteral("1"), QStringLiteral("first session"));
    send(QStringLiteral("1"), QStringLiteral("second session"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecorder.messages.size() == 2; }, 5000));
    waitForWordFromFirst(*peer);
    EXPECT_TRUE(receipts.isEmpty()); // nothing is stored, so nothing is confirmed
    EXPECT_EQ(first->unsavedMessages().size(), 2u);

    // The store takes messages again: both are written, then both confirmed, and
    // reported again as stored.
    runSql(path, "ALTER TABLE elsewhere RENAME TO message");
    EXPECT_TRUE(first->storeUnsavedMessages());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receipts.size() == 2; }, 5000));
    EXPECT_EQ(receipts, (QStringList { "1", "1" }));
    const auto stored = first->store().conversation(1002);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].content(), "second session");
    EXPECT_EQ(stored[1].content(), "first session");
    ASSERT_EQ(firstRecorder.messages.size(), 4u);
    EXPECT_GT(firstRecorder.messages[2].rowId(), 0);
    EXPECT_EQ(firstRecorder.messages[3].content(), "second session");

    // A true redelivery is stored once, reported once, and may be confirmed again.
    send(QStringLiteral("1"), QStringLiteral("first session"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receipts.size() == 3; }, 5000));
    EXPECT_EQ(firstRecorder.messages.size(), 4u);
    EXPECT_EQ(first->store().conversation(1002).size(), 2u);

    // A kind of message the member never sees is dropped, and so never confirmed.
    XmppMessage other = chatTo1001(QStringLiteral("2"), QStringLiteral("headline"));
    other.type = QStringLiteral("headline");
    EXPECT_EQ(peer->sendMessage(other), QStringLiteral("2"));
    // 1001 has taken the headline once it shows the state the peer sends next.
    const qsizetype statesBefore = firstRecorder.states.size();
    XmppMessage typing;
    typing.to = QStringLiteral("1001@localhost/iPhoneClient");
    typing.type = QStringLiteral("chat");
    typing.chatState = XmppChatState::Composing;
    EXPECT_FALSE(peer->sendMessage(typing).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecorder.states.size() > statesBefore; }, 5000));
    waitForWordFromFirst(*peer);
    EXPECT_EQ(receipts.size(), 3);
    EXPECT_EQ(first->store().conversation(1002).size(), 2u);
}

// A peer that counts ids from 1 each session said "好" as "1" three days ago (it comes
// stamped then, as from the server's offline store, and is resent once) and says "好"
// as "1" again today: today's is stored and shown, and each receipt names a kept message.
TEST_F(ChatIntegrationTest, TheSameIdAndTextDaysLaterIsANewMessageAndARedeliveryIsNot)
{
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    auto peer = rawStream(QStringLiteral("1002"), chatPassword("secret2"));
    const QStringList& receipts = receiptsTo(*peer);

    XmlElement old = chatTo1001(QStringLiteral("1"), QStringLiteral("好")).toElement();
    XmlElement delay(QStringLiteral("delay"), QString::fromLatin1(XmppNamespaces::kDelay));
    delay.setAttribute(
        QStringLiteral("stamp"), XmppDateTime::format(QDateTime::currentDateTimeUtc().addDays(-3)));
    old.appendChild(std::move(delay));
    EXPECT_TRUE(peer->send(old));
    EXPECT_TRUE(peer->send(old));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receipts.size() == 2; }, 5000));
    EXPECT_EQ(firstRecorder.messages.size(), 1u);

    EXPECT_EQ(peer->sendMessage(chatTo1001(QStringLiteral("1"), QStringLiteral("好"))),
        QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receipts.size() == 3; }, 5000));
    EXPECT_EQ(receipts, (QStringList { "1", "1", "1" }));
    ASSERT_EQ(firstRecorder.messages.size(), 2u);
    EXPECT_EQ(firstRecorder.messages[1].content(), QStringLiteral("好"));
    const auto stored = first->store().conversation(1002);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_GT(stored[0].createDate(), stored[1].createDate().addDays(2));
}

// 1002 is signed in on a phone and a computer, each counting ids per session: both say
// "好" as "a1", a second apart. Each is stored, shown and confirmed once, to the device
// that sent it. The phone's stanza resent with the stamp of its first delivery is a
// copy: not stored or shown again, but confirmed again (the first receipt may be lost).
TEST_F(ChatIntegrationTest, TheSameIdAndTextFromTwoResourcesAreTwoMessagesEachConfirmedOnce)
{
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    auto phone
        = rawStream(QStringLiteral("1002"), chatPassword("secret2"), QStringLiteral("phone"));
    auto computer
        = rawStream(QStringLiteral("1002"), chatPassword("secret2"), QStringLiteral("computer"));
    const QStringList& phoneReceipts = receiptsTo(*phone);
    const QStringList& computerReceipts = receiptsTo(*computer);
    const XmppMessage good = chatTo1001(QStringLiteral("a1"), QStringLiteral("好"));

    EXPECT_EQ(phone->sendMessage(good), "a1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return phoneReceipts.size() == 1; }, 5000));
    EXPECT_EQ(computer->sendMessage(good), "a1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return computerReceipts.size() == 1; }, 5000));
    ASSERT_EQ(firstRecorder.countOf(QStringLiteral("好")), 2);

    XmlElement resent = good.toElement();
    XmlElement delay(QStringLiteral("delay"), QString::fromLatin1(XmppNamespaces::kDelay));
    delay.setAttribute(
        QStringLiteral("stamp"), XmppDateTime::format(firstRecorder.messages.front().createDate()));
    resent.appendChild(std::move(delay));
    EXPECT_TRUE(phone->send(resent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phoneReceipts.size() == 2; }, 5000));

    // Whatever 1001 sent either device before has arrived once these words do.
    waitForWordFromFirst(*phone);
    waitForWordFromFirst(*computer);
    EXPECT_EQ(phoneReceipts, (QStringList { "a1", "a1" }));
    EXPECT_EQ(computerReceipts, QStringList { "a1" });
    EXPECT_EQ(firstRecorder.countOf(QStringLiteral("好")), 2);
    const auto stored = first->store().conversation(1002);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].content(), "好");
    EXPECT_EQ(stored[1].content(), "好");
}

// The same with the peer's devices as another client (xmpp.js) and the copy as the
// server itself resends it: the phone did not see its receipt in time and sent "a1"
// again while 1001 was away, and the server hands it over from its offline store,
// stamped, at 1001's return.
TEST_F(ChatIntegrationTest, APeerOnTwoDevicesOfAnotherClientIsHeardFromEach)
{
    QString error;
    ASSERT_TRUE(XmppPeerProcess::prepare(
        QStringLiteral(DUV_XMPP_PEER_SOURCE_DIR), QStringLiteral(DUV_XMPP_PEER_WORK_DIR), &error))
        << error.toStdString();
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    XmppPeerProcess phone;
    XmppPeerProcess computer;
    for (auto [device, resource] : { std::pair { &phone, "phone" }, { &computer, "computer" } }) {
        const auto login = XmppPeerProcess::Login::to(
            server, QStringLiteral("1002"), chatPassword("secret2"), QString::fromLatin1(resource));
        ASSERT_TRUE(device->start(QStringLiteral(DUV_XMPP_PEER_WORK_DIR), login, &error))
            << error.toStdString();
        const QJsonObject online = device->waitForEvent(
            [](const QJsonObject& e) { return e.value(u"event") == QLatin1String("online"); },
            20000);
        ASSERT_EQ(online.value(u"jid").toString(), QStringLiteral("1002@localhost/") + resource)
            << device->errorOutput().toStdString();
    }
    const auto dump = [&] {
        std::string text;
        for (const XmppPeerProcess* device : { &phone, &computer }) {
            for (const QJsonObject& event : device->events())
                text += QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString() + '\n';
        }
        return text;
    };
    const auto say = [](XmppPeerProcess& device, const char* id, const char* body) {
        device.command({ { "cmd", "send" }, { "to", "1001@localhost/iPhoneClient" }, { "id", id },
            { "body", QString::fromUtf8(body) }, { "state", "active" }, { "receipt", true } });
    };
    const auto receiptFor = [](XmppPeerProcess& device, const char* id) {
        return !device
                    .waitForEvent([id](const QJsonObject& e) {
                        return e.value(u"event") == QLatin1String("message")
                            && e.value(u"receiptFor") == QLatin1String(id);
                    })
                    .isEmpty();
    };

    say(phone, "a1", "好");
    ASSERT_TRUE(receiptFor(phone, "a1")) << dump();
    say(computer, "a1", "好");
    ASSERT_TRUE(receiptFor(computer, "a1")) << dump();
    EXPECT_EQ(firstRecorder.countOf(QStringLiteral("好")), 2);

    // Once the server holds no session of 1001, what comes for it goes to the offline store.
    first->disconnect();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server
                .shell(QStringLiteral(">return true, prosody.full_sessions[\"1001@localhost/"
                                      "iPhoneClient\"] and \"still there\" or \"gone\""))
                .contains(u"gone");
        },
        5000));
    say(phone, "a1", "好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.offlineMessageCount("1001") == 1; }, 5000));
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    ASSERT_TRUE(receiptFor(phone, "a1")) << dump();

    // A last word from each device: once its receipt is back, every earlier one is too.
    say(phone, "p2", "phone done");
    ASSERT_TRUE(receiptFor(phone, "p2")) << dump();
    say(computer, "c2", "computer done");
    ASSERT_TRUE(receiptFor(computer, "c2")) << dump();
    const auto receiptsOf = [](const XmppPeerProcess& device) {
        QStringList ids;
        for (const QJsonObject& e : device.events()) {
            if (e.value(u"event") == QLatin1String("message") && e.value(u"receiptFor").isString())
                ids << e.value(u"receiptFor").toString();
        }
        return ids;
    };
    EXPECT_EQ(receiptsOf(phone), (QStringList { "a1", "a1", "p2" }));
    EXPECT_EQ(receiptsOf(computer), (QStringList { "a1", "c2" }));
    EXPECT_EQ(firstRecorder.countOf(QStringLiteral("好")), 2) << dump();
    QStringList stored;
    for (const QXMessageEntity& m : first->store().conversation(1002))
        stored.prepend(m.content());
    EXPECT_EQ(stored, (QStringList { "好", "好", "phone done", "computer done" }));
}

TEST_F(ChatIntegrationTest, AMessageTheServerNeverConfirmedGoesOnceWhenTheAppStartsAgain)
{
    unconfirmedMessageGoesOnceAtTheNextStart();
}

// The server refuses a message to a member it does not know: that is settled, and no
// later start sends it again.
TEST_F(ChatIntegrationTest, AMessageTheServerRefusedIsNotSentAgainAtTheNextStart)
{
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    const auto sent = first->sendMessage(QStringLiteral("to nobody"), 4242);
    ASSERT_TRUE(sent);
    int refusals = 0;
    const auto countRefusals = [&] {
        QObject::connect(first->xmppStream(), &XmppStream::messageReceived, first.get(),
            [&](const XmppMessage& m) {
                refusals += m.type == u"error" && m.id == sent->messageId();
            });
    };
    countRefusals();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusals == 1; }, 10000));
    EXPECT_TRUE(first->store().unsettledMessages().empty());

    ASSERT_NO_FATAL_FAILURE(endAndStartAgain(first, 1001, &firstRecorder, "secret1"));
    refusals = 0;
    countRefusals();
    ASSERT_TRUE(signIn(*second, 1002, "secret2"));
    // A refusal of anything sent at the start would come before the answer to this.
    ASSERT_NO_FATAL_FAILURE(exchangeMarkers(QStringLiteral("after")));
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(storedCount(*first, 4242, QStringLiteral("to nobody")), 1);
}

// The server got the member's message and passed it on, but its ack and the peer's
// receipt were lost with the link, and the app ended. Two days later the app starts
// again and sends the message once more: the peer, who has had it for two days, does
// not keep it twice, and its receipt marks it delivered at last. A message that only
// reuses the id and the text, days apart, is a new one.
TEST_F(ChatIntegrationTest, AMessageSentAgainDaysLaterIsNoCopyAtAReceiverWhoHasIt)
{
    TcpRelay relay(server.port());
    throughRelay(*first, relay, 600000);
    helloThroughRelay();

    relay.freezeFromServer();
    const QString text = QStringLiteral("its ack was lost");
    const auto sent = first->sendMessage(text, 1002);
    ASSERT_TRUE(sent);
    int copiesSeen = 0;
    const QObject scope;
    QObject::connect(second->xmppStream(), &XmppStream::messageReceived, &scope,
        [&](const XmppMessage& m) { copiesSeen += m.id == sent->messageId() && m.hasBody(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf(text) == 1; }, 10000));
    first.reset();
    backdate(1001, sent->messageId(), 2);
    backdate(1002, sent->messageId(), 2);
    first = makeMember(1001, &firstRecorder);
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return copiesSeen == 2; }, 15000))
        << "the message the server never confirmed was not sent again";
    ASSERT_NO_FATAL_FAILURE(exchangeMarkers(QStringLiteral("after")));
    EXPECT_EQ(copiesSeen, 2);
    EXPECT_EQ(secondRecorder.countOf(text), 1);
    EXPECT_EQ(storedCount(*second, 1001, text), 1);
    EXPECT_TRUE(first->store().messageById(sent->messageId())->hasBeenDelivered());

    // The same id and text from the member's address, today: a new message.
    first->disconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isAuthenticated(); }, 5000));
    auto again = rawStream(
        QStringLiteral("1001"), chatPassword("secret1"), QStringLiteral("iPhoneClient"));
    XmppMessage reused;
    reused.id = sent->messageId();
    reused.to = QStringLiteral("1002@localhost/iPhoneClient");
    reused.type = QStringLiteral("chat");
    reused.body = text;
    EXPECT_EQ(again->sendMessage(reused), sent->messageId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRecorder.countOf(text) == 2; }, 10000));
    EXPECT_EQ(storedCount(*second, 1001, text), 2);
}

// The store cannot take a message when it arrives, and the app ends before the store
// is back: the server still holds the message, so the next start gets it (from the
// server's offline store) and keeps it, once.
TEST_F(ChatIntegrationTest, AMessageTheStoreCouldNotTakeArrivesAgainAfterTheAppEnded)
{
    const QString path = signInWithAStoreThatTakesNothing();
    ASSERT_TRUE(first->isAuthenticated());
    XmppPeerProcess peer;
    ASSERT_NO_FATAL_FAILURE(startPeer(peer));

    const QString text = QStringLiteral("while the store is away");
    peer.command({ { "cmd", "send" }, { "to", "1001@localhost/iPhoneClient" }, { "id", "s1" },
        { "body", text }, { "state", "active" }, { "receipt", true } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->unsavedMessages().size() == 1; }, 10000));
    // Whatever the member's app wrote before this word has reached the server.
    XmppMessage word;
    word.to = QStringLiteral("1002@localhost/iPhoneClient");
    word.type = QStringLiteral("chat");
    word.id = QStringLiteral("w1");
    word.body = QStringLiteral("over");
    EXPECT_EQ(first->xmppStream()->sendMessage(word), QStringLiteral("w1"));
    ASSERT_FALSE(peer.waitForEvent(
                         [](const QJsonObject& e) { return e.value(u"id") == QLatin1String("w1"); })
                     .isEmpty());

    first.reset();
    runSql(path, "ALTER TABLE elsewhere RENAME TO message");
    first = makeMember(1001, &firstRecorder);
    ASSERT_TRUE(signIn(*first, 1001, "secret1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedCount(*first, 1002, text) == 1; }, 15000))
        << "the message the store could not take is gone";
    EXPECT_EQ(first->store().messageById(QStringLiteral("s1"))->userId(), 1002);

    // A word from the peer after it: any copy would have come first.
    peer.command({ { "cmd", "send" }, { "to", "1001@localhost/iPhoneClient" }, { "id", "s2" },
        { "body", "later" }, { "state", "active" }, { "receipt", false } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecorder.countOf("later") == 1; }, 10000));
    EXPECT_EQ(storedCount(*first, 1002, text), 1);
    EXPECT_EQ(firstRecorder.countOf(text), 2) << "told when it came, and when it was kept";
    EXPECT_TRUE(first->unsavedMessages().empty());
    // Confirmed to the peer once, when it was kept at last.
    ASSERT_NO_FATAL_FAILURE(sayToPeer(peer, QStringLiteral("done")));
    int receipts = 0;
    for (const QJsonObject& e : peer.events())
        receipts += e.value(u"receiptFor") == QLatin1String("s1");
    EXPECT_EQ(receipts, 1);
}

TEST_F(ChatIntegrationTest, DisconnectSignsOutAndStaysOut)
{
    signInBoth();
    QSignalSpy scheduled(first->xmppReconnect(), &XmppReconnect::scheduled);
    // The reconnection, had one been due, is scheduled as the stream reports its end.
    int ended = 0;
    const QObject scope;
    QObject::connect(first->xmppStream(), &XmppStream::disconnected, &scope, [&ended] { ++ended; });
    first->disconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 5000));
    EXPECT_EQ(first->xmppStream()->state(), XmppStream::State::Disconnected);
    EXPECT_EQ(scheduled.count(), 0);
    EXPECT_FALSE(first->sendMessage(QStringLiteral("after"), 1002));
    // Back in with the same manager.
    EXPECT_TRUE(signIn(*first, 1001, "secret1"));
}

TEST_F(ChatIntegrationTest, AnUntrustedServerIsReportedOnceAndNotWaitedFor)
{
    // No CA file: the private server's certificate is trusted by nobody here.
    LaunchOptions::setCurrent(LaunchOptions {});
    QStringList alerts;
    QXMessageManager::setAlertHandler([&](const QString& text) { alerts.append(text); });
    auto manager = makeMember(1003, &firstRecorder); // a store of its own
    AppAccount::account().setId(1001);
    AppAccount::account().setMessageToken(chatPassword("secret1"));
    QSignalSpy scheduled(manager->xmppReconnect(), &XmppReconnect::scheduled);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(manager->connect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->hasGivenUp(); }, 10000)) << attempt;
        EXPECT_FALSE(manager->isAuthenticated());
    }
    QXMessageManager::setAlertHandler({});
    EXPECT_EQ(alerts, QStringList { QString::fromUtf8(QXMessageManager::kConnectErrorText) })
        << "said once, not at every try";
    EXPECT_EQ(scheduled.count(), 0) << "no reconnect is scheduled for a certificate";
    EXPECT_FALSE(manager->sendMessage(QStringLiteral("hello"), 1002));
}

TEST_F(ChatIntegrationTest, ASilentLinkIsNoticedAfterASendAndTheResumedSessionLosesNothing)
{
    TcpRelay relay(server.port());
    throughRelay(*first, relay, 600000);
    helloThroughRelay();
    QSignalSpy resumed(first->xmppStream(), &XmppStream::resumed);

    relay.freezeAll();
    // The peer's message goes into the dead link: the server has routed it once it
    // has acknowledged it to the peer.
    ASSERT_TRUE(second->sendMessage(QStringLiteral("into the dead link"), 1001));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return second->xmppStream()->unconfirmedCount() == 0; }, 10000));
    const auto sent = first->sendMessage(QStringLiteral("sent on a dead link"), 1002);
    ASSERT_TRUE(sent);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return secondRecorder.countOf("sent on a dead link") >= 1; }, 30000))
        << "the member's message never reached the peer";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return firstRecorder.countOf("into the dead link") >= 1; }, 30000))
        << "the peer's message never reached the member";
    EXPECT_GE(relay.connectionCount(), 2);
    EXPECT_GE(resumed.count(), 1);
    // The peer's receipt marks it delivered.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->store().messageById(sent->messageId())->hasBeenDelivered(); }, 10000));

    exchangeMarkers(QStringLiteral("after"));
    EXPECT_EQ(secondRecorder.countOf("sent on a dead link"), 1);
    EXPECT_EQ(firstRecorder.countOf("into the dead link"), 1);
    EXPECT_EQ(storedCount(*second, 1001, QStringLiteral("sent on a dead link")), 1);
    EXPECT_EQ(storedCount(*first, 1002, QStringLiteral("sent on a dead link")), 1);
    EXPECT_EQ(storedCount(*first, 1002, QStringLiteral("into the dead link")), 1);
    EXPECT_EQ(server.offlineMessageCount(QStringLiteral("1001")), 0);
}

TEST_F(ChatIntegrationTest, AQuietSilentLinkIsNoticedByItselfAndWhatWasWrittenIntoItArrivesOnce)
{
    TcpRelay relay(server.port());
    throughRelay(*first, relay, 1000);
    helloThroughRelay();
    const int connections = relay.connectionCount();

    relay.freezeAll();
    ASSERT_TRUE(second->sendMessage(QStringLiteral("while the member is quiet"), 1001));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return firstRecorder.countOf("while the member is quiet") >= 1; }, 30000))
        << "nothing noticed the dead link";
    EXPECT_GT(relay.connectionCount(), connections);

    exchangeMarkers(QStringLiteral("after"));
    EXPECT_EQ(firstRecorder.countOf("while the member is quiet"), 1);
    EXPECT_EQ(storedCount(*first, 1002, QStringLiteral("while the member is quiet")), 1);
}

namespace {

class ChatWithoutStreamManagementTest : public ChatIntegrationTest
{
protected:
    QStringList serverModules() const override
    {
        QStringList modules = ProsodyServer::defaultModules();
        modules.removeAll(QStringLiteral("smacks"));
        return modules;
    }
};

} // namespace

TEST_F(ChatWithoutStreamManagementTest, AMessageSentOnASilentLinkIsSentAgainAndArrivesOnce)
{
    TcpRelay relay(server.port());
    throughRelay(*first, relay, 600000);
    helloThroughRelay();
    QSignalSpy resumed(first->xmppStream(), &XmppStream::resumed);

    relay.freezeAll();
    const auto sent = first->sendMessage(QStringLiteral("sent on a dead link"), 1002);
    ASSERT_TRUE(sent);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return secondRecorder.countOf("sent on a dead link") >= 1; }, 30000))
        << "the member's message never reached the peer";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->store().messageById(sent->messageId())->hasBeenDelivered(); }, 10000));

    exchangeMarkers(QStringLiteral("after"));
    EXPECT_EQ(secondRecorder.countOf("sent on a dead link"), 1);
    EXPECT_EQ(storedCount(*second, 1001, QStringLiteral("sent on a dead link")), 1);
    EXPECT_EQ(storedCount(*first, 1002, QStringLiteral("sent on a dead link")), 1);
    EXPECT_EQ(resumed.count(), 0);
    // Sent again under its own id, and with the time it was written, not when it came.
    const auto got = std::find_if(secondRecorder.messages.begin(), secondRecorder.messages.end(),
        [](const QXMessageEntity& m) { return m.content() == u"sent on a dead link"; });
    ASSERT_NE(got, secondRecorder.messages.end());
    EXPECT_EQ(got->messageId(), sent->messageId());
    EXPECT_LE(qAbs(got->createDate().msecsTo(sent->createDate())), 1000);
}

TEST_F(
    ChatWithoutStreamManagementTest, AMessageTheServerNeverConfirmedGoesOnceWhenTheAppStartsAgain)
{
    unconfirmedMessageGoesOnceAtTheNextStart();
}
