#include "messaging/chat/ChattingViewController.h"

#include "core/navigation/AppMap.h"
#include "messaging/QXMessageManager.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingComposingItem.h"
#include "messaging/chat/ChattingDataSource.h"
#include "messaging/chat/ChattingDateItem.h"
#include "messaging/chat/ChattingDeliveredItem.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "messaging/notify/QXAudioManager.h"
#include "platform/framework/Navigator.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Keyboard.h"
#include "platform/xmpp/XmppMessage.h"
#include "shell/alert/QXAlertViewEntity.h"
#include "shell/widgets/QXEmojiView.h"
#include "tests/messaging/chat/ChatTestSupport.h"
#include "tests/support/SqliteTestSupport.h"
#include "tests/support/TapScreen.h"
#include "tools/fakeserver/FakeServerGate.h"

#include <QAbstractAnimation>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>

using namespace chattest;

namespace {

constexpr int kActive = QXChatStateActive;
constexpr int kComposing = QXChatStateComposing;
constexpr int kPaused = QXChatStatePaused;
constexpr int kGone = QXChatStateGone;
constexpr int kBarHeight = ChattingViewController::kBarHeight;

class ChattingViewControllerTest : public ChatScreenTest
{
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        Clock::setForTests(&clock);
    }

    void TearDown() override
    {
        ChatScreenTest::TearDown();
        Clock::setForTests(nullptr);
    }

    ChattingViewController* open(qint64 peer = kPeer)
    {
        auto* screen = new ChattingViewController(peer, recordingChat());
        show(screen);
        clock.advance(0);
        QCoreApplication::processEvents();
        return screen;
    }

    // The peer's profile is answered (not found) only once the gate `profile` points to
    // opens: every load of the chat waits for it meanwhile.
    void holdPeerProfile(QPointer<FakeServerGate>& profile)
    {
        server.route("GET", QStringLiteral("users.cn.json"), [&profile](const FakeServerRequest&) {
            FakeServerReply reply = FakeServerReply::json(QByteArrayLiteral(R"({"user":[]})"));
            reply.heldBy = profile;
            return reply;
        });
    }

    // The chat pushed while its first load waits for the peer's profile.
    ChattingViewController* openWaitingForProfile()
    {
        stack = new NavigationStack(std::make_unique<Screen>());
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        auto* screen = new ChattingViewController(kPeer, recordingChat());
        stack->push(std::unique_ptr<Screen>(screen), false);
        EXPECT_TRUE(waitForProfileAsked(1));
        return screen;
    }

    [[nodiscard]] bool waitForProfileAsked(qsizetype times)
    {
        return QTest::qWaitFor(
            [&] { return requestsTo(QStringLiteral("users.cn.json")).size() == times; }, 5000);
    }

    [[nodiscard]] QString alert() const
    {
        const auto top = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        return top ? top->message() : QString();
    }

    // The conversation as text: messages by their texts, day rows as "<day>" or, when
    // `dated`, by their dates, then "送达" and "typing".
    static QStringList conversation(ChattingViewController* screen, bool dated = false)
    {
        QStringList out;
        ChattingDataSource* source = screen->chattingDataSource();
        if (!source || source->numberOfSections() < 2)
            return out;
        for (const TableItemPtr& item : source->sections().at(1).items) {
            if (const auto message = ChattingMessageItem::objectOf(item))
                out << message->content();
            else if (const auto* day = dynamic_cast<ChattingDateItem*>(item.get()))
                out << (dated ? ChattingDataSource::dayOf(day->date()) : QStringLiteral("<day>"));
            else if (dynamic_cast<ChattingDeliveredItem*>(item.get()))
                out << QStringLiteral("送达");
            else if (dynamic_cast<ChattingComposingItem*>(item.get()))
                out << QStringLiteral("typing");
        }
        return out;
    }
    static QStringList datedRows(ChattingViewController* screen)
    {
        return conversation(screen, true);
    }

    static XmppMessage chatStanza(const QString& from, const QString& id, const QString& body)
    {
        XmppMessage stanza;
        stanza.from = from;
        stanza.to = QStringLiteral("1001@chat.test/iPhoneClient");
        stanza.id = id;
        stanza.type = QStringLiteral("chat");
        stanza.body = body;
        return stanza;
    }

    // What the chat server would hand the member's stream.
    void receive(const QString& from, const QString& id, const QString& body)
    {
        emit manager->xmppStream()->messageReceived(chatStanza(from, id, body));
        QCoreApplication::processEvents();
    }

    // What the chat server hands over late: stamped when it took the message.
    void deliverLate(const QString& id, const QString& body, const QDateTime& stamp)
    {
        XmppMessage stanza = chatStanza(QStringLiteral("7@chat.test/phone"), id, body);
        stanza.delayStamp = stamp.toUTC();
        emit manager->xmppStream()->messageReceived(stanza);
    }

    static std::string joined(const QStringList& rows) { return rows.join(u',').toStdString(); }

