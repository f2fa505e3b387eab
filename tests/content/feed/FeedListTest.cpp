// One feed tab as a member uses it: the request it sends, 25 rows a page with "更多",
// pages anchored by the server's time, failures that keep what was shown, repeated
// notices, the empty feed, and a row that opens its link.

#include "content/feed/FeedListModel.h"
#include "content/rows/QXNotifyTableViewItem.h"
#include "core/app/QXBroadcasts.h"
#include "platform/kit/ScreenDriver.h"
#include "tests/content/feed/FeedTestSupport.h"

#include <QLocale>

namespace {

using namespace feedtest;

using FeedListTest = FeedScreenTest;

TEST_F(FeedListTest, AsksForTheScopeAtTheDevicesPositionInAnyLocale)
{
    // The default locale is saved and set back before any ASSERT, so a failed check cannot leave
    // German, which writes 52,5 with a comma, as the default for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    here(52.5, -13.25);
    FeedListViewController* list = openList(0);
    QLocale::setDefault(before);
    ASSERT_TRUE(list);
    const QList<FakeServerRequest> requests = feedRequests();
    ASSERT_EQ(requests.size(), 1);
    const FakeServerRequest& request = requests.first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    // Coordinates are written with six decimals and a point even under the German locale: 52.5
    // becomes 52.500000 and -13.25 becomes -13.250000.
    EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")),
        QStringLiteral("type==mainPage;scope==latest;latitude==52.500000;longitude==-13.250000;"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), kToken);
    // The first page sends no createTime anchor.
    EXPECT_TRUE(request.queryValue(QStringLiteral("createTime")).isNull());
    // Values travel percent-encoded, the token's "&" and "=" included.
    EXPECT_TRUE(request.rawQuery.startsWith(
        "pageFilter=type%3D%3DmainPage%3Bscope%3D%3Dlatest%3Blatitude%3D%3D52.500000%3B"));
    // The token's characters must not appear unencoded in the raw query.
    EXPECT_FALSE(request.rawQuery.contains("tok&en"));
}

TEST_F(FeedListTest, EachTabSendsItsScopeUnderItsTitle)
{
    const struct
    {
        int type;
        const char16_t* title;
        const char16_t* scope;
    } cases[] = { { 0, u"最新的", u"scope==latest;" }, { 1, u"感兴趣", u"scope==interest;" },
        { 2, u"好友的", u"scope==friend;" } };
    // Requests are cleared per tab, so the one request checked is that tab's own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        server.clearRequests();
        FeedListViewController* list = openList(c.type);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), QString::fromUtf16(c.title));
        ASSERT_EQ(feedRequests().size(), 1);
        EXPECT_TRUE(feedRequests()
                        .first()
                        .queryValue(QStringLiteral("pageFilter"))
                        .contains(QString::fromUtf16(c.scope)));
    }
}

TEST_F(FeedListTest, ARowTakesTheCommentCountItsDetailShowed)
{
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    const auto first = std::dynamic_pointer_cast<QXNotifyTableViewItem>(rowAt(list, 0));
    ASSERT_TRUE(first && first->object()->entity());
    const QXEntityPtr medium = first->object()->entity();
    ASSERT_EQ(medium->commentsSize(), 0);
    ScreenDriver driver(window.get());
    EXPECT_FALSE(driver.isShowing(QStringLiteral("3评论")));

    // Another medium, and an event of the same id, leave the row as it was.
    QXBroadcasts::kCommentCountChange.post({ medium->id() + 1, int(QXEntity::Kind::Media), 7 });
    // Neither another medium's id nor this id under the activity kind matches the row's medium, so
    // the count stays 0.
    QXBroadcasts::kCommentCountChange.post({ medium->id(), int(QXEntity::Kind::Activity), 7 });
    EXPECT_EQ(medium->commentsSize(), 0);

    // A comment written on its detail: the row shows the detail's count.
    QXBroadcasts::kCommentCountChange.post({ medium->id(), int(QXEntity::Kind::Media), 3 });
    settle();
    EXPECT_EQ(medium->commentsSize(), 3);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return driver.isShowing(QStringLiteral("3评论")); }, kWaitMs));
    // 26 rows are the 25 notices plus the "更多" row.
    EXPECT_EQ(rows(list), 26) << "the rows stay, only the count changes";
}

