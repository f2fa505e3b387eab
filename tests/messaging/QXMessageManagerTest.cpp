/*
 * Exercises the message manager through its stream's incoming-message signal. Each test builds
 * XMPP messages, emits them as if they had arrived, then checks two things: the delegate reports
 * recorded in a log, and what the SQLite store or the in-memory unsaved list holds afterwards. The
 * fixture points the app context at a test domain, signs in member 1001, opens a fresh store file
 * in a temporary directory and registers one recording listener, so each test starts from an empty
 * store. Standalone tests cover address parsing and server-event bodies. The remaining tests cover
 * delay-stamp dating against the server clock offset, listener bookkeeping, connect failures and
 * the shared instance's lifetime.
 */
#include "messaging/QXMessageManager.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "messaging/QXServerEvent.h"
#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "support/SqliteTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The chat domain set in the app context; member addresses must end in it and server events must
// come from exactly it.
constexpr const char* kDomain = "chat.test";

// Records every report as one line, in arrival order.
class RecordingListener : public QObject, public QXMessageManagerDelegate
{
public:
    // Every report goes to the shared log prefixed with the listener's name, so one log can show
    // the order of reports across several listeners.
    explicit RecordingListener(QStringList* log, QString name = QStringLiteral("L"))
        : m_log(log)
        , m_name(std::move(name))
    { }

    // Logged with the confirmed id, which may be one the store does not know.
    void didReceiveDeliverdResponse(const QString& messageId) override
    {
        *m_log << m_name + QStringLiteral(" delivered ") + messageId;
    }
    // States are logged as their integer value, for example Composing as 2 and Paused as 3 in the
    // tests below; onState then runs so a test can act in the middle of a dispatch.
    void didReceiveChatStateUpdate(QXChatState state, qint64 userId) override
    {
        *m_log << m_name + QStringLiteral(" state %1 from %2").arg(int(state)).arg(userId);
        // Empty by default; the listener-order test sets it to remove another listener while the
        // manager is still reporting.
        if (onState)
            onState();
    }
    void didReceiveMessage(const QXMessageEntity& message) override
    {
        *m_log << m_name
                + QStringLiteral(" message %1 from %2: %3")
                      .arg(message.messageId())
                      .arg(message.userId())
                      .arg(message.content());
        // Keeps the last message so a test can check its row id, which tells whether the reported
        // entity came from the store.
        last = message;
    }
    // Server events are logged as the type and user numbers read from the body.
    void didReceiveEvent(QXServerEventType type, qint64 userId) override
    {
        *m_log << m_name + QStringLiteral(" event %1 about %2").arg(int(type)).arg(userId);
    }

    std::function<void()> onState;
    QXMessageEntity last;

private:
    // Not owned; the log must outlive the listener.
    QStringList* m_log;
    QString m_name;
};

// Builds a plain chat stanza addressed to the signed-in member 1001 at the test domain; callers
// add chat state or receipt flags or change the type as needed.
XmppMessage chat(const QString& from, const QString& id, const QString& body)
{
    XmppMessage message;
    message.from = from;
    message.to = QStringLiteral("1001@chat.test/iPhoneClient");
    message.id = id;
    message.type = QStringLiteral("chat");
    message.body = body;
    return message;
}

// A chat message from member 7 with a delayed-delivery stamp.
XmppMessage delayed(const QString& id, const QString& name, const QString& ns, const char* stamp,
    const QString& body = QStringLiteral("late"))
{
    // Built as XML and parsed back, so the delay child goes through the same stanza parsing as on
    // the wire; the element name and namespace are passed in to cover both the current and the
    // legacy delay forms.
    XmlElement stanza(QStringLiteral("message"));
    stanza.setAttribute(QStringLiteral("from"), QStringLiteral("7@chat.test/iPhoneClient"));
    stanza.setAttribute(QStringLiteral("id"), id);
    stanza.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    stanza.appendTextChild(QStringLiteral("body"), body);
    XmlElement delay(name, ns);
    delay.setAttribute(QStringLiteral("stamp"), QString::fromLatin1(stamp));
    stanza.appendChild(std::move(delay));
    return XmppMessage::fromElement(stanza);
}

class QXMessageManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing listens on port 1 on localhost, so a connect can start but never reach a server.
        QJsonObject client {
            { "xmppHost", "127.0.0.1" },
            { "xmppPort", 1 },
            { "xmppDomain", kDomain },
        };
        // The domain set here is what membership checks and the JIDs built by the manager use.
        AppContext::context().updateWithDictionary(QJsonObject { { "client", client } });
        // Id 1001 and this token become the stream's JID and password when connecting, as the
        // connect test checks.
        AppAccount::account().setId(1001);
        AppAccount::account().setMessageToken(QStringLiteral("token"));
        ASSERT_TRUE(dir.isValid());
        manager = std::make_unique<QXMessageManager>();
        // Each test gets its own store file in the temporary directory, so nothing carries over
        // between tests.
        ASSERT_TRUE(manager->initCoreDataAt(dir.filePath(QStringLiteral("1001.sqlite"))));
        manager->addDelegate(&listener);
    }

    void TearDown() override
    {
        // The manager is destroyed explicitly here; the alert handler is cleared because some
        // tests install a lambda capturing their own locals, which would dangle afterwards.
        manager.reset();
        QXMessageManager::setAlertHandler({});
    }

    void receive(const XmppMessage& message)
    {
        // Emitting the stream's signal directly feeds the manager as if the stanza had arrived,
        // with no network involved.
        emit manager->xmppStream()->messageReceived(message);
    }

    // A new manager on a foreign file that claims the current schema: it opens, but takes
    // no message. Answers the file's path.
    QString useStoreThatTakesNothing()
    {
        // The probe store creates the file with the current schema and closes it at the end of the
        // block, before the table is renamed.
        const QString path = dir.filePath(QStringLiteral("foreign.sqlite"));
        {
            QXMessageStore probe;
            EXPECT_TRUE(probe.openFile(path).ok());
        }
        // With the message table renamed, the file still opens as the current schema, but inserts
        // fail; this is how the tests force messages into the unsaved list.
        runSql(path, "ALTER TABLE message RENAME TO kept_elsewhere");
        // Replacing the pointer destroys the fixture's manager, so the listener must be added
        // again to the new one.
        manager = std::make_unique<QXMessageManager>();
        manager->addDelegate(&listener);
        EXPECT_TRUE(manager->initCoreDataAt(path));
        return path;
    }

    QTemporaryDir dir;
    QStringList log;
    RecordingListener listener { &log };
    std::unique_ptr<QXMessageManager> manager;
};

} // namespace

// The table shows the member rule: a member is a positive decimal id at the chat domain, with the
// domain matched regardless of case and with any resource or none. A name, another domain, a sign,
// letters, zero or an id too large for a 64-bit integer each give 0. Only the bare domain counts
// as the server address; the domain with a resource does not.
TEST(QXMessageManagerAddressTest, OnlyNumericMembersOfTheChatDomainAreMembers)
{
    AppContext::context().updateWithDictionary(
        QJsonObject { { "client", QJsonObject { { "xmppDomain", kDomain } } } });
    const struct
    {
        const char* jid;
        qint64 member;
        bool server;
    } table[] = {
        { "5@chat.test/iPhoneClient", 5, false },
        { "5@chat.test/other", 5, false },
        { "5@CHAT.test", 5, false },
        { "5@other.example/iPhoneClient", 0, false },
        { "alice@chat.test/iPhoneClient", 0, false },
        { "5a@chat.test", 0, false },
        { "-5@chat.test", 0, false },
        { "0@chat.test", 0, false },
        { "99999999999999999999@chat.test", 0, false },
        { "chat.test", 0, true },
        { "chat.test/admin", 0, false },
        { "other.example", 0, false },
        { "", 0, false },
    };
    for (const auto& row : table) {
        EXPECT_EQ(QXMessageManager::memberIdFromJid(QString::fromUtf8(row.jid)), row.member)
            << row.jid;
        EXPECT_EQ(QXMessageManager::isServerAddress(QString::fromUtf8(row.jid)), row.server)
            << row.jid;
    }
    // A JID built from an id always carries the iPhoneClient resource and the configured domain.
    EXPECT_EQ(QXMessageManager::fullJIDStringFromUserId(42), "42@chat.test/iPhoneClient");
}

// Bodies may be plain or HTML-escaped XML with root o. A repeated or non-numeric type reads as
// type 0 while the parse still succeeds, and a missing userId reads as 0. A wrong root, unclosed
// XML, plain text or a document type declaration with an entity is rejected.
TEST(QXServerEventTest, ReadsTypeAndUserFromEscapedOrPlainBodies)
{
    const struct
    {
        const char* body;
        bool ok;
        int type;
        qint64 userId;
    } table[] = {
        { "<o><type>1</type><userId>1002</userId></o>", true, 1, 1002 },
        { "&lt;o&gt;&lt;type&gt;6&lt;/type&gt;&lt;userId&gt;7&lt;/userId&gt;&lt;/o&gt;", true, 6,
            7 },
        { "<o><userId>7</userId><extra>x</extra></o>", true, 0, 7 },
        { "<o><type>2</type><type>3</type><userId>7</userId></o>", true, 0, 7 },
        { "<o><type>x</type></o>", true, 0, 0 },
        { "<p><type>1</type></p>", false, 0, 0 },
        { "<o><type>1</type>", false, 0, 0 },
        { "not xml at all", false, 0, 0 },
        { "<!DOCTYPE o [<!ENTITY e \"1\">]><o><type>&e;</type></o>", false, 0, 0 },
    };
    for (const auto& row : table) {
        const auto event = QXServerEvent::parse(QString::fromUtf8(row.body));
        ASSERT_EQ(event.has_value(), row.ok) << row.body;
        if (event) {
            EXPECT_EQ(event->type, row.type) << row.body;
            EXPECT_EQ(event->userId, row.userId) << row.body;
        }
    }
    // Only &amp; and decimal or hexadecimal character references are decoded; an unknown entity
    // and a lone trailing ampersand stay as they are.
    EXPECT_EQ(QXServerEvent::unescapeHtml(QStringLiteral("a&amp;b&#65;&#x42;&bogus;&")),
        QStringLiteral("a&bAB&bogus;&"));
}

