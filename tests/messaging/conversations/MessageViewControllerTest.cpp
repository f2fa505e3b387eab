/*
 * Tests the conversation list screen through the conversations fixture. Each test seeds users,
 * unapproved friend requests or stored messages, shows a MessageViewController and reads back what
 * its data source lists and what its cells draw. The helpers flatten sections into strings, find a
 * visible cell by nickname or peer id, and lay out a label's text the way it is drawn. SetUp stubs
 * the chat and friend picker screens so that taps are only recorded. It also routes friend accept
 * and decline calls to a server that refuseAnswer can make fail.
 */
#include "messaging/conversations/MessageViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/QXBroadcasts.h"
#include "core/cache/QXUserCacheManager.h"
#include "messaging/conversations/FriendsRelationCell.h"
#include "messaging/conversations/MessageCell.h"
#include "messaging/conversations/MessageDataSource.h"
#include "messaging/notify/QXNotificationBar.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "platform/xmpp/XmppMessage.h"
#include "shell/list/QXBaseSectionHeaderView.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/widgets/QXBadgeView.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/messaging/conversations/ConversationsTestSupport.h"

#include <QDir>
#include <cmath>

using namespace convtest;

namespace {

class MessageListTest : public ConversationsTest
{
protected:
    void SetUp() override
    {
        ConversationsTest::SetUp();
        // The factory records the peer and returns nullptr, so tapping a conversation appends its
        // id to chatsOpened without pushing a chat screen.
        AppMap::map()->registerScreen(QStringLiteral("ChattingViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                chatsOpened << id;
                return nullptr;
            });
        AppMap::map()->registerScreen(QStringLiteral("SelectFriendsViewController"),
            [this](qint64) -> std::unique_ptr<Screen> {
                ++pickerOpened;
                return nullptr;
            });
        // Accepting and declining hit users/<own id>/friends/<peer> with POST and DELETE. While
        // refuseAnswer is set, both get a 500 reply, otherwise an empty 200 body.
        for (const QByteArray& method : { QByteArray("POST"), QByteArray("DELETE") }) {
            server.route(method, QStringLiteral("users/%1/friends/*").arg(kOwnId),
                [this](const FakeServerRequest&) {
                    return refuseAnswer ? FakeServerReply::json("{}", 500)
                                        : FakeServerReply::json("{}");
                });
        }
    }

    // Section titles in brackets, then each row: a peer's id for a conversation, a
    // nickname for a request, the text of a function or empty row.
    static QStringList shown(MessageViewController* screen)
    {
        QStringList out;
        for (const TableSection& section : screen->messageDataSource()->sections()) {
            // A section without a title adds no bracketed line, which is why the function row
            // appears before any header.
            if (!section.title.isEmpty())
                out << QStringLiteral("[%1]").arg(section.title);
            for (const TableItemPtr& item : section.items) {
                // Items are matched in order: message entity, user, string item, empty-list item.
                // Any other kind adds nothing to the result.
                if (const auto message = TableObjectItem<QXMessageEntity>::objectOf(item))
                    out << QString::number(message->userId());
                else if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
                    out << user->nickname();
                else if (const auto* text = dynamic_cast<const TableStringItem*>(item.get()))
                    out << text->string();
                else if (const auto* empty = dynamic_cast<const QXEmptyListItem*>(item.get()))
                    out << empty->text();
            }
        }
        return out;
    }

    // Searches visible cells only, so a row scrolled out gives nullptr. The first cell of type
    // Cell whose name label equals `name` is returned, so rows sharing a nickname need rowOf
    // instead.
    template <class Cell> Cell* cellShowing(MessageViewController* screen, const QString& name)
    {
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            auto* row = qobject_cast<Cell*>(cell);
            if (row && row->nameLabel()->text() == name)
                return row;
        }
        return nullptr;
    }

