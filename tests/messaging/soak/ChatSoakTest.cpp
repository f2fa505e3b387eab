#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "messaging/QXMessageManager.h"
#include "support/ProsodyServer.h"
#include "support/XmppPeerProcess.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>

// Member 1001 (our chat manager) and an independent client (xmpp.js, member 1003)
// exchange a thousand messages each way while the server throws 1001 out again and
// again. The peer resends what 1001 has not confirmed, as a sender does.
namespace {

constexpr int kMessagesEachWay = 1000;
constexpr int kKicks = 100;
constexpr qint64 kOwnId = 1001;
constexpr qint64 kPeerId = 1003;

QString chatPassword(const char* accountPassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(accountPassword, QCryptographicHash::Md5).toHex());
}

class Recorder : public QObject, public QXMessageManagerDelegate
{
public:
    void didReceiveDeliverdResponse(const QString& messageId) override { receipts << messageId; }
    void didReceiveMessage(const QXMessageEntity& message) override { ++shown[message.content()]; }

    QStringList receipts; // in the order they were heard
    std::map<QString, int> shown; // body -> times reported to the screens
};

class ChatSoakTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(XmppPeerProcess::prepare(QStringLiteral(DUV_XMPP_PEER_SOURCE_DIR),
            QStringLiteral(DUV_XMPP_PEER_WORK_DIR), &error))
            << error.toStdString();
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(server.registerUser(QStringLiteral("1001"), chatPassword("secret1")));
        ASSERT_TRUE(server.registerUser(QStringLiteral("1003"), chatPassword("secret3")));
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

        manager = std::make_unique<QXMessageManager>();
        ASSERT_TRUE(manager->initCoreDataAt(dir.filePath(QStringLiteral("1001.sqlite"))));
        manager->addDelegate(&recorder);
        // Quick returns keep the run short; the schedule itself is tested elsewhere.
        manager->xmppReconnect()->setDelays(50, 500);
        AppAccount::account().setId(kOwnId);
        AppAccount::account().setMessageToken(chatPassword("secret1"));
        ASSERT_TRUE(manager->connect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->isAuthenticated(); }, 10000));

        const auto login
            = XmppPeerProcess::Login::to(server, QStringLiteral("1003"), chatPassword("secret3"));
        ASSERT_TRUE(peer.start(QStringLiteral(DUV_XMPP_PEER_WORK_DIR), login, &error))
            << error.toStdString();
        ASSERT_FALSE(peer.waitForEvent(eventIs("online"), 20000).isEmpty())
            << peer.errorOutput().toStdString();
        peer.command(QJsonObject { { "cmd", "autoReceipt" }, { "on", true } });
        ASSERT_FALSE(peer.waitForEvent(eventIs("autoReceipt")).isEmpty());
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << peer.errorOutput().toStdString() << server.logText().toStdString()
                      << std::endl;
        peer.stop();
        manager.reset();
        LaunchOptions::setCurrent(LaunchOptions {});
    }

    static std::function<bool(const QJsonObject&)> eventIs(const char* name)
    {
        return [name](const QJsonObject& e) { return e.value(u"event") == QLatin1String(name); };
    }

    // Ids of the messages the peer confirmed (it confirms only what it received).
    QSet<QString> receiptedByPeer() const
    {
        QSet<QString> ids;
        for (const QJsonObject& e : peer.events()) {
            if (e.value(u"event").toString() == u"receipted")
                ids.insert(e.value(u"id").toString());
        }
        return ids;
    }

    ProsodyServer server;
    XmppPeerProcess peer;
    QTemporaryDir dir;
    Recorder recorder;
    std::unique_ptr<QXMessageManager> manager;
};

} // namespace

