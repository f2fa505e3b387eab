/*
 * Tests the history pager's model, and the rows its data source builds from a page, against a
 * store in a temporary file. The helper show sets a page index and loads it with the default cache
 * policy. The load counts as finished only if, once load returns, the model is neither loading nor
 * in error. The page count is fixed when the model is made and counts only the peer's read
 * messages. The tests walk, jump and fail pages through a single model.
 */
#include "messaging/history/ChattingHistroyModel.h"

#include "HistoryTestSupport.h"
#include "messaging/history/ChattingHistoryDataSource.h"
#include "support/SqliteTestSupport.h"

#include <QSet>
#include <QTimeZone>

using namespace historytest;

namespace {

QStringList texts(const std::vector<QXMessageEntity>& messages)
{
    QStringList out;
    for (const QXMessageEntity& message : messages)
        out << message.content();
    return out;
}

class HistoryModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The path is kept so tests can rename the message table with runSql and make loads fail.
        path = dir.filePath(QStringLiteral("1001.sqlite"));
        const auto opened = store.openFile(path);
        ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
        cachePeer();
    }

    // cachePeer writes the shared user cache, so it is reset after each test.
    void TearDown() override { QXUserCacheManager::resetForTests(); }

    // Loads the page and answers whether the load finished (not failed).
    static bool show(ChattingHistroyModel& model, unsigned page)
    {
        model.setPageIndex(page);
        model.load(RequestModel::kCachePolicyDefault, false);
        return !model.isLoading() && !model.hasError();
    }

    QTemporaryDir dir;
    QString path;
    QXMessageStore store;
};

} // namespace

TEST_F(HistoryModelTest, PageCountIsTakenFromTheReadMessagesAtCreation)
{
    struct Case
    {
        int messages;
        unsigned pages;
        int lastPageSize;
    };
    for (const Case& c : { Case { 0, 0, 0 }, Case { 1, 1, 1 }, Case { 25, 1, 25 },
             Case { 26, 2, 1 }, Case { 50, 2, 25 }, Case { 1000, 40, 25 } }) {
        SCOPED_TRACE(c.messages);
        // Each case gets its own peer, 100 plus its count, so conversations filled by earlier
        // cases add nothing to its pages. With 26 read messages, 26 over 25 a page gives 2 pages,
        // the last holding 1. The one unread message is not counted.
        const qint64 peer = 100 + c.messages;
        fillConversation(store, c.messages, peer);
        // Unread messages are not history yet.
        QXMessageEntity unread;
        unread.setMessageId(QStringLiteral("unread"));
        unread.setUserId(peer);
        unread.setContent(QStringLiteral("未读"));
        unread.setCreateDate(QDateTime::currentDateTimeUtc());
        ASSERT_EQ(store.insert(unread), QXMessageStore::InsertResult::Stored);
        cachePeer(peer);

        ChattingHistroyModel model(peer, &store);
        EXPECT_EQ(model.totalPageNumber(), c.pages);
        // The index starts at 1 even with 0 pages. In the empty case show then asks for page 0 and
        // gets 0 rows.
        EXPECT_EQ(model.pageIndex(), 1u);
        EXPECT_FALSE(model.isLoaded());
        ASSERT_TRUE(show(model, c.pages));
        EXPECT_EQ(int(model.messageList().size()), c.lastPageSize);
        EXPECT_TRUE(model.isLoaded());
    }
}

TEST_F(HistoryModelTest, EveryMessageShowsOnExactlyOnePageWalkingEitherWay)
{
    fillConversation(store, 1000);
    ChattingHistroyModel model(kPeer, &store);
    ASSERT_EQ(model.totalPageNumber(), 40u);

    QStringList seen;
    ASSERT_TRUE(show(model, 1));
    for (unsigned page = 1;; ++page) {
        ASSERT_EQ(model.pageIndex(), page);
        ASSERT_EQ(texts(model.messageList()), expectedPage(1000, int(page))) << page;
        // The pages are collected in walking order. The 1000 entries are all distinct, and the
        // last is message 1, so no message is skipped or repeated.
        seen += texts(model.messageList());
        if (page == model.totalPageNumber())
            break;
        ASSERT_TRUE(show(model, page + 1));
    }
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 1000);
    EXPECT_EQ(seen.last(), "消息1");

    // Back from the oldest end to the newest.
    for (unsigned page = 39; page >= 1; --page) {
        ASSERT_TRUE(show(model, page));
        ASSERT_EQ(texts(model.messageList()), expectedPage(1000, int(page))) << page;
    }
    // Jumps: to the last page, into the middle, and out of range.
    for (const auto& [asked, shown] : std::vector<std::pair<unsigned, unsigned>> {
             { 40, 40 }, { 17, 17 }, { 1, 1 }, { 23, 23 }, { 99, 40 }, { 0, 1 } }) {
        ASSERT_TRUE(show(model, asked));
        EXPECT_EQ(model.pageIndex(), shown);
        EXPECT_EQ(texts(model.messageList()), expectedPage(1000, int(shown))) << asked;
    }
}