TEST_F(FeedListTest, WithoutAPositionBothCoordinatesAreZero)
{
    // Without a latest location both coordinates are sent as zero rather than left out.
    QXLocationManager::sharedLocationManager().setLatestLocation(nullptr);
    ASSERT_TRUE(openList(2));
    ASSERT_FALSE(feedRequests().isEmpty());
    EXPECT_EQ(feedRequests().first().queryValue(QStringLiteral("pageFilter")),
        QStringLiteral("type==mainPage;scope==friend;latitude==0.000000;longitude==0.000000;"));
}

TEST_F(FeedListTest, LaterPagesAreAnchoredByTheServersTime)
{
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    // A full page of 25 notices plus the "更多" row.
    EXPECT_EQ(rows(list), 26);
    EXPECT_TRUE(endsWithMore(list));
    loadMore(list);
    const QList<FakeServerRequest> requests = feedRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).queryValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    // Page 2 sends the createTime the server returned with page 1, in milliseconds since the
    // epoch.
    EXPECT_EQ(requests.at(1).queryValue(QStringLiteral("createTime")), QString::number(kAnchor));
    const auto* model = static_cast<FeedListModel*>(list->model());
    EXPECT_EQ(model->lastTime().toMSecsSinceEpoch(), kAnchor);
    EXPECT_EQ(model->maxUserCount(), 60);
}

TEST_F(FeedListTest, AFailedPageIsAskedForAgainAndAFailedRefreshKeepsTheRows)
{
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    // Page 2 fails on its first ask, so rows stay 26 with "更多". The next ask of page 2 succeeds
    // and adds 25 notices, giving 51 (50 notices plus "更多"). Page 3 brings 10, a short page, so
    // the list ends at 60 without "更多".
    failing = { 2 };
    loadMore(list);
    EXPECT_EQ(rows(list), 26);
    EXPECT_TRUE(endsWithMore(list));
    loadMore(list);
    EXPECT_EQ(rows(list), 51);
    loadMore(list);
    EXPECT_EQ(rows(list), 60);
    EXPECT_FALSE(endsWithMore(list));
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "2", "3" }));

    // A failed refresh keeps all 60 rows and leaves the model at page 3.
    failing = { 1 };
    list->reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagesAsked().size() == 5; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(list->model()));
    settle();
    EXPECT_EQ(rows(list), 60);
    EXPECT_EQ(static_cast<FeedListModel*>(list->model())->pageNumber(), 3u);

    // A refresh that arrives starts again at page 1.
    list->reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagesAsked().size() == 6; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(list->model()));
    settle();
    EXPECT_EQ(pagesAsked().last(), QStringLiteral("1"));
    EXPECT_EQ(rows(list), 26);
}

TEST_F(FeedListTest, ARepeatedNoticeIsSkippedWithoutEndingThePages)
{
    repeatOnLaterPages = 1;
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    loadMore(list);
    // Page 2 brought 25 notices, one of them already shown.
    EXPECT_EQ(rows(list), 50);
    EXPECT_TRUE(endsWithMore(list));
    // 25 notices plus 24 new ones plus "更多" make the 50 rows; the ids count 49 distinct because
    // the repeat was skipped, and the full page keeps paging open.
    QSet<qint64> ids;
    for (const QXNotifyPtr& notify : static_cast<FeedListModel*>(list->model())->items())
        ids.insert(notify->id());
    EXPECT_EQ(ids.size(), 49);
}