    // Lets an animated scroll of the table come to rest.
    void settle(ChattingViewController* screen)
    {
        QCoreApplication::processEvents();
        for (int i = 0; i < 200 && screen->tableView()->isScrollAnimating(); ++i) {
            clock.advance(16);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(screen->tableView()->isScrollAnimating());
    }

    [[nodiscard]] std::string onScreen() const
    {
        return driver->visibleTexts().join(u',').toStdString();
    }

    // The store file renamed away from under the member's manager, and back.
    void breakStore() { runSql(storePath(), "ALTER TABLE message RENAME TO kept_elsewhere"); }
    void mendStore() { runSql(storePath(), "ALTER TABLE kept_elsewhere RENAME TO message"); }
    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("1001.sqlite")); }

    void type(ChattingViewController* screen, const QString& text)
    {
        screen->inputTextEditor()->setFocus();
        ASSERT_TRUE(driver->type(text).ok);
    }

    // A day behind the device: what the chat server delivers is dated by the device,
    // so it lands on the next day.
    FakeClock clock { QDateTime::currentDateTime().addDays(-1) };
};

} // namespace

TEST_F(ChattingViewControllerTest, OnlyFriendsAndFreshEncountersGetAnInputBar)
{
    struct Case
    {
        const char* name;
        bool isFriend;
        bool encounter;
        qint64 metSecondsAgo; // < 0: no date stored
        QString alert;
    };
    const QString expired = QStringLiteral("邂逅已超过24小时，请加对方为好友后继续聊天。");
    const Case cases[] = {
        { "friend", true, false, -1, {} },
        { "met 86399 s ago", false, true, 86399, {} },
        { "met 86400 s ago", false, true, 86400, expired },
        { "listed without a date", false, true, -1, expired },
        { "stranger", false, false, -1, QStringLiteral("请先加对方为好友后再聊天。") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        AppAccount& account = AppAccount::account();
        account.setFriendsId(c.isFriend ? QSet<qint64> { kPeer } : QSet<qint64> {});
        account.setEncounterId(c.encounter ? QSet<qint64> { kPeer } : QSet<qint64> {});
        QMap<qint64, QDateTime> dates;
        if (c.metSecondsAgo >= 0)
            dates.insert(kPeer, Clock::now().addSecs(-c.metSecondsAgo));
        account.setEncounterDate(dates);

        ChattingViewController screen(kPeer, recordingChat());
        EXPECT_EQ(screen.bannerView() != nullptr, c.alert.isEmpty());
        EXPECT_EQ(alert(), c.alert);
    }
    AppAccount::account().setEncounterId({});
    AppAccount::account().setEncounterDate({});
}

TEST_F(ChattingViewControllerTest, BlankInputIsRefusedAndEdgeSpacesAreSentAsTyped)
{
    struct Case
    {
        QString typed;
        QString sent; // empty: refused
    };
    const Case cases[] = {
        { QStringLiteral("   "), {} },
        { QStringLiteral("\n\n"), {} },
        { QStringLiteral(" \n \n"), {} },
        { QStringLiteral(" 词 \n"), QStringLiteral(" 词 ") },
        { QStringLiteral("\n你好"), QStringLiteral("你好") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChattingViewController::sendableText(c.typed), c.sent) << c.typed.toStdString();

    ChattingViewController* screen = open();
    screen->inputTextEditor()->setText(QStringLiteral("   "));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    EXPECT_EQ(alert(), QStringLiteral("请输入内容!"));
    EXPECT_TRUE(chat.sent.isEmpty());
}

TEST_F(ChattingViewControllerTest, AMessageThatCannotGoKeepsItsText)
{
    chat.connected = false;
    ChattingViewController* screen = open();
    type(screen, QStringLiteral("在吗"));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    EXPECT_EQ(alert(), QStringLiteral("消息服务器连接中，稍后请重新发送..."));
    EXPECT_EQ(screen->inputTextEditor()->text(), QStringLiteral("在吗"));
    EXPECT_TRUE(conversation(screen).isEmpty());
    EXPECT_TRUE(chat.sounds.isEmpty());
}

TEST_F(ChattingViewControllerTest, TheFirstMessageBuildsTheConversationAndLaterOnesJoinIt)
{
    ChattingViewController* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("聊天"));
    // What the notification center reads to keep quiet about this chat's messages.
    EXPECT_EQ(screen->property("userId").toLongLong(), kPeer);
    type(screen, QStringLiteral("第一句"));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    waitIdle(screen);
    EXPECT_EQ(conversation(screen), (QStringList { "<day>", "第一句" }));
    EXPECT_TRUE(screen->inputTextEditor()->text().isEmpty());
    EXPECT_EQ(chat.sounds, (QList<int> { QXSoundTypeSentChat }));

    // The peer types: a typing row at the end, and the title says so.
    screen->didReceiveChatStateUpdate(QXChatStateComposing, kPeer);
    EXPECT_EQ(screen->title(), QStringLiteral("正在输入..."));
    EXPECT_EQ(conversation(screen).last(), QStringLiteral("typing"));
    screen->didReceiveChatStateUpdate(QXChatStateComposing, kPeer + 1);
    EXPECT_EQ(conversation(screen).count(QStringLiteral("typing")), 1);

    // Sent while the peer types: before the typing row.
    screen->inputTextEditor()->setText(QStringLiteral("第二句"));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    EXPECT_EQ(conversation(screen), (QStringList { "<day>", "第一句", "第二句", "typing" }));

    // Next day: a day row first. The peer's message ends the typing.
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("p1"), QStringLiteral("明天见"));
    EXPECT_EQ(
        conversation(screen), (QStringList { "<day>", "第一句", "第二句", "<day>", "明天见" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "read while shown";
    EXPECT_EQ(chat.sounds.last(), int(QXSoundTypeReceivedChat));

    // Someone else's message is not this chat's.
    receive(QStringLiteral("8@chat.test/phone"), QStringLiteral("p2"), QStringLiteral("别处"));
    EXPECT_EQ(conversation(screen).size(), 5);
    EXPECT_EQ(manager->store().unreadCount(8), 1);
}

TEST_F(ChattingViewControllerTest, AMessageTooLongForItsRowIsReadWholeFromIt)
{
    // 2,000 characters from a friend: the row shows the first part, and a tap on the
    // message shows the rest down to its last characters.
    const QString ending = QStringLiteral("这是最后八个字啊");
    const QString text = QString(QStringLiteral("很长的消息，")).repeated(332) + ending;
    ASSERT_EQ(text.size(), 2000);
    ChattingViewController* screen = open();
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("long"), text);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return conversation(screen).value(conversation(screen).size() - 1) == text; }, 5000));
    waitIdle(screen);
    EXPECT_FALSE(driver->isShowing(ending)) << "the row holds only a part";

    ChattingCell* row = nullptr;
    for (TableCell* cell : screen->tableView()->visibleCells()) {
        auto* message = qobject_cast<ChattingCell*>(cell);
        if (message && message->lastMsg() && message->lastMsg()->content() == text)
            row = message;
    }
    ASSERT_NE(row, nullptr);
    const QRect list(
        screen->tableView()->mapTo(window.get(), QPoint()), screen->tableView()->size());
    const QRect bubble(
        row->messageContent()->mapTo(window.get(), QPoint()), row->messageContent()->size());
    ASSERT_TRUE(driver->tapAt((bubble & list).center()).ok);
    QCoreApplication::processEvents();

    auto* reader = qobject_cast<TableScreen*>(stack->topScreen());
    ASSERT_TRUE(reader && reader != screen) << "the tap opens the whole text";
    waitIdle(reader);
    TableDataSource* source = reader->dataSource();
    ASSERT_TRUE(source && source->numberOfSections() > 0);
    const int lastSection = source->numberOfSections() - 1;
    reader->tableView()->scrollToRowAtIndexPath(
        IndexPath { lastSection, source->numberOfRowsInSection(lastSection) - 1 },
        TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver->isShowing(ending)) << driver->describeWindow().left(300).toStdString();
}