    // The conversation row of `peer`, scrolled into view.
    static MessageCell* rowOf(MessageViewController* screen, qint64 peer)
    {
        const QList<TableSection>& sections = screen->messageDataSource()->sections();
        for (int s = 0; s < sections.size(); ++s) {
            for (int r = 0; r < sections.at(s).items.size(); ++r) {
                const auto message
                    = TableObjectItem<QXMessageEntity>::objectOf(sections.at(s).items.at(r));
                if (message && message->userId() == peer) {
                    // Scrolling and then processing events makes the row's cell exist and be laid
                    // out before the visible cells are searched below.
                    screen->tableView()->scrollToRowAtIndexPath(
                        { s, r }, TableView::ScrollPosition::Middle, false);
                    QCoreApplication::processEvents();
                }
            }
        }
        // A peer with no conversation row, or whose row is still not visible, gives nullptr.
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            auto* row = qobject_cast<MessageCell*>(cell);
            const auto message
                = row ? TableObjectItem<QXMessageEntity>::objectOf(row->object()) : nullptr;
            if (message && message->userId() == peer)
                return row;
        }
        return nullptr;
    }

    // What `label` draws in its frame, a line a string.
    static QStringList drawn(const Label* label)
    {
        // The text is laid out within the label's current width and height, so a cut name comes
        // back as a first line ending in "…".
        return TextPainter::layout(
            label->text(), label->attributes(), label->width(), label->height())
            .lines;
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void keepScreenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        // Without the variable nothing is written, so screenshots never change a test's result.
        if (!dir.isEmpty()) {
            EXPECT_TRUE(window->grabPng(QDir(dir).filePath(name)));
        }
    }

    static QXBarButtonItem* barButton(Screen* screen)
    {
        // Gives nullptr when the right item is absent or of another type, as on a list with no
        // conversations.
        return qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    }

    QList<qint64> chatsOpened;
    int pickerOpened = 0;
    bool refuseAnswer = false;
};

} // namespace

TEST_F(MessageListTest, WithoutRequestsOrConversationsItLeadsToFriends)
{
    // With no requests and no conversations, only the function row and the empty row appear. There
    // is no bar button, and no user lookup is made.
    auto* screen = show(new MessageViewController);
    EXPECT_EQ(screen->title(), QStringLiteral("聊天"));
    EXPECT_EQ(shown(screen),
        (QStringList { QStringLiteral("找TA聊天"), QStringLiteral("去这里找好友聊天吧") }));
    EXPECT_EQ(screen->rightBarItem(), nullptr);
    EXPECT_EQ(userFetches, 0) << "nobody to look up";

    ASSERT_TRUE(driver->tap(QStringLiteral("找TA聊天")).ok);
    EXPECT_EQ(pickerOpened, 1);
}

TEST_F(MessageListTest, RequestsAreCountedEvenWhenAUserCannotBeFound)
{
    addUser(3001, QStringLiteral("小林"));
    // 3002 has no entry in known, so the lookup answers with one user. The header still counts 2
    // while only 小林 is listed.
    AppAccount::account().setFriendsUnapprovedId({ 3001, 3002 });
    auto* screen = show(new MessageViewController);
    EXPECT_EQ(shown(screen),
        (QStringList {
            QStringLiteral("找TA聊天"), QStringLiteral("[2个好友邀请]"), QStringLiteral("小林") }));
    auto* row = cellShowing<FriendsRelationCell>(screen, QStringLiteral("小林"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tagsLabel()->text(), QStringLiteral("好友申请"));
    EXPECT_EQ(row->cityLabel()->text(), QStringLiteral("北京市"));
    // The two buttons are 44 wide and sit side by side: accept covers x 220 to 263 and decline
    // starts at 264.
    EXPECT_EQ(row->acceptButton()->geometry(), QRect(220, 10, 44, 50));
    EXPECT_EQ(row->declineButton()->geometry(), QRect(264, 10, 44, 50));
    EXPECT_EQ(screen->rightBarItem(), nullptr) << "requests alone cannot be removed";
}

TEST_F(MessageListTest, ASessionsRequestsNamingNobodyOrTheMemberAreNotCountedNorListed)
{
    addUser(3001, QStringLiteral("小林"));
    addUser(3002, QStringLiteral("小周"));
    addUser(kOwnId, QStringLiteral("我自己"));
    // The unapproved ids arrive as one space-separated string. The expected list shows 0, -5 and
    // the member's own id 1001 left out, leaving 3001 and 3002.
    const QByteArray reply = R"({"session": {"sessionToken": "S-2",
        "user": {"id": 1001, "nickname": "小明"},
        "relationship": {"unapproved": {"id": "0 3001 -5 1001 3002"}}}})";
    ASSERT_TRUE(
        AppAccount::account().updateWithDictionary(QJsonDocument::fromJson(reply).object()));

    auto* screen = show(new MessageViewController);
    EXPECT_EQ(shown(screen),
        (QStringList { QStringLiteral("找TA聊天"), QStringLiteral("[2个好友邀请]"),
            QStringLiteral("小林"), QStringLiteral("小周") }));
    EXPECT_EQ(cellShowing<FriendsRelationCell>(screen, QStringLiteral("我自己")), nullptr);

    // The bar and the conversations tab count the same two.
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(center->checkNotificationCount(), 2);
    EXPECT_EQ(center->messageCount(), 2);
    EXPECT_EQ(center->notificationBar()->secondLineLabel()->label()->text(),
        QStringLiteral("2个好友邀请/0条未读聊天信息"));
}

