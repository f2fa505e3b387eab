/*
 * Drives the chat history screen end to end. Each test fills the signed-in member's store with a
 * conversation with the peer, opens the history through the app's URL map, and presses the page
 * bar's controls by tapping window coordinates. After each press the fixture waits for the screen
 * to go idle. It then compares the message texts of the table's rows with expectedPage, and the
 * bar's "n/total" label with the page expected. Store failures are made by renaming the message
 * table through the database path saved at setup.
 */
#include "messaging/history/ChattingHistoryViewController.h"

#include "HistoryTestSupport.h"
#include "messaging/QXMessageManager.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/MessageTextScreen.h"
#include "messaging/history/ChattingHistoryDataSource.h"
#include "messaging/history/ChattingHistroyModel.h"
#include "messaging/history/InstallHistory.h"
#include "platform/kit/Label.h"
#include "shell/style/QXConatinerButton.h"
#include "support/SqliteTestSupport.h"
#include "tests/people/friends/FriendsTestSupport.h"

using namespace friendstest;
using namespace historytest;

namespace {

// Where a finger presses each control of the bar, in the bar's own points.
constexpr int kFirstX = 22;
constexpr int kForwardX = 66;
constexpr int kBackwardsX = 254;
constexpr int kLastX = 298;

class HistoryScreenTest : public FriendsScreenTest
{
protected:
    // The store's path is kept so tests can rename its message table with runSql. The peer is
    // cached, and the bar's styles and the history are installed, before any screen opens.
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        // The signed-in member's own store, as the app opens it.
        ASSERT_TRUE(QXMessageManager::sharedMessageManager()->store().isOpen());
        path = store().path();
        cachePeer();
        QXPageControlView::installStyles();
        installHistory();
    }

    void TearDown() override
    {
        QXMessageManager::cleanup();
        QXUserCacheManager::resetForTests();
        FriendsScreenTest::TearDown();
    }

    QXMessageStore& store() { return QXMessageManager::sharedMessageManager()->store(); }

    // Opens the history as the chat's head row does.
    ChattingHistoryViewController* openHistory(qint64 peer = kPeer)
    {
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function. A
        // null return then stops the test at the caller's ASSERT_NE.
        window->makeKeyAndVisible();
        AppMap::map()->openUrl(QStringLiteral("qx://message/chat/history/%1").arg(peer), false);
        NavigationStack* current = AppMap::map()->navigator()->currentStack();
        EXPECT_NE(current, nullptr);
        if (!current)
            return nullptr;
        auto* screen = qobject_cast<ChattingHistoryViewController*>(current->topScreen());
        EXPECT_NE(screen, nullptr);
        if (screen)
            waitIdle(screen);
        return screen;
    }

    void press(ChattingHistoryViewController* screen, int x)
    {
        QXPageControlView* bar = screen->pageControlView();
        // Taps the bar's vertical middle at the given x, mapped from the bar's points into the
        // window's. The press only returns once the screen is idle, so the caller sees the new
        // page.
        const QPoint at = bar->mapTo(window.get(), QPoint(x, bar->height() / 2));
        const DriverResult tapped = driver->tapAt(at);
        EXPECT_TRUE(tapped.ok) << tapped.message.toStdString();

        waitIdle(screen);
    }

    // The messages of the rows, in row order.
    static QStringList messageRows(ChattingHistoryViewController* screen)
    {
        QStringList out;
        // Walks every section in order. Items for which objectOf yields nothing, such as day rows,
        // are skipped, so only message texts remain.
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        for (const TableSection& section : source->sections()) {
            for (const TableItemPtr& item : section.items) {
                if (const auto message = ChattingMessageItem::objectOf(item))
                    out << message->content();
            }
        }
        return out;
    }

    QString path;
};

} // namespace

TEST_F(HistoryScreenTest, PagesBackToTheFirstMessageOfAThousandAndReturns)
{
    // 1000 messages at 25 a page make 40 pages. Page 1 holds the newest, messages 1000 down to
    // 976, and page 2 holds 975 down to 951.
    fillConversation(store(), 1000);
    ChattingHistoryViewController* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "聊天记录");
    EXPECT_TRUE(driver->isShowing(QStringLiteral("1/40")));
    EXPECT_EQ(messageRows(screen), expectedPage(1000, 1));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("消息1000")));

    // Each press moves one page older. Page 40 starts at 1000 - 39 × 25 = 25, so its rows run from
    // message 25 down to 1.
    for (int page = 2; page <= 40; ++page) {
        press(screen, kBackwardsX);
        ASSERT_TRUE(driver->isShowing(QStringLiteral("%1/40").arg(page))) << page;
        ASSERT_EQ(messageRows(screen), expectedPage(1000, page)) << page;
    }
    EXPECT_EQ(messageRows(screen).last(), "消息1");
    // The oldest page: further back and to the last page go nowhere.
    press(screen, kBackwardsX);
    press(screen, kLastX);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("40/40")));
    EXPECT_EQ(screen->pageControlView()->pageNumber(), 40u);

    struct Step
    {
        int x;
        int page;
    };
    // Each step starts where the previous one left off. From 40, forward gives 39, first gives 1,
    // forward on page 1 stays at 1, first stays at 1, last gives 40, forward gives 39 and
    // backwards returns to 40.
    for (const Step& step :
        { Step { kForwardX, 39 }, Step { kFirstX, 1 }, Step { kForwardX, 1 }, Step { kFirstX, 1 },
            Step { kLastX, 40 }, Step { kForwardX, 39 }, Step { kBackwardsX, 40 } }) {
        press(screen, step.x);
        EXPECT_TRUE(driver->isShowing(QStringLiteral("%1/40").arg(step.page))) << step.page;
        EXPECT_EQ(messageRows(screen), expectedPage(1000, step.page)) << step.page;
    }
}