TEST_F(ChattingViewControllerTest, ABurstOfMessagesIsShownAtOnceWithOneSound)
{
    store(message(QStringLiteral("m0"), true, Clock::now(), QStringLiteral("在吗")));
    ChattingViewController* screen = open();
    screen->didReceiveChatStateUpdate(QXChatStateComposing, kPeer);

    // Heard in one turn of the loop, as a full socket read delivers them.
    constexpr int kBurst = 200;
    QStringList expected { "<day>", "在吗" };
    for (int i = 0; i < kBurst; ++i) {
        XmppMessage stanza;
        stanza.from = QStringLiteral("7@chat.test/phone");
        stanza.to = QStringLiteral("1001@chat.test/iPhoneClient");
        stanza.id = QStringLiteral("b%1").arg(i);
        stanza.type = QStringLiteral("chat");
        stanza.body = QStringLiteral("第%1条").arg(i);
        emit manager->xmppStream()->messageReceived(stanza);
        if (i == 0)
            expected << QStringLiteral("<day>");
        expected << stanza.body;
    }
    QTRY_COMPARE(conversation(screen).size(), expected.size());
    EXPECT_EQ(conversation(screen), expected) << "in order, the typing row gone";
    EXPECT_EQ(chat.sounds, QList<int> { QXSoundTypeReceivedChat });
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);

    // A later message joins the rows the burst left.
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("c1"), QStringLiteral("最后"));
    EXPECT_EQ(conversation(screen).last(), QStringLiteral("最后"));
    EXPECT_EQ(chat.sounds.size(), 2);
}

TEST_F(ChattingViewControllerTest, AMessageDeliveredLateGoesWhereItsDateBelongs)
{
    // Yesterday (day T) the chat went on; the peer's messages of the day before and of
    // that morning reach the open chat only now, stamped when the server took them.
    const QDate t = QDate::currentDate().addDays(-1);
    const auto at
        = [](QDate day, int hour, int minute = 0) { return QDateTime(day, QTime(hour, minute)); };
    store(message(QStringLiteral("m1"), true, at(t, 10), QStringLiteral("上午好")));
    store(message(QStringLiteral("m2"), false, at(t, 10, 5), QStringLiteral("在开会")));
    ChattingViewController* screen = open();
    ASSERT_EQ(conversation(screen), (QStringList { "<day>", "上午好", "在开会" }));

    const auto shown = [](ChattingViewController* chat) { return datedRows(chat); };
    const QString dayBefore = ChattingDataSource::dayOf(at(t.addDays(-1), 12));
    const QString dayT = ChattingDataSource::dayOf(at(t, 12));
    const QStringList inDateOrder { dayBefore, "前天晚上", dayT, "早上八点", "上午好", "在开会" };

    deliverLate(QStringLiteral("l1"), QStringLiteral("前天晚上"), at(t.addDays(-1), 21));
    QCoreApplication::processEvents();
    deliverLate(QStringLiteral("l2"), QStringLiteral("早上八点"), at(t, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(screen) == inDateOrder; }, 5000))
        << shown(screen).join(u',').toStdString();
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "read while shown";

    // A later one still joins at the end; a burst out of order comes in date order too.
    deliverLate(QStringLiteral("l3"), QStringLiteral("散会了"), at(t, 11));
    deliverLate(QStringLiteral("l4"), QStringLiteral("九点半"), at(t, 9, 30));
    const QStringList all { dayBefore, "前天晚上", dayT, "早上八点", "九点半", "上午好", "在开会",
        "散会了" };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(screen) == all; }, 5000))
        << shown(screen).join(u',').toStdString();

    // As the chat opened again shows it.
    ChattingViewController* again = open();
    EXPECT_EQ(shown(again), all);
}