TEST_F(MessageListTest, UnreadConversationsComeFirstThenNewerOnes)
{
    for (auto [id, name] : { std::pair { 3001, "甲" }, { 3002, "乙" }, { 3003, "丙" } })
        addUser(id, QString::fromUtf8(name));
    // 3001 is the oldest but unread, so it leads. Then 3002, at one minute ago, comes before 3003
    // at thirty minutes.
    store(3001, QStringLiteral("早上好"), 60, false, false); // old, unread
    store(3002, QStringLiteral("刚刚"), 1, true, true); // newest, sent (read)
    store(3003, QStringLiteral("中午"), 30, false, true);
    auto* screen = show(new MessageViewController);
    EXPECT_EQ(shown(screen),
        (QStringList { QStringLiteral("找TA聊天"), QStringLiteral("[3个会话]"),
            QStringLiteral("3001"), QStringLiteral("3002"), QStringLiteral("3003") }));
    EXPECT_EQ(userFetches, 1) << "the peers come in one request";

    auto* unread = cellShowing<MessageCell>(screen, QStringLiteral("甲"));
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->descriptionLabel()->text(), QStringLiteral("新消息"));
    EXPECT_EQ(unread->descriptionLabel()->textColor(), QColor(224, 18, 4));
    EXPECT_TRUE(unread->markView()->isVisible());
    EXPECT_EQ(unread->markView()->title(), QStringLiteral("1"));
    // The badge's last column is x 309, so right() + 1 is 310.
    EXPECT_EQ(unread->markView()->geometry().right() + 1, 310);

    auto* read = cellShowing<MessageCell>(screen, QStringLiteral("乙"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->descriptionLabel()->text(), QStringLiteral("刚刚"));
    EXPECT_FALSE(read->markView()->isVisible());
    EXPECT_EQ(read->cityLabel()->text(), QStringLiteral("北京市"));
    // The time text follows the clock, so only its length of 16 characters is checked.
    EXPECT_EQ(read->createTimeLabel()->text().size(), 16)
        << read->createTimeLabel()->text().toStdString();

    ASSERT_TRUE(driver->tap(QStringLiteral("丙")).ok);
    EXPECT_EQ(chatsOpened, QList<qint64> { 3003 });
}

TEST_F(MessageListTest, ARowWhosePeerLeftTheCacheShowsThePeerAgain)
{
    addUser(3001, QStringLiteral("甲"));
    store(3001, QStringLiteral("早上好"), 5, false, true);
    auto* screen = show(new MessageViewController);
    ASSERT_NE(cellShowing<MessageCell>(screen, QStringLiteral("甲")), nullptr);

    // A memory warning empties the cache; the list is drawn again before it reloads.
    QXUserCacheManager::sharedUserCacheManager().cleanupCache();
    screen->tableView()->reloadData();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cellShowing<MessageCell>(screen, QStringLiteral("甲")) != nullptr; }, 3000));
    // One fetch happened when the list first showed; emptying the cache makes the redraw look up
    // 3001 again, giving 2.
    EXPECT_EQ(userFetches, 2);
}