TEST_F(HistoryScreenTest, AFailedPageKeepsThePageAndTheNextPressLandsOnItsNeighbour)
{
    fillConversation(store(), 100);
    ChattingHistoryViewController* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    press(screen, kBackwardsX);
    ASSERT_TRUE(driver->isShowing(QStringLiteral("2/4")));

    // With the table renamed, the store's page queries fail, and both presses leave page 2 and its
    // rows on show.
    runSql(path, "ALTER TABLE message RENAME TO away");
    press(screen, kBackwardsX);
    press(screen, kBackwardsX);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("2/4")));
    EXPECT_EQ(messageRows(screen), expectedPage(100, 2)); // the page on show stays
    runSql(path, "ALTER TABLE away RENAME TO message");

    // With the table back, a single press lands on page 3 and not 4, so the failed presses did not
    // move the page the next press starts from.
    press(screen, kBackwardsX);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("3/4")));
    EXPECT_EQ(messageRows(screen), expectedPage(100, 3));
}

TEST_F(HistoryScreenTest, RowsShowBothSidesWithTheirDaysAndTheAvatarOpensTheProfile)
{
    // Three messages fit on one page under one day row. fillConversation sends the odd ones, so
    // message 2 is the only received one.
    fillConversation(store(), 3);
    ChattingHistoryViewController* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("1/1")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("2026-03-01")));
    const auto cells = screen->findChildren<ChattingCell*>();
    ASSERT_EQ(cells.size(), 3);
    ChattingCell* incoming = nullptr;
    for (ChattingCell* cell : cells) {
        // Sent ones stand on the right, received ones on the left.
        if (cell->messageContent()->text() == u"消息2") {
            incoming = cell;
            EXPECT_LT(cell->myAvatar()->geometry().center().x(), 160);
        } else {
            EXPECT_GT(cell->myAvatar()->geometry().center().x(), 160);
        }
    }
    ASSERT_NE(incoming, nullptr);
    const QXConatinerButton* avatar = incoming->myAvatar();
    EXPECT_TRUE(driver->tapAt(avatar->mapTo(window.get(), avatar->rect().center())).ok);
    QCoreApplication::processEvents();
    EXPECT_EQ(profilesOpened, QList<qint64> { kPeer });
}

TEST_F(HistoryScreenTest, AMessageCutShortInItsRowOpensItsWholeText)
{
    const QString ending = QStringLiteral("这是最后八个字啊");
    QXMessageEntity message;
    message.setMessageId(QStringLiteral("long"));
    message.setUserId(kPeer);
    // 332 repeats of a six-character phrase plus the eight-character ending make 2000 characters,
    // too long for one row, so the ending stays off screen.
    message.setContent(QString(QStringLiteral("很长的消息，")).repeated(332) + ending);
    message.setIsOutbound(false);
    message.setHasBeenRead(true);
    message.setCreateDate(QDateTime::currentDateTime());
    ASSERT_EQ(store().insert(message), QXMessageStore::InsertResult::Stored);
    ChattingHistoryViewController* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    const auto cells = screen->findChildren<ChattingCell*>();
    ASSERT_EQ(cells.size(), 1);
    EXPECT_FALSE(driver->isShowing(ending));

    // The label can reach past the visible list, so the tap goes to the centre of the part of it
    // inside the table view's rectangle.
    const QRect list(
        screen->tableView()->mapTo(window.get(), QPoint()), screen->tableView()->size());
    const Label* text = cells.first()->messageContent();
    ASSERT_TRUE(
        driver->tapAt((QRect(text->mapTo(window.get(), QPoint()), text->size()) & list).center())
            .ok);
    QCoreApplication::processEvents();
    // The tap pushes a MessageTextScreen that spreads the whole text over rows. Scrolling to its
    // last row brings the ending into view.
    auto* whole = qobject_cast<MessageTextScreen*>(screen->navigationStack()->topScreen());
    ASSERT_NE(whole, nullptr);
    waitIdle(whole);
    const int rows = whole->dataSource()->numberOfRowsInSection(0);
    whole->tableView()->scrollToRowAtIndexPath(
        IndexPath { 0, rows - 1 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver->isShowing(ending));
}

TEST_F(HistoryScreenTest, AnEmptyHistoryShowsNoRowsAndLeavesTheBarUnset)
{
    ChattingHistoryViewController* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(messageRows(screen).isEmpty());
    // With no messages the data source has no sections at all, not an empty one, and the bar keeps
    // page number 0.
    EXPECT_EQ(screen->dataSource()->numberOfSections(), 0);
    EXPECT_EQ(screen->pageControlView()->pageNumber(), 0u);
}