TEST_F(HistoryModelTest, MessagesStoredLaterStayOffThePages)
{
    fillConversation(store, 30);
    ChattingHistroyModel model(kPeer, &store);
    ASSERT_TRUE(show(model, 1));
    // Two more are read while the history is open: one newer, one dated in the past.
    for (const QDateTime& at :
        { QDateTime::currentDateTimeUtc(), QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC) }) {
        QXMessageEntity late;
        late.setMessageId(QStringLiteral("late"));
        late.setUserId(kPeer);
        late.setContent(at.toString(Qt::ISODate));
        late.setCreateDate(at);
        late.setHasBeenRead(true);
        ASSERT_EQ(store.insert(late), QXMessageStore::InsertResult::Stored);
    }
    ASSERT_TRUE(show(model, 2));
    EXPECT_EQ(texts(model.messageList()), expectedPage(30, 2));
    ASSERT_TRUE(show(model, 1));
    EXPECT_EQ(texts(model.messageList()), expectedPage(30, 1));
    EXPECT_EQ(model.totalPageNumber(), 2u);
}

TEST_F(HistoryModelTest, AFailedPageKeepsThePageOnShowAndTheNextPressGoesToItsNeighbour)
{
    fillConversation(store, 100);
    ChattingHistroyModel model(kPeer, &store);
    ASSERT_TRUE(show(model, 1));
    ASSERT_TRUE(show(model, 2));

    runSql(path, "ALTER TABLE message RENAME TO away");
    // Asks in both directions and past the end all fail. The shown index and the requested one
    // both stay at 2, and page 2's rows stay.
    for (unsigned asked : { 3u, 1u, 4u }) {
        EXPECT_FALSE(show(model, asked));
        EXPECT_TRUE(model.hasError());
        EXPECT_EQ(model.pageIndex(), 2u);
        EXPECT_EQ(model.requestedPageIndex(), 2u);
        EXPECT_EQ(texts(model.messageList()), expectedPage(100, 2)); // still on show
    }
    runSql(path, "ALTER TABLE away RENAME TO message");

    // With the table back, the neighbour of the page on show, page 3, loads messages 50 down to
    // 26.
    ASSERT_TRUE(show(model, model.pageIndex() + 1));
    EXPECT_EQ(model.pageIndex(), 3u);
    EXPECT_EQ(texts(model.messageList()), expectedPage(100, 3));
}

TEST_F(HistoryModelTest, AnEmptyHistoryLoadsNoRows)
{
    ChattingHistroyModel model(kPeer, &store);
    EXPECT_EQ(model.totalPageNumber(), 0u);
    ASSERT_TRUE(show(model, 1));
    EXPECT_TRUE(model.isLoaded());
    EXPECT_TRUE(model.isEmpty());
    // No messages give no rows at all, not even a day row.
    EXPECT_TRUE(ChattingHistoryDataSource::rowsForPage(model.messageList()).isEmpty());
}

TEST_F(HistoryModelTest, DayRowsStandAboveEachDaysMessagesNewestDayFirst)
{
    // 25 messages over three local days: 5 on the first, 10 on each of the others.
    const QDateTime firstDay(QDate(2026, 3, 1), QTime(20, 0), QTimeZone::systemTimeZone());
    // Dates are stored in UTC, so grouping must go by local day. From 20:00 local plus n minutes,
    // the latest is 20:25, still on its own day.
    std::vector<QXMessageEntity> page;
    // n runs from 25 down, newest first as on a page. Messages 1 to 5 fall on day 0, 6 to 15 on
    // day 1, and 16 to 25 on day 2.
    for (int n = 25; n >= 1; --n) {
        const int day = n <= 5 ? 0 : n <= 15 ? 1 : 2;
        QXMessageEntity message;
        message.setContent(QStringLiteral("消息%1").arg(n));
        message.setCreateDate(firstDay.addDays(day).addSecs(n * 60).toUTC());
        page.push_back(message);
    }
    const QList<TableItemPtr> rows = ChattingHistoryDataSource::rowsForPage(page);
    QStringList shown;
    for (const TableItemPtr& row : rows) {
        if (const auto* day = dynamic_cast<const ChattingDateItem*>(row.get()))
            shown << day->date().toString(QStringLiteral("[yyyy-MM-dd]"));
        else if (const auto message = ChattingMessageItem::objectOf(row))
            shown << message->content();
    }
    // 25 messages plus 3 day rows make 28. The third day's row is at 0 with messages 25 to 16, the
    // second day's at 11 with 15 to 6, and the first day's at 22 with 5 to 1.
    ASSERT_EQ(shown.size(), 28);
    EXPECT_EQ(shown.at(0), "[2026-03-03]");
    EXPECT_EQ(shown.at(1), "消息25");
    EXPECT_EQ(shown.at(11), "[2026-03-02]");
    EXPECT_EQ(shown.at(12), "消息15");
    EXPECT_EQ(shown.at(22), "[2026-03-01]");
    EXPECT_EQ(shown.at(27), "消息1");
}