TEST_F(ChattingViewControllerTest, ALateMessageInALongChatJoinsEveryRowTheChatShowed)
{
    // Eight older messages of yesterday, the last the member's own and delivered: the
    // chat opens on the newest six. Ten more arrive while it is open, one at a time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime yesterdayNoon(now.date().addDays(-1), QTime(12, 0));
    const QDateTime firstShown = yesterdayNoon.addSecs(60 * 3);
    const QDateTime dayBefore(now.date().addDays(-2), QTime(12, 0));
    for (int i = 1; i <= 8; ++i) {
        store(message(QStringLiteral("o%1").arg(i), i == 8, yesterdayNoon.addSecs(60 * i),
            QStringLiteral("旧%1").arg(i), true, i == 8));
    }
    const QString d = ChattingDataSource::dayOf(dayBefore);
    const QString y = ChattingDataSource::dayOf(yesterdayNoon);
    const QString t = ChattingDataSource::dayOf(now);
    const QStringList older { "旧3", "旧4", "旧5", "旧6", "旧7", "旧8", "送达" };
    const QStringList live { "第1条", "第2条", "第3条", "第4条", "第5条", "第6条", "第7条", "第8条",
        "第9条", "第10条" };
    ChattingViewController* screen = open();
    ASSERT_EQ(joined(datedRows(screen)), joined(QStringList { y } + older));
    for (int i = 1; i <= 10; ++i) {
        receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("live%1").arg(i),
            QStringLiteral("第%1条").arg(i));
    }
    ASSERT_EQ(
        joined(datedRows(screen)), joined(QStringList { y } + older + QStringList { t } + live));

    const auto arrives = [&](const QString& id, const QString& body, const QDateTime& stamp,
                             const QStringList& rows) {
        deliverLate(id, body, stamp);
        EXPECT_TRUE(QTest::qWaitFor([&] { return datedRows(screen).contains(body); }, 3000))
            << body.toStdString() << " missing from " << joined(datedRows(screen));
        EXPECT_EQ(joined(datedRows(screen)), joined(rows));
    };
    // The peer's word of just after midnight, held by the server, comes now: between
    // the member's delivered message and the ten, under today's day row, the rows
    // around it kept.
    const QStringList today = QStringList { t, "半夜" } + live;
    arrives(QStringLiteral("l1"), QStringLiteral("半夜"), QDateTime(now.date(), QTime(0, 0, 1)),
        QStringList { y } + older + today);
    // Older than every row, on the first row's day: first, under that day's row.
    arrives(QStringLiteral("l2"), QStringLiteral("更早"), firstShown.addSecs(-30),
        QStringList { y, "更早" } + older + today);
    // Older than every row, of a day before: first, under a day row of its own.
    arrives(QStringLiteral("l3"), QStringLiteral("前天中午"), dayBefore,
        QStringList { d, "前天中午", y, "更早" } + older + today);

    // Each was read as it showed, and sounded once.
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
    EXPECT_EQ(chat.sounds.size(), 13);

    // A message in order still joins at the bottom.
    receive(
        QStringLiteral("7@chat.test/phone"), QStringLiteral("live11"), QStringLiteral("第11条"));
    EXPECT_EQ(joined(datedRows(screen)),
        joined(
            QStringList { d, "前天中午", y, "更早" } + older + today + QStringList { "第11条" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
}

TEST_F(ChattingViewControllerTest, ABurstIntoAnEmptyOpenChatShowsEveryMessage)
{
    // An open chat without messages hears ten in one turn of the loop, as a resumed
    // stream hands over what the server held: more than a chat opens with.
    ChattingViewController* screen = open();
    ASSERT_TRUE(datedRows(screen).isEmpty());
    const QDateTime noon(QDate::currentDate().addDays(-1), QTime(12, 0));
    for (int i = 1; i <= 10; ++i) {
        deliverLate(
            QStringLiteral("h%1").arg(i), QStringLiteral("第%1条").arg(i), noon.addSecs(60 * i));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !datedRows(screen).isEmpty(); }, 3000));
    waitIdle(screen);
    EXPECT_EQ(joined(datedRows(screen)),
        joined({ ChattingDataSource::dayOf(noon), "第1条", "第2条", "第3条", "第4条", "第5条",
            "第6条", "第7条", "第8条", "第9条", "第10条" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
    EXPECT_EQ(chat.sounds, QList<int> { QXSoundTypeReceivedChat });
}

TEST_F(ChattingViewControllerTest, AnUnreadMessageOlderThanTheReadOnesShowsWhenTheChatOpens)
{
    // Ten read messages of yesterday noon; the peer's word of two hours before them
    // arrives while the chat is closed (sent again by the peer's next start).
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QDateTime noon(yesterday, QTime(12, 0));
    for (int i = 1; i <= 10; ++i) {
        store(message(QStringLiteral("r%1").arg(i), i % 2 == 0, noon.addSecs(60 * i),
            QStringLiteral("第%1条").arg(i)));
    }
    deliverLate(QStringLiteral("late"), QStringLiteral("两小时前"), noon.addSecs(-2 * 3600));
    QCoreApplication::processEvents();
    ASSERT_EQ(manager->store().unreadCount(kPeer), 1) << "the conversation list counts it";

    ChattingViewController* screen = open();
    settle(screen);
    const QString day = ChattingDataSource::dayOf(noon);
    EXPECT_EQ(joined(datedRows(screen)),
        joined({ day, "两小时前", "第5条", "第6条", "第7条", "第8条", "第9条", "第10条" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "shown, so read";
    EXPECT_TRUE(driver->isShowing(QStringLiteral("第10条")))
        << "opens at its bottom: " << onScreen();
}

// The chat holds six messages of yesterday morning and twelve of yesterday noon; a
// message the server held comes now, dated among the rows, or several come in one read
// with one such.
TEST_F(ChattingViewControllerTest, ALateMessageIsScrolledIntoViewWhereverTheMemberStands)
{
    struct Case
    {
        const char* name;
        bool scrolledUp;
        int lateAfter; // the late one is dated just after 中午第N条
        bool withANewOne; // a message in order comes in the same read
    };
    const Case cases[] = {
        { "at the bottom, the late one far above", false, 2, false },
        { "scrolled up, the late one between the view and the bottom", true, 4, false },
        { "at the bottom, in one read with a new one", false, 2, true },
    };
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QDateTime morning(yesterday, QTime(8, 0));
    const QDateTime noon(yesterday, QTime(12, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager->store().deleteConversation(kPeer));
        for (int i = 1; i <= 6; ++i) {
            store(message(QStringLiteral("o%1").arg(i), false, morning.addSecs(60 * i),
                QStringLiteral("上午第%1条").arg(i)));
        }
        ChattingViewController* screen = open();
        for (int i = 1; i <= 12; ++i) {
            deliverLate(QStringLiteral("t%1").arg(i), QStringLiteral("中午第%1条").arg(i),
                noon.addSecs(120 * i));
            QCoreApplication::processEvents();
        }
        settle(screen);
        const qsizetype before = datedRows(screen).size();
        ASSERT_EQ(before, 19) << joined(datedRows(screen));
        ASSERT_TRUE(driver->isShowing(QStringLiteral("中午第12条"))) << onScreen();
        if (c.scrolledUp) {
            screen->tableView()->setContentOffset(QPointF(0, 0));
            QCoreApplication::processEvents();
            ASSERT_TRUE(driver->isShowing(QStringLiteral("上午第1条"))) << onScreen();
        }

        if (c.withANewOne)
            deliverLate(QStringLiteral("new"), QStringLiteral("刚刚"), noon.addSecs(3600));
        deliverLate(
            QStringLiteral("late"), QStringLiteral("迟到的"), noon.addSecs(120 * c.lateAfter + 60));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return datedRows(screen).contains(QStringLiteral("迟到的")); }, 3000));
        settle(screen);
        EXPECT_TRUE(driver->isShowing(QStringLiteral("迟到的"))) << onScreen();
        EXPECT_EQ(datedRows(screen).size(), before + (c.withANewOne ? 2 : 1))
            << "every row kept: " << joined(datedRows(screen));
        EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
    }
}

// The store takes nothing while the chat is open: what arrives is kept in memory and
// written once the store takes it again.
TEST_F(ChattingViewControllerTest, AMessageTheStoreCouldNotTakeShowsInAnEmptyChatOnceKept)
{
    ChattingViewController* screen = open();
    breakStore();
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("k1"), QStringLiteral("存不下"));
    waitIdle(screen);
    ASSERT_EQ(manager->unsavedMessages().size(), 1u);
    EXPECT_TRUE(datedRows(screen).isEmpty()) << joined(datedRows(screen));

    mendStore();
    EXPECT_TRUE(manager->storeUnsavedMessages());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return datedRows(screen).contains(QStringLiteral("存不下")); }, 3000))
        << joined(datedRows(screen));
    waitIdle(screen);
    const auto kept = manager->store().messageById(QStringLiteral("k1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(joined(datedRows(screen)),
        joined({ ChattingDataSource::dayOf(kept->createDate()), "存不下" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "read as shown";
    EXPECT_EQ(chat.sounds, QList<int> { QXSoundTypeReceivedChat }) << "heard once, as it arrived";
}

TEST_F(ChattingViewControllerTest, AMessageTheStoreCouldNotTakeWhileTheChatLoadsShowsOnceKept)
{
    // The chat waits for the peer's profile while the store takes nothing.
    QPointer<FakeServerGate> profile;
    holdPeerProfile(profile);
    const QDateTime noon(QDate::currentDate().addDays(-1), QTime(12, 0));
    store(message(QStringLiteral("m1"), true, noon, QStringLiteral("在吗")));
    store(message(QStringLiteral("m2"), false, noon.addSecs(60), QStringLiteral("在")));
    FakeServerGate gate;
    profile = &gate;
    ChattingViewController* screen = openWaitingForProfile();

    breakStore();
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("k1"), QStringLiteral("存不下"));
    ASSERT_EQ(manager->unsavedMessages().size(), 1u);
    mendStore();
    EXPECT_TRUE(manager->storeUnsavedMessages());
    QCoreApplication::processEvents();
    gate.open();
    waitIdle(screen);
    const auto kept = manager->store().messageById(QStringLiteral("k1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(joined(datedRows(screen)),
        joined({ ChattingDataSource::dayOf(noon), "在吗", "在",
            ChattingDataSource::dayOf(kept->createDate()), "存不下" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "read as shown";
}

TEST_F(ChattingViewControllerTest, AHeldMessageShownInTheChatIsStoredReadOnceKept)
{
    for (const bool closedFirst : { false, true }) {
        SCOPED_TRACE(closedFirst ? "the chat closed before the store recovers" : "still open");
        ASSERT_TRUE(manager->store().deleteConversation(kPeer));
        const QDateTime now = QDateTime::currentDateTime();
        store(message(QStringLiteral("m0"), true, now.addSecs(-5), QStringLiteral("在吗")));
        ChattingViewController* screen = open();
        breakStore();
        receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("k%1").arg(int(closedFirst)),
            QStringLiteral("看到了"));
        QCoreApplication::processEvents();
        ASSERT_EQ(manager->unsavedMessages().size(), 1u);
        ASSERT_EQ(conversation(screen), (QStringList { "<day>", "在吗", "看到了" }))
            << "shown from memory";
        if (closedFirst) {
            stack->pop(false);
            QCoreApplication::processEvents();
        }

        mendStore();
        EXPECT_TRUE(manager->storeUnsavedMessages());
        QCoreApplication::processEvents();
        EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "the member saw it";
        EXPECT_EQ(manager->store().allUnreadCount(), 0);
        if (!closedFirst) {
            EXPECT_EQ(conversation(screen), (QStringList { "<day>", "在吗", "看到了" }))
                << "shown once";
            EXPECT_EQ(chat.sounds, QList<int> { QXSoundTypeReceivedChat }) << "heard once";
        }
        chat.sounds.clear();
    }
}

TEST_F(ChattingViewControllerTest, WhatArrivesWhileTheChatWaitsForThePeersProfileShowsWithTheRest)
{
    // The peer's profile is slow to come, and not found: every load of the chat waits
    // for the answer. Ten unread messages wait for the member.
    QPointer<FakeServerGate> profile;
    holdPeerProfile(profile);
    const QDateTime noon(QDate::currentDate().addDays(-1), QTime(12, 0));
    for (int i = 1; i <= 10; ++i) {
        store(message(QStringLiteral("u%1").arg(i), false, noon.addSecs(30 * i),
            QStringLiteral("第%1条").arg(i), false));
    }

    // Opened; while it waits, one more comes.
    FakeServerGate first;
    profile = &first;
    ChattingViewController* screen = openWaitingForProfile();
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("u11"), QStringLiteral("第11条"));
    first.open();
    waitIdle(screen);
    EXPECT_EQ(joined(datedRows(screen)),
        joined({ ChattingDataSource::dayOf(noon), "第1条", "第2条", "第3条", "第4条", "第5条",
            "第6条", "第7条", "第8条", "第9条", "第10条",
            ChattingDataSource::dayOf(QDateTime::currentDateTime()), "第11条" }));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);

    // Back from a screen on top, the chat reads itself again and waits again; what
    // comes meanwhile stays.
    FakeServerGate again;
    profile = &again;
    stack->push(std::make_unique<Screen>(), false);
    stack->pop(false);
    ASSERT_TRUE(waitForProfileAsked(2));
    receive(QStringLiteral("7@chat.test/phone"), QStringLiteral("u12"), QStringLiteral("第12条"));
    again.open();
    waitIdle(screen);
    EXPECT_EQ(datedRows(screen).value(datedRows(screen).size() - 1).toStdString(), "第12条")
        << joined(datedRows(screen));
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
}

TEST_F(ChattingViewControllerTest, AReceiptMovesTheMarkerOnlyForward)
{
    store(message(QStringLiteral("m1"), true, Clock::now().addSecs(-300), QStringLiteral("一")));
    store(message(QStringLiteral("m2"), true, Clock::now().addSecs(-200), QStringLiteral("二")));
    ChattingViewController* screen = open();
    EXPECT_EQ(conversation(screen), (QStringList { "<day>", "一", "二" }));

    const auto deliver = [&](const QString& id) {
        XmppMessage receipt;
        receipt.from = QStringLiteral("7@chat.test/phone");
        receipt.to = QStringLiteral("1001@chat.test/iPhoneClient");
        receipt.id = QStringLiteral("r-") + id;
        receipt.isReceipt = true;
        receipt.receiptFor = id;
        emit manager->xmppStream()->messageReceived(receipt);
        QCoreApplication::processEvents();
    };
    deliver(QStringLiteral("m2"));
    EXPECT_EQ(conversation(screen), (QStringList { "<day>", "一", "二", "送达" }));
    deliver(QStringLiteral("m1"));
    EXPECT_EQ(conversation(screen), (QStringList { "<day>", "一", "二", "送达" }));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("送达")));
}

TEST_F(ChattingViewControllerTest, TypingSendsComposingOnceThenActiveFiveToTenSecondsLater)
{
    ChattingViewController* screen = open();
    EXPECT_EQ(chat.states, (QList<int> { kActive })) << "appearing";
    chat.states.clear();

    type(screen, QStringLiteral("a"));
    type(screen, QStringLiteral("bc"));
    EXPECT_EQ(chat.states, (QList<int> { kComposing }));
    clock.advance(5000);
    EXPECT_EQ(chat.states, (QList<int> { kComposing })) << "not yet more than 5 s";
    clock.advance(5000);
    EXPECT_EQ(chat.states, (QList<int> { kComposing, kActive }));
    EXPECT_EQ(screen->composingTimestamp(), 0);

    // Emptying the input is active at once; losing the focus is active then paused.
    type(screen, QStringLiteral("d"));
    screen->inputTextEditor()->clear();
    EXPECT_EQ(chat.states.mid(2), (QList<int> { kComposing, kActive }));
    screen->inputTextEditor()->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(chat.states.mid(4), (QList<int> { kPaused }));
}

TEST_F(ChattingViewControllerTest, LeavingWhileTypingSendsGoneAndNothingAfterIt)
{
    ChattingViewController* screen = open();
    type(screen, QStringLiteral("写到一半"));
    chat.states.clear();

    // Another screen over the chat (the peer's profile).
    stack->push(std::make_unique<Screen>(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(chat.states, (QList<int> { kActive, kGone, kGone }));
    EXPECT_FALSE(screen->isComposingTimerRunning());

    clock.advance(60 * 1000);
    EXPECT_EQ(chat.states, (QList<int> { kActive, kGone, kGone })) << "no active after gone";

    // Back on the chat: active again, and the timer runs.
    stack->pop(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(chat.states.last(), kActive);
    EXPECT_TRUE(screen->isComposingTimerRunning());

    // Leaving from active: gone twice.
    chat.states.clear();
    stack->push(std::make_unique<Screen>(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(chat.states, (QList<int> { kGone, kGone }));
}

TEST_F(
    ChattingViewControllerTest, AScreenOpenedWhileTypingTakesTheKeyboardAwayAndStatesStayAsListed)
{
    struct Case
    {
        const char* button;
        const char* screenClass;
        bool withMessage; // the history button shows only over a conversation
    };
    const Case cases[] = {
        { "TA的资料", "ProfileViewController", false },
        { "聊天记录", "ChattingHistoryViewController", true },
    };
    // The chat and what it opens go through the navigator, onto one stack.
    AppMap::map()->registerScreen(QStringLiteral("ChattingViewController"),
        QStringLiteral("initWithUserId:"), [this](qint64 userId) -> std::unique_ptr<Screen> {
            return std::make_unique<ChattingViewController>(userId, recordingChat());
        });
    window->makeKeyAndVisible();
    Navigator* navigator = AppMap::map()->navigator();
    QPointer<TapScreen> cover;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AppMap::map()->registerScreen(QString::fromUtf8(c.screenClass),
            QStringLiteral("initWithUserId:"), [&cover](qint64) -> std::unique_ptr<Screen> {
                auto screen = std::make_unique<TapScreen>();
                cover = screen.get();
                return screen;
            });
        if (c.withMessage)
            store(message(QStringLiteral("m-%1").arg(c.button), false, Clock::now().addSecs(-60)));
        auto* screen = qobject_cast<ChattingViewController*>(
            navigator->openUrl(QStringLiteral("qx://message/chat/%1").arg(kPeer)));
        ASSERT_NE(screen, nullptr);
        NavigationStack* stack = navigator->currentStack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->isTransitioning(); }, 5000));
        waitIdle(screen);
        clock.advance(0);
        chat = {}; // what the chat opened before said on leaving is done with
        Keyboard* keyboard = Keyboard::of(screen);
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(driver->focus(QStringLiteral("请输入内容")).ok);
        ASSERT_TRUE(driver->type(QStringLiteral("写到一半")).ok);
        ASSERT_TRUE(keyboard->isVisible());
        const std::optional<QPoint> key = keyboard->keyCenter(QStringLiteral("a"));
        ASSERT_TRUE(key);
        EXPECT_EQ(chat.states, (QList<int> { kComposing }));
        chat.states.clear();

        ASSERT_TRUE(driver->tap(QString::fromUtf8(c.button)).ok);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return cover && stack->topScreen() == cover && !stack->isTransitioning(); },
            5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->isMoving(); }, 5000));
        QCoreApplication::processEvents();

        EXPECT_FALSE(keyboard->isVisible());
        EXPECT_FALSE(keyboard->panel()->isVisible());
        EXPECT_FALSE(screen->inputTextEditor()->hasFocus());
        // Will disappear: active then gone; did disappear: gone. Nothing for the focus.
        EXPECT_EQ(chat.states, (QList<int> { kActive, kGone, kGone }));

        // The keys are gone: a tap where one stood reaches the screen on top.
        ASSERT_TRUE(driver->tapAt(*key).ok);
        EXPECT_EQ(cover->taps(), 1);
        EXPECT_EQ(screen->inputTextEditor()->text(), QStringLiteral("写到一半"));
        EXPECT_EQ(chat.states, (QList<int> { kActive, kGone, kGone }));

        // Back on the chat: active, and the bar lies at the bottom with no keyboard.
        ASSERT_TRUE(driver->back().ok);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return stack->topScreen() == screen && !stack->isTransitioning(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(chat.states, (QList<int> { kActive, kGone, kGone, kActive }));
        EXPECT_FALSE(keyboard->isVisible());
        EXPECT_EQ(screen->bannerView()->geometry().bottom() + 1, screen->height());
        EXPECT_EQ(screen->tableView()->geometry().bottom() + 1, screen->bannerView()->y());
    }
}