TEST_F(MessageListTest, AnEncounterShowsItsMarkOverTheUnreadCount)
{
    addUser(3001, QStringLiteral("路人"));
    // Three unread messages would show a count of 3, but the encounter mark 邂逅 takes the badge
    // while the description still reads 新消息.
    AppAccount::account().addEncounterId(3001);
    for (int i = 0; i < 3; ++i)
        store(3001, QStringLiteral("你好%1").arg(i), 10 - i, false, false);
    auto* screen = show(new MessageViewController);
    auto* row = cellShowing<MessageCell>(screen, QStringLiteral("路人"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->descriptionLabel()->text(), QStringLiteral("新消息"));
    EXPECT_EQ(row->markView()->title(), QStringLiteral("邂逅"));
    EXPECT_TRUE(row->markView()->isVisible());
}

TEST_F(MessageListTest, ALongNicknameIsCutWithAnEllipsisWhereTheRowsOtherPartsBegin)
{
    // One long name on four rows: three unread with the count, read with the latest
    // message, and an encounter ("邂逅") of each kind; a short name below them.
    const QString longName = QStringLiteral("一个名字特别特别特别特别长的用户昵称");
    // A peer, whether its messages are unread, and whether the peer is an encounter.
    struct Row
    {
        qint64 peer;
        bool unread;
        bool encounter;
    };
    const QList<Row> rows { { 3001, true, false }, { 3002, false, false }, { 3003, true, true },
        { 3004, false, true } };
    for (const Row& row : rows) {
        addUser(row.peer, longName);
        if (row.encounter)
            AppAccount::account().addEncounterId(row.peer);
        // Unread rows get three messages at 10, 9 and 8 minutes ago, so the badge reads 3. Read
        // rows get one message at 10 minutes.
        for (int i = 0; i < (row.unread ? 3 : 1); ++i)
            store(row.peer, QStringLiteral("好的，明天下午三点见"), 10 - i, false, !row.unread);
    }
    addUser(3005, QStringLiteral("甲"));
    store(3005, QStringLiteral("早"), 30, false, true);
    // Wider than the name's first frame, yet it fits the line: shown whole.
    const QString wideName = QStringLiteral("名字有十三个字的一位用户呀");
    addUser(3006, wideName);
    store(3006, QStringLiteral("晚"), 31, false, true);
    auto* screen = show(new MessageViewController);

    // The name is drawn from its start and cut with "…" before what follows it on its
    // line: "新消息" whole, or the latest message; both end before the badge, the 删除
    // button when it shows, and the row's edge.
    const auto expectFits = [&](const Row& shown, const char* when) {
        SCOPED_TRACE(testing::Message() << shown.peer << " " << when);
        MessageCell* row = rowOf(screen, shown.peer);
        ASSERT_NE(row, nullptr);
        const QRect name = row->nameLabel()->geometry();
        const QRect description = row->descriptionLabel()->geometry();
        EXPECT_EQ(name.topLeft(), QPoint(84, 25));
        // value(0) gives an empty string if nothing is drawn, which then fails the ellipsis check
        // instead of crashing.
        const QString nameDrawn = drawn(row->nameLabel()).value(0);
        EXPECT_TRUE(nameDrawn.endsWith(QStringLiteral("…"))) << nameDrawn.toStdString();
        EXPECT_TRUE(longName.startsWith(nameDrawn.chopped(1))) << nameDrawn.toStdString();
        EXPECT_GE(nameDrawn.size(), 4) << "a name cut to nothing";
        // The description starts 5 pixels after the name's last column: a name with right() 200
        // puts it at x 206.
        EXPECT_EQ(description.left(), name.right() + 1 + 5);
        if (shown.unread) {
            EXPECT_EQ(drawn(row->descriptionLabel()), QStringList { QStringLiteral("新消息") });
        }
        // 305 is the line's limit when nothing follows. A visible badge or 删除 button lowers the
        // limit to one pixel left of its x.
        int lineEnd = 305;
        QXBadgeView* mark = row->markView();
        EXPECT_EQ(mark->isVisible(), shown.unread || shown.encounter);
        if (mark->isVisible()) {
            EXPECT_EQ(
                mark->title(), shown.encounter ? QStringLiteral("邂逅") : QStringLiteral("3"));
            lineEnd = std::min(lineEnd, mark->x() - 1);
        }
        if (row->isDeleteButtonShown())
            lineEnd = std::min(lineEnd, row->deleteButton()->x() - 1);
        EXPECT_LE(name.right(), lineEnd);
        EXPECT_LE(description.right(), lineEnd);
    };
    for (const Row& row : rows)
        expectFits(row, "listed");
    keepScreenshot(QStringLiteral("message-list-long-name.png"));

    // The swipe's 删除 on the unread row: the name gives way to it.
    MessageCell* swiped = rowOf(screen, 3001);
    ASSERT_NE(swiped, nullptr);
    // The swipe starts mid-row and moves 120 pixels left, which shows 删除. Swiping back the same
    // distance hides it again.
    const QPoint middle = swiped->mapTo(window.get(), QPoint(200, 35));
    swipe(middle, middle - QPoint(120, 0));
    ASSERT_TRUE(swiped->isDeleteButtonShown());
    expectFits(rows.at(0), "swiped");
    keepScreenshot(QStringLiteral("message-list-long-name-swiped.png"));
    swipe(middle - QPoint(120, 0), middle);
    ASSERT_FALSE(swiped->isDeleteButtonShown());
    expectFits(rows.at(0), "swiped back");

    // Edit mode: 删除 on every row.
    barButton(screen)->trigger();
    QCoreApplication::processEvents();
    for (const Row& row : rows) {
        // rowOf scrolls each row into view, so rows below the first screen are checked as well.
        ASSERT_TRUE(rowOf(screen, row.peer)->isDeleteButtonShown());
        expectFits(row, "editing");
    }
    // Scrolls the first row back into view so that it is in the screenshot.
    rowOf(screen, 3001);
    keepScreenshot(QStringLiteral("message-list-long-name-editing.png"));
    barButton(screen)->trigger();
    QCoreApplication::processEvents();

    // A name that fits is shown whole, sized to its text, the message right after it.
    MessageCell* shortRow = rowOf(screen, 3005);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(drawn(shortRow->nameLabel()), QStringList { QStringLiteral("甲") });
    // A fitting name's label is exactly its text width rounded up, so the description follows 5
    // pixels after it.
    EXPECT_EQ(shortRow->nameLabel()->width(),
        int(std::ceil(shortRow->nameLabel()->sizeThatFits(QSizeF()).width())));
    EXPECT_EQ(shortRow->descriptionLabel()->x(), shortRow->nameLabel()->geometry().right() + 1 + 5);
    EXPECT_EQ(drawn(shortRow->descriptionLabel()), QStringList { QStringLiteral("早") });
    MessageCell* wideRow = rowOf(screen, 3006);
    ASSERT_NE(wideRow, nullptr);
    // Being wider than 170 shows the name may grow past its first frame while still drawn whole on
    // one line.
    EXPECT_GT(wideRow->nameLabel()->width(), 170);
    EXPECT_EQ(drawn(wideRow->nameLabel()), QStringList { wideName });
    EXPECT_EQ(wideRow->descriptionLabel()->x(), wideRow->nameLabel()->geometry().right() + 1 + 5);
}

TEST_F(MessageListTest, ALongNicknameOfARequestIsCutWithAnEllipsisBeforeItsButtons)
{
    const QString longName = QStringLiteral("一个名字特别特别特别特别长的用户昵称");
    addUser(3001, longName);
    addUser(3002, QStringLiteral("小林"));
    AppAccount::account().setFriendsUnapprovedId({ 3001, 3002 });
    auto* screen = show(new MessageViewController);
    keepScreenshot(QStringLiteral("message-list-long-request.png"));

    auto* row = cellShowing<FriendsRelationCell>(screen, longName);
    ASSERT_NE(row, nullptr);
    const QRect name = row->nameLabel()->geometry();
    EXPECT_EQ(name.topLeft(), QPoint(84, 25));
    // A request row's name must end before the accept button, with the same ellipsis rule as
    // conversation rows.
    EXPECT_LT(name.right(), row->acceptButton()->x());
    const QString nameDrawn = drawn(row->nameLabel()).value(0);
    EXPECT_TRUE(nameDrawn.endsWith(QStringLiteral("…"))) << nameDrawn.toStdString();
    EXPECT_TRUE(longName.startsWith(nameDrawn.chopped(1))) << nameDrawn.toStdString();

    // A name that fits is shown whole, sized to its text.
    auto* shortRow = cellShowing<FriendsRelationCell>(screen, QStringLiteral("小林"));
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(drawn(shortRow->nameLabel()), QStringList { QStringLiteral("小林") });
    EXPECT_EQ(shortRow->nameLabel()->width(),
        int(std::ceil(shortRow->nameLabel()->sizeThatFits(QSizeF()).width())));
}

TEST_F(MessageListTest, ASwipedAwayConversationLeavesTheStoreButTheTitleKeepsItsCount)
{
    addUser(3001, QStringLiteral("甲"));
    addUser(3002, QStringLiteral("乙"));
    store(3001, QStringLiteral("一"), 5, true, true);
    store(3002, QStringLiteral("二"), 4, true, true);
    auto* screen = show(new MessageViewController);
    auto* row = cellShowing<MessageCell>(screen, QStringLiteral("甲"));
    ASSERT_NE(row, nullptr);
    const QPoint middle = row->mapTo(window.get(), QPoint(200, 35));
    // Swiping shows the row's 删除 button, and tapping it removes the conversation.
    swipe(middle, middle - QPoint(120, 0));
    ASSERT_TRUE(row->isDeleteButtonShown());
    ASSERT_TRUE(driver->tap(QStringLiteral("删除")).ok);

    // The row leaves at once and its messages leave the store. The header keeps saying 2 until a
    // reload recounts it as 1.
    EXPECT_EQ(shown(screen),
        (QStringList {
            QStringLiteral("找TA聊天"), QStringLiteral("[2个会话]"), QStringLiteral("3002") }));
    EXPECT_FALSE(manager->store().latestMessage(3001).has_value());
    EXPECT_TRUE(manager->store().latestMessage(3002).has_value());

    screen->reload();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("[1个会话]")); }, 5000));
}