TEST_F(ChatSoakTest, NothingLostOrDoubledAndNothingConfirmedWithoutItsReceiptAcrossAHundredKicks)
{
    QElapsedTimer clock;
    clock.start();
    peer.command(QJsonObject { { "cmd", "sendMany" }, { "to", "1001@localhost/iPhoneClient" },
        { "prefix", "p" }, { "count", kMessagesEachWay }, { "intervalMs", 40 },
        { "resendMs", 4000 } });

    // The member types a message every 40 ms; while signed out the app sends nothing
    // (and says so), and the member tries again.
    int sent = 0;
    int refused = 0;
    QTimer typing;
    typing.setInterval(40);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (sent >= kMessagesEachWay)
            return;
        if (manager->sendMessage(QStringLiteral("o%1").arg(sent + 1), kPeerId))
            ++sent;
        else
            ++refused;
    });
    typing.start();

    int kicks = 0;
    int slowReturns = 0;
    while (kicks < kKicks) {
        if (!QTest::qWaitFor([&] { return manager->isAuthenticated(); }, 15000))
            ++slowReturns;
        // Stays timed: a random pause between kicks is what the soak varies.
        QTest::qWait(int(QRandomGenerator::global()->bounded(50, 400)));
        if (server.kick(QStringLiteral("1001@localhost"), QStringLiteral("policy-violation"),
                QStringLiteral("soak")))
            ++kicks;
    }
    const qint64 kickingMs = clock.elapsed();

    // Let both sides finish: every message of the peer confirmed, all of ours sent and
    // every receipt that is coming in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent == kMessagesEachWay; }, 120000)) << sent;
    const QJsonObject done = peer.waitForEvent(eventIs("allConfirmed"), 120000);
    ASSERT_FALSE(done.isEmpty()) << "the peer still waits for confirmations";
    qsizetype heard = -1;
    while (heard != recorder.receipts.size()) {
        heard = recorder.receipts.size();
        QTest::qWait(3000); // stays timed: receipts still coming are told by a quiet spell
    }
    typing.stop();

    // Received: each of the peer's messages stored once and shown once.
    int inbound = 0;
    QSet<QString> storedBodies;
    int outboundDelivered = 0;
    int outboundUnconfirmed = 0;
    const QSet<QString> peerConfirmed = receiptedByPeer();
    const QSet<QString> heardReceipts(recorder.receipts.begin(), recorder.receipts.end());
    for (const QXMessageEntity& m : manager->store().conversation(kPeerId)) {
        if (!m.isOutbound()) {
            ++inbound;
            storedBodies.insert(m.content());
            continue;
        }
        // Sent: delivered exactly when its receipt came back from the peer.
        EXPECT_EQ(m.hasBeenDelivered(), heardReceipts.contains(m.messageId()))
            << m.content().toStdString();
        if (m.hasBeenDelivered()) {
            ++outboundDelivered;
            EXPECT_TRUE(peerConfirmed.contains(m.messageId())) << m.content().toStdString();
        } else {
            ++outboundUnconfirmed;
        }
    }
    EXPECT_EQ(inbound, kMessagesEachWay);
    EXPECT_EQ(storedBodies.size(), kMessagesEachWay);
    EXPECT_EQ(int(recorder.shown.size()), kMessagesEachWay);
    int shownTwice = 0;
    for (const auto& [body, times] : recorder.shown)
        shownTwice += times > 1 ? 1 : 0;
    EXPECT_EQ(shownTwice, 0);
    EXPECT_EQ(outboundDelivered + outboundUnconfirmed, kMessagesEachWay);
    EXPECT_TRUE(manager->unsavedMessages().empty());

    std::cout << "soak: " << kicks << " kicks in " << kickingMs << " ms (" << slowReturns
              << " slow returns), whole run " << clock.elapsed() << " ms\n"
              << "soak: received " << inbound << " of " << kMessagesEachWay << ", peer resent "
              << done.value(u"resent").toInt() << "\n"
              << "soak: sent " << sent << " (" << refused << " refused while signed out), "
              << outboundDelivered << " delivered, " << outboundUnconfirmed
              << " unconfirmed and shown so, " << peerConfirmed.size()
              << " ids confirmed by the peer" << std::endl;
}