// The chat state is reported before the message, and the body is kept verbatim, markup and quotes
// included.
TEST_F(QXMessageManagerTest, ChatMessageReportsStateThenStoresAndReportsTheMessage)
{
    XmppMessage message = chat(QStringLiteral("7@chat.test/iPhoneClient"), QStringLiteral("m1"),
        QStringLiteral("<b>hi</b> & \"you\""));
    message.chatState = XmppChatState::Composing;
    message.receiptRequested = true;
    receive(message);

    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "L state 2 from 7");
    EXPECT_EQ(log[1], "L message m1 from 7: <b>hi</b> & \"you\"");
    const auto stored = manager->store().messageById(QStringLiteral("m1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userId(), 7);
    EXPECT_FALSE(stored->isOutbound());
    EXPECT_FALSE(stored->hasBeenRead());
    // An incoming message is stored as inbound, unread and already delivered.
    EXPECT_TRUE(stored->hasBeenDelivered());
    EXPECT_EQ(stored->content(), "<b>hi</b> & \"you\"");
}

// A message with a state but no body reports only the state, and one with neither reports nothing;
// neither is stored.
TEST_F(QXMessageManagerTest, StateOnlyOrEmptyChatMessages)
{
    XmppMessage stateOnly = chat(QStringLiteral("7@chat.test/x"), QStringLiteral("s1"), {});
    stateOnly.chatState = XmppChatState::Paused;
    receive(stateOnly);
    receive(chat(QStringLiteral("7@chat.test/x"), QStringLiteral("s2"), QString()));
    EXPECT_EQ(log, QStringList { "L state 3 from 7" });
    EXPECT_EQ(manager->store().conversation(7).size(), 0u);
}

// Duplicates are judged by peer, sender resource and id together: the same stanza twice is one
// message, while the same id from another resource or another peer is new.
TEST_F(QXMessageManagerTest, RedeliveredMessageIsStoredAndReportedOnce)
{
    const XmppMessage message = chat(
        QStringLiteral("7@chat.test/iPhoneClient"), QStringLiteral("dup"), QStringLiteral("once"));
    receive(message);
    receive(message);
    EXPECT_EQ(log, QStringList { "L message dup from 7: once" });
    EXPECT_EQ(manager->store().conversation(7).size(), 1u);
    // A new session of the peer counts from the same id again: a new message.
    receive(
        chat(QStringLiteral("7@chat.test/other"), QStringLiteral("dup"), QStringLiteral("twice")));
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(manager->store().conversation(7).size(), 2u);
    // The same id from another peer is a different message.
    receive(chat(QStringLiteral("8@chat.test/iPhoneClient"), QStringLiteral("dup"),
        QStringLiteral("other")));
    EXPECT_EQ(manager->store().conversation(8).size(), 1u);
}

// A peer that counts ids from 1 each session said "好" as "1" three days ago (it comes
// from the server's offline store, stamped then, and once more as the server resends
// it) and says "好" as "1" again today: today's is stored and shown, the resent copy
// is not. The same holds while the store cannot take messages and they wait in memory.
TEST_F(QXMessageManagerTest, ALaterMessageReusingIdAndTextIsShownAndARedeliveryIsNot)
{
    // Three days back, formatted like a server stamp; the stanza carrying it is received twice to
    // stand for the offline copy and its resend.
    const QByteArray threeDaysAgo
        = XmppDateTime::format(QDateTime::currentDateTimeUtc().addDays(-3)).toLatin1();
    XmppMessage old = delayed(QStringLiteral("1"), QStringLiteral("delay"),
        QString::fromLatin1(XmppNamespaces::kDelay), threeDaysAgo.constData(), "好");
    old.receiptRequested = true;
    XmppMessage today = chat(QStringLiteral("7@chat.test/iPhoneClient"), QStringLiteral("1"), "好");
    today.receiptRequested = true;
    // One report for the stamped message and one for today's; both repeats are dropped.
    const QStringList eachShownOnce { "L message 1 from 7: 好", "L message 1 from 7: 好" };

    receive(old);
    receive(old);
    receive(today);
    receive(today);
    EXPECT_EQ(log, eachShownOnce);
    const auto stored = manager->store().conversation(7);
    ASSERT_EQ(stored.size(), 2u);
    // The conversation lists newest first, so today's time minus the old one must exceed two days,
    // which shows the old message kept its stamped date instead of its arrival time.
    EXPECT_GT(stored[0].createDateMsecs() - stored[1].createDateMsecs(), 2LL * 24 * 3600 * 1000);

    // The same sequence against a store that takes nothing must be deduplicated the same way in
    // memory; the alert handler is silenced so no real alert is raised.
    useStoreThatTakesNothing();
    QXMessageManager::setAlertHandler([](const QString&) {});
    log.clear();
    receive(old);
    receive(old);
    receive(today);
    receive(today);
    EXPECT_EQ(log, eachShownOnce);
    EXPECT_EQ(manager->unsavedMessages().size(), 2u);
}

// The peer says "好" as "a1" from the phone and a second later as "a1" from the computer:
// both are shown and stored, each with its device; the phone's stanza resent with the
// delay stamp of its first delivery is not. The same holds while the store cannot take
// messages and they wait in memory.
TEST_F(QXMessageManagerTest, TheSameIdAndTextFromTwoDevicesOfThePeerAreTwoMessages)
{
    // The resend is stamped a second ago, close enough to the phone message's arrival to count as
    // its copy.
    const QByteArray aSecondAgo
        = XmppDateTime::format(QDateTime::currentDateTimeUtc().addSecs(-1)).toLatin1();
    const XmppMessage fromPhone = chat(QStringLiteral("7@chat.test/phone"), "a1", "好");
    const XmppMessage fromComputer = chat(QStringLiteral("7@chat.test/computer"), "a1", "好");
    // Built from the phone's stanza, so the resend carries the phone resource as well as the
    // stamp.
    XmlElement resent = fromPhone.toElement();
    XmlElement delay(QStringLiteral("delay"), QString::fromLatin1(XmppNamespaces::kDelay));
    delay.setAttribute(QStringLiteral("stamp"), QString::fromLatin1(aSecondAgo));
    resent.appendChild(std::move(delay));
    const XmppMessage phoneResent = XmppMessage::fromElement(resent);
    const QStringList bothShown { "L message a1 from 7: 好", "L message a1 from 7: 好" };

    for (const XmppMessage& m : { fromPhone, fromComputer, phoneResent })
        receive(m);
    EXPECT_EQ(log, bothShown);
    const auto stored = manager->store().conversation(7);
    ASSERT_EQ(stored.size(), 2u);
    // Newest first: the computer's message came second.
    EXPECT_EQ(stored[0].senderResource(), "computer");
    EXPECT_EQ(stored[1].senderResource(), "phone");

    useStoreThatTakesNothing();
    QXMessageManager::setAlertHandler([](const QString&) {});
    log.clear();
    for (const XmppMessage& m : { fromPhone, fromComputer, phoneResent })
        receive(m);
    EXPECT_EQ(log, bothShown);
    ASSERT_EQ(manager->unsavedMessages().size(), 2u);
    // The unsaved list keeps arrival order, unlike the store's conversation listing.
    EXPECT_EQ(manager->unsavedMessages()[1].senderResource(), "computer");
}

// The member's peer got "在吗" two days ago; its app, started again today, sends it once
// more with the time it was written: a copy, not kept or shown again, but confirmed
// again. Without that time it would read as written today, a new message.
TEST_F(QXMessageManagerTest, AMessageSentAgainDaysLaterWithItsTimeIsACopy)
{
    // The seeded row is delivered and two days old; each case below sends the same id, text and
    // resource again and checks how many rows the conversation then has.
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    // Stamps are on the server's clock.
    const qint64 serverAhead = AppContext::context().differentFromServerTimeSeconds();
    QXMessageEntity got;
    got.setMessageId(QStringLiteral("m1"));
    got.setUserId(7);
    got.setSenderResource(QStringLiteral("iPhoneClient"));
    got.setContent(QStringLiteral("在吗"));
    got.setCreateDate(twoDaysAgo);
    got.setHasBeenDelivered(true);
    ASSERT_EQ(manager->store().insert(got), QXMessageStore::InsertResult::Stored);

    // A copy stamped within a few minutes of the stored time leaves the count unchanged, while a
    // day off or no stamp (dated on arrival, today) adds a row. The cases build on one another, so
    // the counts go 1, 1, 2, 3 in order.
    const struct
    {
        const char* name;
        QDateTime stamp; // invalid: none
        int stored;
    } cases[] = {
        { "stamped when it was written", twoDaysAgo, 1 },
        { "stamped a few minutes off", twoDaysAgo.addSecs(5 * 60), 1 },
        { "stamped a day later", twoDaysAgo.addDays(1), 2 },
        { "not stamped", QDateTime(), 3 },
    };
    for (const auto& c : cases) {
        XmppMessage again = chat(QStringLiteral("7@chat.test/iPhoneClient"), QStringLiteral("m1"),
            QStringLiteral("在吗"));
        if (c.stamp.isValid()) {
            XmlElement stanza = again.toElement();
            XmlElement delay(QStringLiteral("delay"), QString::fromLatin1(XmppNamespaces::kDelay));
            delay.setAttribute(
                QStringLiteral("stamp"), XmppDateTime::format(c.stamp.addSecs(serverAhead)));
            stanza.appendChild(std::move(delay));
            again = XmppMessage::fromElement(stanza);
        }
        receive(again);
        EXPECT_EQ(int(manager->store().conversation(7).size()), c.stored) << c.name;
        // The seeded row was inserted directly and never reported, so reports trail stored rows by
        // one.
        EXPECT_EQ(int(log.size()), c.stored - 1) << c.name;
    }
}

TEST_F(QXMessageManagerTest, DelayStampsAreDatedOnTheDeviceClock)
{
    // The server runs an hour ahead of the device.
    const qint64 serverNowMs = (QDateTime::currentSecsSinceEpoch() + 3600) * 1000;
    AppContext::context().updateWithDictionary(
        QJsonObject { { "client", QJsonObject { { "serverTime", double(serverNowMs) } } } });
    const qint64 offset = AppContext::context().differentFromServerTimeSeconds();
    // The offset comes from the server time against the device clock read a moment apart, so it
    // may be a second off.
    ASSERT_NEAR(offset, 3600, 1);

    const QString legacyNs = QString::fromLatin1(XmppNamespaces::kLegacyDelay);
    const QString delayNs = QString::fromLatin1(XmppNamespaces::kDelay);
    // Every stamp names 10:00 UTC on 2 January 2026: the second row as 12:00:00.250 at +02:00, and
    // the legacy ones in the compact form without a zone, read as UTC.
    const struct
    {
        const char* name;
        QString ns;
        const char* stamp;
    } table[] = {
        { "delay", delayNs, "2026-01-02T10:00:00Z" },
        { "delay", delayNs, "2026-01-02T12:00:00.250+02:00" },
        { "x", legacyNs, "20260102T10:00:00" },
        { "delay", legacyNs, "20260102T10:00:00" },
    };
    int n = 0;
    for (const auto& row : table) {
        const QString id = QStringLiteral("d%1").arg(++n);
        receive(delayed(id, QString::fromLatin1(row.name), row.ns, row.stamp));
        const auto stored = manager->store().messageById(id);
        ASSERT_TRUE(stored) << row.stamp;
        // Expected device time is the stamp minus the server offset, e.g. 10:00 UTC less 3600 s
        // gives 09:00 UTC; the second row adds its 250 ms.
        const qint64 expected = QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC)
                                    .addSecs(-offset)
                                    .toMSecsSinceEpoch()
            + (n == 2 ? 250 : 0);
        EXPECT_EQ(stored->createDateMsecs(), expected) << row.stamp;
    }
}