TEST_F(FeedListTest, AFullPageOfNoticesAlreadyShownEndsThePages)
{
    // Page 2 is full, yet it holds nothing new, so paging ends.
    repeatOnLaterPages = 25;
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(endsWithMore(list));
    loadMore(list);
    // Page 2 brought the 25 notices of page 1 again: nothing new, so "更多" goes.
    EXPECT_EQ(pagesAsked().last(), QStringLiteral("2"));
    EXPECT_EQ(rows(list), 25);
    EXPECT_FALSE(endsWithMore(list));
}

TEST_F(FeedListTest, AFullPageKeepsTheMoreRowAndAShortOneEndsIt)
{
    const struct
    {
        int count;
        int rows;
        bool more;
    } cases[] = { { 25, 26, true }, { 24, 24, false }, { 1, 1, false } };
    // A full page of 25 shows 26 rows with "更多"; a page of 24 or of 1 shows just its notices
    // without "更多".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        serve(c.count);
        FeedListViewController* list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(rows(list), c.rows);
        EXPECT_EQ(endsWithMore(list), c.more);
        // Closing all screens makes the next openList build a fresh list for the next count.
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(FeedListTest, AnEmptyFeedShowsOnlyItsEmptyRow)
{
    serve(0);
    FeedListViewController* list = openList(2);
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), 1);
    const auto empty = std::dynamic_pointer_cast<QXEmptyListItem>(rowAt(list, 0));
    ASSERT_TRUE(empty);
    // The friend tab's empty row carries this text.
    EXPECT_EQ(empty->text(), QStringLiteral("快去添加好友，才会看到好友新鲜事哦"));
}

TEST_F(FeedListTest, NoticesWithoutAFeedRowLeaveTheTableEmptyWithoutThePlaceholder)
{
    serve(3);
    // Notices of type 4 get no row, so the three notices stay in the model while the table shows
    // nothing, not even the empty-list row.
    noRowTypes = { 4 };
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 0);
    EXPECT_EQ(static_cast<FeedListModel*>(list->model())->items().size(), 3);
}

TEST_F(FeedListTest, ARowOpensItsLinkAndOtherRowsDoNothing)
{
    serve(3);
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    tapRow(list->tableView(), 1);
    // Opened once: the list adds no second opening of its own.
    ASSERT_EQ(profiles.size(), 1);
    ASSERT_TRUE(profiles.first());
    // The expected sender id follows the rule FeedRowsTest's senderId uses, 3000 + id % 7, here
    // for the second notice's id kFirstId + 1.
    EXPECT_EQ(profiles.first()->id, 3000 + (kFirstId + 1) % 7);

    // The empty-list row has no link.
    AppMap::map()->navigator()->closeAllScreens();
    settle();
    serve(0);
    list = openList(1);
    ASSERT_TRUE(list);
    tapRow(list->tableView(), 0);
    // Still one profile: tapping the empty row opened nothing.
    EXPECT_EQ(profiles.size(), 1);
}

TEST_F(FeedListTest, ARepliedObjectInsteadOfAListIsOneNotice)
{
    serve(1);
    // The reply holds the single notice as an object in place of a list.
    singleAsObject = true;
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 1);
}

TEST_F(FeedListTest, AReplyThatIsNotAnObjectFailsAndKeepsTheRows)
{
    FeedListViewController* list = openList();
    ASSERT_TRUE(list);
    // A JSON array where an object is expected.
    server.route("GET", QStringLiteral("activitiesV3_1.cn.json"),
        [](const FakeServerRequest&) { return FakeServerReply::json(QByteArray("[1,2]")); });
    list->reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return feedRequests().size() == 2; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(list->model()));
    settle();
    // The error is recorded while the 26 rows of the earlier load stay shown.
    EXPECT_TRUE(list->model()->hasError());
    EXPECT_EQ(rows(list), 26);
}

} // namespace