TEST_F(ChattingViewControllerTest, TheEmojiButtonSwapsThePanelAndTheKeyboard)
{
    ChattingViewController* screen = open();
    const int barBottom = screen->height();
    EXPECT_EQ(screen->bannerView()->geometry().bottom() + 1, barBottom);

    ASSERT_TRUE(driver->tapAt(screen->emojiButton()->mapTo(window.get(), QPoint(22, 20))).ok);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isShowEmoji());
    EXPECT_TRUE(screen->emojiKeyboard()->isVisible());
    EXPECT_EQ(screen->emojiKeyboard()->geometry().bottom() + 1, barBottom);
    EXPECT_EQ(screen->emojiView()->geometry(), QRect(0, 16, 320, 200))
        << "7 emoji a row across the phone";
    EXPECT_EQ(screen->bannerView()->geometry().bottom() + 1, screen->emojiKeyboard()->y());

    // An emoji goes into the input as typed.
    screen->inputTextEditor()->setText(QStringLiteral("哈"));
    screen->didTouchEmojiView(screen->emojiView(), screen->emojiView()->symbolArray().at(0));
    EXPECT_EQ(screen->inputTextEditor()->text(),
        QStringLiteral("哈") + screen->emojiView()->symbolArray().at(0));

    ASSERT_TRUE(driver->tapAt(screen->emojiButton()->mapTo(window.get(), QPoint(22, 20))).ok);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isShowEmoji());
    EXPECT_TRUE(screen->inputTextEditor()->hasFocus());
    Keyboard* keyboard = Keyboard::of(screen);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_FALSE(screen->emojiKeyboard()->isVisible());

    // The emoji sent and shown as it was typed.
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    waitIdle(screen);
    EXPECT_EQ(chat.sent,
        (QStringList { QStringLiteral("哈") + screen->emojiView()->symbolArray().at(0) }));
    // The reload of the first message leaves the table above the bar and the keyboard.
    EXPECT_EQ(screen->tableView()->geometry().bottom() + 1, screen->bannerView()->y());
    EXPECT_EQ(screen->bannerView()->mapTo(window.get(), QPoint(0, kBarHeight)).y(),
        keyboard->shownFrame().top());
}