TEST_F(MessageListTest, TheRemoveButtonTogglesTheEditModeAndReloadsWhenDone)
{
    addUser(3001, QStringLiteral("甲"));
    store(3001, QStringLiteral("一"), 5, true, true);
    auto* screen = show(new MessageViewController);
    ASSERT_NE(barButton(screen), nullptr);
    EXPECT_EQ(barButton(screen)->kind(), QXBarButtonKindRemove);

    // Entering edit mode shows 删除 on rows and turns the bar item into the confirm kind.
    barButton(screen)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(barButton(screen)->kind(), QXBarButtonKindConfirm);
    auto* row = cellShowing<MessageCell>(screen, QStringLiteral("甲"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isDeleteButtonShown());

    // A message stored meanwhile shows with the reload that follows "确认".
    addUser(3002, QStringLiteral("乙"));
    store(3002, QStringLiteral("二"), 1, true, true);
    // Leaving edit mode does not rebuild at once: 3002 is absent right after the trigger and
    // appears once the reload finishes.
    barButton(screen)->trigger();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(barButton(screen)->kind(), QXBarButtonKindRemove);
    EXPECT_FALSE(shown(screen).contains(QStringLiteral("3002")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("3002")); }, 5000));
}

TEST_F(MessageListTest, APeerWritingAgainAfterADeletionIsCountedUnderATitledHeader)
{
    // Gives the context an xmpp host and domain; the domain matches the addresses of the stanza
    // sent below.
    AppContext::context().updateWithDictionary(QJsonObject { { "client",
        QJsonObject { { "xmppHost", "127.0.0.1" }, { "xmppPort", 1 },
            { "xmppDomain", QStringLiteral("chat.test") } } } });
    (void)QXNotificationCenter::sharedNotificationCenter(); // posts the message broadcast
    addUser(3001, QStringLiteral("甲"));
    addUser(3002, QStringLiteral("乙"));
    store(3001, QStringLiteral("一"), 5, true, true);
    store(3002, QStringLiteral("二"), 1, true, true);
    auto* screen = show(new MessageViewController);
    // The header as drawn: the title its band shows.
    const auto header = [screen]() -> QString {
        auto* band
            = qobject_cast<QXBaseSectionHeaderView*>(screen->tableView()->headerViewForSection(1));
        return band && band->isVisible() ? band->title() : QStringLiteral("<no title>");
    };
    ASSERT_EQ(header(), QStringLiteral("2个会话"));

    // The newest goes in the edit mode; "确认" rebuilds the list.
    barButton(screen)->trigger();
    QCoreApplication::processEvents();
    auto* newest = cellShowing<MessageCell>(screen, QStringLiteral("乙"));
    ASSERT_NE(newest, nullptr);
    ASSERT_TRUE(newest->isDeleteButtonShown());
    // Taps 删除 at its window position, so the tap goes through the driver as a user's would.
    ASSERT_TRUE(driver
                    ->tapAt(newest->deleteButton()->mapTo(
                        window.get(), newest->deleteButton()->rect().center()))
                    .ok);
    barButton(screen)->trigger();
    // Confirming rebuilds the list, and the header recounts to one conversation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return header() == QStringLiteral("1个会话"); }, 5000))
        << header().toStdString();
    waitIdle(screen);

    // The peer writes again.
    XmppMessage stanza;
    // An incoming chat from 3002, emitted on the manager's stream. The list has to add the peer
    // back and the header has to count 2 again.
    stanza.from = QStringLiteral("3002@chat.test/phone");
    stanza.to = QStringLiteral("1001@chat.test/iPhoneClient");
    stanza.id = QStringLiteral("again");
    stanza.type = QStringLiteral("chat");
    stanza.body = QStringLiteral("我又来了");
    emit manager->xmppStream()->messageReceived(stanza);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("[2个会话]")); }, 5000));
    waitIdle(screen);
    // Deferred deletes and pending events are flushed so that header views replaced during the
    // rebuild are gone before the drawn title is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(header(), QStringLiteral("2个会话"));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("2个会话")));
}