TEST_F(QXMessageManagerTest, ImplausibleDelayStampsAndServerTimesAreNotUsed)
{
    // A broken server time leaves the offset as it was (none here), with no overflow.
    for (const double serverMs : { 1e300, -1e300, 1e15, -5.0, 1.7e308 }) {
        AppContext::context().updateWithDictionary(
            QJsonObject { { "client", QJsonObject { { "serverTime", serverMs } } } });
        EXPECT_EQ(AppContext::context().differentFromServerTimeSeconds(), 0) << serverMs;
    }
    // Stamps at the epoch, in year 1, just before 2000, at the end of year 9999 and centuries
    // ahead are each not used, as the checks below show.
    const char* stamps[] = {
        "1970-01-01T00:00:00Z",
        "0001-01-01T00:00:00Z",
        "1999-12-31T23:59:59Z",
        "9999-12-31T23:59:59Z",
        "2999-01-01T00:00:00+23:59",
    };
    int n = 0;
    for (const char* stamp : stamps) {
        const QString id = QStringLiteral("late%1").arg(++n);
        // Taken before receiving, so the arrival-dated message must fall between this and the time
        // read afterwards, with a second of slack each way.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        receive(delayed(
            id, QStringLiteral("delay"), QString::fromLatin1(XmppNamespaces::kDelay), stamp));
        const auto stored = manager->store().messageById(id);
        ASSERT_TRUE(stored) << stamp;
        // Dated on arrival instead.
        EXPECT_GE(stored->createDateMsecs(), before - 1000) << stamp;
        EXPECT_LE(stored->createDateMsecs(), QDateTime::currentMSecsSinceEpoch() + 1000) << stamp;
    }
}