TEST_F(ChattingViewControllerTest, TheInputBarRidesOnTheKeyboardFrameByFrame)
{
    ChattingViewController* screen = open();
    Keyboard* keyboard = Keyboard::of(screen);
    ASSERT_NE(keyboard, nullptr);
    Animator::setTimeScale(1);
    // The keyboard's slide and the bar's, held and walked through together: the keys
    // never cover the bar, nor does a gap open between them.
    const auto walkTogether = [&](const char* way) {
        QList<QAbstractAnimation*> slides;
        for (QWidget* moving : { keyboard->panel(), static_cast<QWidget*>(screen->bannerView()) }) {
            for (QAbstractAnimation* slide :
                moving->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
                if (slide->state() == QAbstractAnimation::Running)
                    slides.append(slide);
            }
        }
        ASSERT_EQ(slides.size(), 2) << way;
        for (QAbstractAnimation* slide : slides)
            slide->pause();
        const int duration = slides.first()->duration();
        ASSERT_EQ(slides.last()->duration(), duration) << way;
        // The last step reaches the end, where both stop.
        for (int t = 0;; t = std::min(t + 10, duration)) {
            for (QAbstractAnimation* slide : slides)
                slide->setCurrentTime(t);
            // A pixel apart at most: each rounds its own frame.
            EXPECT_NEAR(screen->bannerView()->mapTo(window.get(), QPoint(0, kBarHeight)).y(),
                keyboard->panel()->y(), 1)
                << way << " at " << t << " ms";
            if (t == duration)
                break;
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(keyboard->isMoving()) << way;
    };

    screen->inputTextEditor()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(keyboard->isVisible());
    walkTogether("up");

    screen->inputTextEditor()->clearFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(keyboard->isVisible());
    walkTogether("down");
}

TEST_F(ChattingViewControllerTest, AFriendshipEndedMeanwhileClosesTheChatAtTheNextSend)
{
    ChattingViewController* screen = open();
    QPointer<ChattingViewController> alive = screen;
    AppAccount::account().setFriendsId({});
    type(screen, QStringLiteral("还在吗"));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    EXPECT_EQ(alert(), QStringLiteral("请先加对方为好友后再聊天。"));
    EXPECT_TRUE(chat.sent.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == root; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 3000)) << "the chat is closed";
}

TEST_F(ChattingViewControllerTest, AScreenLeftFromASignedOutMemberStartsNoChat)
{
    // The product's own chat access, bound to the member signed in now.
    AppAccount& account = AppAccount::account();
    ASSERT_FALSE(account.isAnonymous());
    QXMessageManager::cleanup();
    ChattingChatManager leftover;
    auto* screen = new ChattingViewController(kPeer);
    show(screen);
    ASSERT_NE(QXMessageManager::existingMessageManager(), nullptr);

    // Sign-out: the manager goes with the member.
    QXMessageManager::cleanup();
    account.setType(QXAccountTypeAnonymous);
    account.setId(0);
    ASSERT_EQ(QXMessageManager::existingMessageManager(), nullptr);

    // What the leftover screen still does reaches no chat and makes none.
    type(screen, QStringLiteral("还在吗"));
    ASSERT_TRUE(driver->tap(QStringLiteral("发送")).ok);
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);
    stack->pop(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);

    // Nor for the next member: the screen was not theirs.
    account.setType(QXAccountTypeOwn);
    account.setId(2002);
    EXPECT_EQ(leftover.manager(), nullptr);
    EXPECT_FALSE(leftover.sendMessage(QStringLiteral("你好"), kPeer).has_value());
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);
}