TEST_F(MessageListTest, AcceptingARequestMovesTheUserToTheFriends)
{
    addUser(3001, QStringLiteral("小林"));
    AppAccount::account().setFriendsUnapprovedId({ 3001 });
    auto* screen = show(new MessageViewController);
    auto* row = cellShowing<FriendsRelationCell>(screen, QStringLiteral("小林"));
    ASSERT_NE(row, nullptr);
    // The accept goes out as a POST. On success 3001 joins friendsId and leaves the list, which
    // falls back to the empty row.
    row->acceptButton()->touchUpInside();

    ASSERT_TRUE(
        QTest::qWaitFor([] { return AppAccount::account().friendsId().contains(3001); }, 5000));
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends/3001")).value(0).method, "POST");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !shown(screen).contains(QStringLiteral("小林")); }, 5000));
    EXPECT_TRUE(shown(screen).contains(QStringLiteral("去这里找好友聊天吧")));
}

TEST_F(MessageListTest, ARefusedAnswerKeepsTheRequestAndSaysSo)
{
    addUser(3001, QStringLiteral("小林"));
    AppAccount::account().setFriendsUnapprovedId({ 3001 });
    // With refuseAnswer set, the decline's DELETE gets a 500, so the request stays and the failure
    // message shows.
    refuseAnswer = true;
    auto* screen = show(new MessageViewController);
    auto* row = cellShowing<FriendsRelationCell>(screen, QStringLiteral("小林"));
    ASSERT_NE(row, nullptr);
    row->declineButton()->touchUpInside();

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return driver->isShowing(MessageViewController::kRelationFailedMessage); }, 5000));
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends/3001")).value(0).method, "DELETE");
    EXPECT_TRUE(AppAccount::account().friendsUnapprovedId().contains(3001));
    EXPECT_TRUE(shown(screen).contains(QStringLiteral("小林")));
}