TEST_F(QXMessageManagerTest, MessagesTheStoreCannotTakeAreKeptToldOnceAndStoredLater)
{
    // The path is kept so the table can be renamed back later in the test.
    const QString path = useStoreThatTakesNothing();
    QStringList alerts;
    QXMessageManager::setAlertHandler([&](const QString& text) { alerts << text; });
    // Counts the signal telling the app that messages could not be saved; it must fire once
    // however many messages wait.
    QSignalSpy told(manager.get(), &QXMessageManager::messagesCannotBeSaved);

    XmppMessage first = chat(QStringLiteral("7@chat.test/a"), QStringLiteral("1"), "一");
    first.receiptRequested = true;
    receive(first);
    receive(chat(QStringLiteral("7@chat.test/a"), QStringLiteral("2"), "二"));
    receive(first); // redelivered while waiting: kept once
    // The same id with another body is another message.
    receive(chat(QStringLiteral("7@chat.test/a"), QStringLiteral("1"), "三"));

    EXPECT_EQ(log,
        (QStringList {
            "L message 1 from 7: 一", "L message 2 from 7: 二", "L message 1 from 7: 三" }));
    ASSERT_EQ(manager->unsavedMessages().size(), 3u);
    // A message that never reached the store has row id 0.
    EXPECT_EQ(manager->unsavedMessages()[0].rowId(), 0);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(alerts, QStringList { QString::fromUtf8(QXMessageManager::kCannotSaveText) });
    // Retrying while the table is still missing fails and leaves the list as it was.
    EXPECT_FALSE(manager->storeUnsavedMessages());
    // The member saw the second one.
    std::vector<QXMessageEntity> seen { manager->unsavedMessages()[1] };
    // Marking an unsaved message read sets the flag on the caller's copy and, as the later unread
    // count shows, on the waiting message too.
    manager->markRead(seen);
    EXPECT_TRUE(seen[0].hasBeenRead());

    // The store takes messages again: the kept ones go in, in the order they came, and
    // are told again, so that what reads the store finds them.
    log.clear();
    // Restoring the table name lets inserts succeed again.
    runSql(path, "ALTER TABLE kept_elsewhere RENAME TO message");
    EXPECT_TRUE(manager->storeUnsavedMessages());
    EXPECT_TRUE(manager->unsavedMessages().empty());
    EXPECT_EQ(log,
        (QStringList {
            "L message 1 from 7: 一", "L message 2 from 7: 二", "L message 1 from 7: 三" }));
    // A row id above 0 shows the re-report carries the stored entity, not the waiting copy.
    EXPECT_GT(listener.last.rowId(), 0) << "told as stored";
    const auto stored = manager->store().conversation(7);
    // Newest first, so the first arrival is listed last.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].content(), "一");
    EXPECT_EQ(stored[1].content(), "二");
    EXPECT_EQ(stored[0].content(), "三");
    EXPECT_EQ(manager->store().unreadCount(7), 2) << "the one seen is stored read";
    EXPECT_TRUE(stored[1].hasBeenRead());

    // Later messages go straight in, told once; the member is not alerted again.
    receive(chat(QStringLiteral("7@chat.test/a"), QStringLiteral("4"), "四"));
    // With the unsaved list drained, a new message is inserted directly and reported once; the
    // signal and the alert stay at one.
    EXPECT_EQ(manager->store().conversation(7).size(), 4u);
    EXPECT_EQ(log.size(), 4);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(QXMessageManagerTest, StoreThatCannotOpenStillKeepsWhatArrives)
{
    // A fresh manager is needed because the fixture's one has already opened a good file.
    manager = std::make_unique<QXMessageManager>();
    manager->addDelegate(&listener);
    const QString path = dir.filePath(QStringLiteral("blocked/1001.sqlite"));
    // A directory at the file's path makes opening fail.
    ASSERT_TRUE(QDir().mkpath(path)); // a directory where the file should be
    EXPECT_FALSE(manager->initCoreDataAt(path));
    receive(chat(QStringLiteral("7@chat.test/a"), QStringLiteral("1"), "hi"));
    EXPECT_EQ(log, QStringList { "L message 1 from 7: hi" });
    // The message is reported even though it could not be stored.
    EXPECT_EQ(manager->unsavedMessages().size(), 1u);
    ASSERT_TRUE(QDir(path).removeRecursively());
    // The retry opens the store at the path given to the failed open, once the directory is gone.
    EXPECT_TRUE(manager->storeUnsavedMessages());
    EXPECT_EQ(manager->store().conversation(7).size(), 1u);
}

TEST_F(QXMessageManagerTest, MessagesFromStrangersAndOtherKindsAreDropped)
{
    // A non-numeric name, a foreign domain, id zero, the domain with a resource and no sender at
    // all.
    const char* senders[] = {
        "alice@chat.test/iPhoneClient",
        "7@other.example/iPhoneClient",
        "0@chat.test/iPhoneClient",
        "chat.test/admin",
        "",
    };
    int n = 0;
    for (const char* from : senders) {
        XmppMessage message = chat(QString::fromUtf8(from), QStringLiteral("x%1").arg(++n),
            QStringLiteral("<o><type>1</type><userId>7</userId></o>"));
        message.chatState = XmppChatState::Composing;
        receive(message);
        message.type.clear(); // also as a would-be server event
        message.id += u'e';
        receive(message);
    }
    XmppMessage group
        = chat(QStringLiteral("7@chat.test/x"), QStringLiteral("g"), QStringLiteral("hi"));
    // Group chat and error types are ignored even from a valid member.
    group.type = QStringLiteral("groupchat");
    receive(group);
    XmppMessage error = group;
    error.type = QStringLiteral("error");
    receive(error);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(manager->store().conversationUserIds().isEmpty());
}

TEST_F(QXMessageManagerTest, TheMembersOtherDevicesAreNoCorrespondentOfHis)
{
    // The account type is set to own only for this loop and set back right after it, so later
    // tests are not affected.
    AppAccount::account().setType(QXAccountTypeOwn);
    int n = 0;
    // The member's own id with another resource, with no resource, and with the domain in another
    // case: none of these counts as a peer.
    for (const char* from : { "1001@chat.test/Android", "1001@chat.test", "1001@CHAT.test/pad" }) {
        SCOPED_TRACE(from);
        XmppMessage message
            = chat(QString::fromUtf8(from), QStringLiteral("own%1").arg(++n), QStringLiteral("hi"));
        message.chatState = XmppChatState::Composing;
        message.receiptRequested = true;
        receive(message);
        XmppMessage receipt = chat(QString::fromUtf8(from), QStringLiteral("r%1").arg(n), {});
        receipt.isReceipt = true;
        // The receipt names the first own message; it must neither mark nor report anything.
        receipt.receiptFor = QStringLiteral("own1");
        receive(receipt);
    }
    AppAccount::account().setType(QXAccountTypeAnonymous);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(manager->store().conversationUserIds().isEmpty());
    EXPECT_EQ(manager->store().allUnreadCount(), 0);

    // Anyone else of the domain still is.
    receive(
        chat(QStringLiteral("1002@chat.test/Android"), QStringLiteral("x"), QStringLiteral("hi")));
    // Conversation user ids come back as strings.
    EXPECT_EQ(manager->store().conversationUserIds(), QStringList { "1002" });
}

TEST_F(QXMessageManagerTest, ServerEventsComeOnlyFromTheDomainAddress)
{
    // No type is set on the first event: a typeless message from the bare domain counts as a
    // server event, as does the type normal next.
    XmppMessage event;
    event.from = QString::fromLatin1(kDomain);
    // HTML-escaped body; the parse unescapes it before reading type and user.
    event.body = QStringLiteral(
        "&lt;o&gt;&lt;type&gt;2&lt;/type&gt;&lt;userId&gt;1002&lt;/userId&gt;&lt;/o&gt;");
    receive(event);
    event.type = QStringLiteral("normal");
    event.body = QStringLiteral("<o><type>6</type><userId>9</userId></o>");
    receive(event);
    event.body = QStringLiteral("<o><type>1</type"); // unreadable: dropped
    receive(event);
    event.body.clear(); // no body: nothing
    receive(event);
    event.type = QStringLiteral("chat"); // the domain is no chat peer
    event.body = QStringLiteral("hello");
    receive(event);
    EXPECT_EQ(log, (QStringList { "L event 2 about 1002", "L event 6 about 9" }));
    EXPECT_TRUE(manager->store().conversationUserIds().isEmpty());
}

TEST_F(QXMessageManagerTest, ReceiptsMarkOnlyThePeersOwnMessages)
{
    QXMessageEntity sent;
    // The id holds both quote characters, so the receipt lookup is checked with them.
    sent.setMessageId(QStringLiteral("out-\"1'"));
    sent.setUserId(7);
    sent.setContent(QStringLiteral("hello"));
    sent.setIsOutbound(true);
    // Outbound and already read, but not yet delivered.
    sent.setHasBeenRead(true);
    sent.setCreateDate(QDateTime::currentDateTimeUtc());
    ASSERT_EQ(manager->store().insert(sent), QXMessageStore::InsertResult::Stored);

    XmppMessage receipt;
    receipt.from = QStringLiteral("8@chat.test/iPhoneClient");
    receipt.isReceipt = true;
    receipt.receiptFor = sent.messageId();
    receive(receipt); // someone else cannot confirm it
    EXPECT_FALSE(manager->store().messageById(sent.messageId())->hasBeenDelivered());
    EXPECT_TRUE(log.isEmpty());

    receipt.from = QStringLiteral("7@chat.test/iPhoneClient");
    receive(receipt);
    EXPECT_TRUE(manager->store().messageById(sent.messageId())->hasBeenDelivered());
    receipt.receiptFor = QStringLiteral("unknown");
    receive(receipt); // listeners still hear of it
    EXPECT_EQ(log, (QStringList { "L delivered out-\"1'", "L delivered unknown" }));

    // A message that asks for a receipt is not read as one.
    XmppMessage both = receipt;
    // With receiptRequested set beside receiptFor it is read as an ordinary message, which has no
    // body here, so nothing is reported.
    both.receiptFor = sent.messageId();
    both.receiptRequested = true;
    log.clear();
    receive(both);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(QXMessageManagerTest, ListenersAreOrderedUniqueAndNeverReachedAfterTheyGo)
{
    QStringList order;
    RecordingListener first(&order, QStringLiteral("A"));
    auto second = std::make_unique<RecordingListener>(&order, QStringLiteral("B"));
    RecordingListener third(&order, QStringLiteral("C"));
    // Starts from no listeners so the fixture's own listener stays out of this log.
    manager->removeAllDelegates();
    manager->addDelegate(&first);
    manager->addDelegate(second.get());
    // Adding the same listener again keeps one entry at its first position, hence three.
    manager->addDelegate(&first);
    manager->addDelegate(&third);
    EXPECT_EQ(manager->delegateCount(), 3);

    XmppMessage state = chat(QStringLiteral("7@chat.test/x"), QStringLiteral("s"), {});
    state.chatState = XmppChatState::Gone;
    receive(state);
    EXPECT_EQ(order, (QStringList { "A state 5 from 7", "B state 5 from 7", "C state 5 from 7" }));

    // A listener that removes a later one during a report: the removed one is skipped.
    order.clear();
    // The expected log shows that third, removed while first is being told, is skipped in the same
    // dispatch, not only in the next one.
    first.onState = [&] { manager->removeDelegate(&third); };
    receive(state);
    EXPECT_EQ(order, (QStringList { "A state 5 from 7", "B state 5 from 7" }));

    // A destroyed listener is no longer reached.
    order.clear();
    first.onState = nullptr;
    // B is destroyed without being removed; the manager stops reaching it, and the count falls to
    // 1.
    second.reset();
    receive(state);
    EXPECT_EQ(order, QStringList { "A state 5 from 7" });
    EXPECT_EQ(manager->delegateCount(), 1);

    // After removing every listener a report reaches no one and the count stays 0.
    manager->removeAllDelegates();
    receive(state);
    EXPECT_EQ(manager->delegateCount(), 0);
}

TEST_F(QXMessageManagerTest, NothingIsSentOrStoredUntilSignedIn)
{
    // Without a connected stream sending fails, and neither the message nor the state leaves a row
    // in the store.
    EXPECT_FALSE(manager->sendMessage(QStringLiteral("hi"), 7));
    manager->sendChatStateUpdate(QXChatStateComposing, 7);
    EXPECT_TRUE(manager->store().conversationUserIds().isEmpty());
}

namespace {

// Qt message handlers are plain function pointers that cannot capture, so collected lines go
// through this global; it is null outside the test so other output is ignored.
QStringList* g_logged = nullptr;

void collectLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (g_logged)
        g_logged->append(text);
}

} // namespace

// Typing in a chat before the chat server took the member sends a state at every key:
// the log says once per chat that it could not go.
TEST_F(QXMessageManagerTest, AnUnsentChatStateIsLoggedOncePerChat)
{
    QStringList logged;
    g_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(&collectLog);
    // Five composing states to member 7, then a paused one, then two states to 8: only the first
    // failure per chat is logged, giving two lines.
    for (int key = 0; key < 5; ++key)
        manager->sendChatStateUpdate(QXChatStateComposing, 7);
    manager->sendChatStateUpdate(QXChatStatePaused, 7);
    manager->sendChatStateUpdate(QXChatStateComposing, 8);
    manager->sendChatStateUpdate(QXChatStateComposing, 8);
    // The previous handler is restored before asserting, so a failed expectation prints normally.
    qInstallMessageHandler(previous);
    g_logged = nullptr;
    EXPECT_EQ(logged.filter(QStringLiteral("chat state not sent")).size(), 2)
        << logged.join(u'\n').toStdString();
}

TEST_F(QXMessageManagerTest, ConnectReportsWhatCannotStart)
{
    QStringList alerts;
    QXMessageManager::setAlertHandler([&](const QString& text) { alerts << text; });

    // With id 0 connect refuses to start. The second failure comes from a CA file that does not
    // exist, read by a separate manager built while that launch option is set.
    AppAccount::account().setId(0); // no member signed in
    EXPECT_FALSE(manager->connect());
    AppAccount::account().setId(1001);
    LaunchOptions options;
    options.chatCaFile = dir.filePath(QStringLiteral("missing-ca.pem"));
    LaunchOptions::setCurrent(options);
    QXMessageManager unreadableCa;
    EXPECT_FALSE(unreadableCa.connect());
    // The options are reset so the CA path does not leak into later tests.
    LaunchOptions::setCurrent(LaunchOptions {});
    EXPECT_EQ(alerts, (QStringList { "连接错误，请检查！", "连接错误，请检查！" }));

    // Started (against a closed port): a second connect changes nothing.
    alerts.clear();
    // Nothing listens on port 1, yet connect starts the stream and returns true; a second call
    // also returns true and raises no alert.
    EXPECT_TRUE(manager->connect());
    EXPECT_NE(manager->xmppStream()->state(), XmppStream::State::Disconnected);
    EXPECT_TRUE(manager->connect());
    // The stream JID is member id, domain and the iPhoneClient resource; the password is the
    // message token, and the TLS peer name is the configured host.
    EXPECT_EQ(manager->xmppStream()->settings().jid.toString(), "1001@chat.test/iPhoneClient");
    EXPECT_EQ(manager->xmppStream()->settings().password, "token");
    EXPECT_EQ(manager->xmppStream()->settings().tlsPeerName, "127.0.0.1");
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(QXMessageManagerTest, SharedInstanceIsReplacedByCleanup)
{
    // Repeated calls give the same object, and existingMessageManager reports it without creating
    // one.
    QXMessageManager* first = QXMessageManager::sharedMessageManager();
    EXPECT_EQ(QXMessageManager::sharedMessageManager(), first);
    EXPECT_EQ(QXMessageManager::existingMessageManager(), first);
    QPointer<QXMessageManager> guard(first);
    // The old instance may only go away once the event loop runs, so the guard is polled for up to
    // two seconds.
    QXMessageManager::cleanup();
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    // After cleanup the next call builds a new instance; it is cleaned up again so the shared
    // state does not reach other tests.
    QXMessageManager* second = QXMessageManager::sharedMessageManager();
    EXPECT_NE(second, nullptr);
    QXMessageManager::cleanup();
}