TEST_F(MessageListTest, TheButtonsOfARequestRowDoNothingOutsideTheList)
{
    addUser(3001, QStringLiteral("小林"));
    // A cell that belongs to no list: pressing accept must send no request, checked by the empty
    // request log for the friends path.
    FriendsRelationCell cell;
    // The user is put in the cache first so that the cell's item resolves to 小林.
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(
        QXUser::fromJson(known.value(3001)));
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(
        QXUserCacheManager::sharedUserCacheManager().getUserFromCache(3001)));
    cell.acceptButton()->touchUpInside();
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsTo(QStringLiteral("users/1001/friends")).isEmpty());
}

TEST_F(MessageListTest, AMessageReceivedWhileHiddenRebuildsTheList)
{
    addUser(3001, QStringLiteral("甲"));
    auto* screen = show(new MessageViewController);
    // Pushing a plain screen covers the list, so the message arrives while the list is hidden.
    stack->push(std::make_unique<Screen>(), false); // the list is covered
    store(3001, QStringLiteral("在吗"), 0, false, false);
    QXMessageEntity message = *manager->store().latestMessage(3001);
    screen->didReceiveMessage(message);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("3001")); }, 5000));
}

TEST_F(MessageListTest, TheListLeavesTheChatManagerWhenItGoes)
{
    // Creating the screen adds one delegate to the manager, and deleting it removes that delegate
    // again.
    const int before = manager->delegateCount();
    auto* screen = new MessageViewController;
    EXPECT_EQ(screen->listenedManager(), manager);
    EXPECT_EQ(manager->delegateCount(), before + 1);
    delete screen;
    EXPECT_EQ(manager->delegateCount(), before);
}

TEST_F(MessageListTest, AListMadeBeforeASignInJoinsTheNewManagerWhenItAppears)
{
    // With the manager cleaned up, a new screen has none to listen to. Showing it after a new
    // manager is initialized attaches it exactly once.
    QXMessageManager::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* screen = new MessageViewController;
    EXPECT_EQ(screen->listenedManager(), nullptr);
    manager = QXMessageManager::sharedMessageManager();
    ASSERT_TRUE(manager->initCoreDataAt(storeDir.filePath(QStringLiteral("again.sqlite"))));
    show(screen);
    EXPECT_EQ(screen->listenedManager(), manager);
    EXPECT_EQ(manager->delegateCount(), 1);
}

TEST_F(MessageListTest, InFrontItRebuildsOnRelationChangesAndCoveredWhenShownDirty)
{
    addUser(3001, QStringLiteral("小林"));
    addUser(3002, QStringLiteral("小周"));
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    auto* screen = show(new MessageViewController);
    // While the list is in front, the relation broadcast rebuilds it at once, and the rebuild
    // clears the dirty flag.
    AppAccount::account().setFriendsUnapprovedId({ 3001 });
    QXBroadcasts::kFriendsRelationChange.post(3001);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("小林")); }, 5000));
    EXPECT_FALSE(center->isMessageListDirty()) << "a rebuild clears the flag";

    // Covered: a broadcast changes nothing, the dirty flag brings the rebuild later.
    stack->push(std::make_unique<Screen>(), false);
    AppAccount::account().setFriendsUnapprovedId({ 3001, 3002 });
    QXBroadcasts::kFriendsRelationChange.post(3002);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown(screen).contains(QStringLiteral("小周")));
    // The flag is set here by hand. Popping the cover makes the list visible again, and the set
    // flag causes the rebuild, which clears it.
    center->setIsMessageListDirty(true);
    stack->pop(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(screen).contains(QStringLiteral("小周")); }, 5000));
    EXPECT_FALSE(center->isMessageListDirty());
}
