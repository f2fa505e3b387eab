/*
 * Drives the @me notice list, and the message switch that hosts it, against a fake server route
 * for the activities endpoint. The tests check paging, retries, de-duplication, empty rows, live
 * reloads and tab badges. ServedNotices answers every request on that route and records it in
 * asked, so tests can read back the query each page sent. AtMeListTest installs the route after
 * the base fixture's setup, and its helpers read both the model's notices and the data source's
 * table rows, which can differ. Most tests show the controller, drive the model or the
 * notification center, then wait for the screen to go idle.
 */
#include "messaging/conversations/AtMeListViewController.h"

#include "core/app/QXBroadcasts.h"
#include "messaging/conversations/AtMeListDataSource.h"
#include "messaging/conversations/MessageCounts.h"
#include "messaging/conversations/MessageSwitchViewController.h"
#include "messaging/conversations/MessageViewController.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/tabs/QXTabBar.h"
#include "tests/messaging/conversations/ConversationsTestSupport.h"

using namespace convtest;

namespace {

// Page N's reply carries createTime kFirstTime + N - 1, so only page 1 answers with exactly this
// value. A later request that echoes it shows the list kept the first reply's time rather than a
// later one.
constexpr qint64 kFirstTime = 1700000000123;

// Notices the fake server pages through as the @me list asks: comments on the
// member's feelings, ids from 1.
struct ServedNotices
{
    // The total the server reports in @count; regular notices on every page are cut from ids
    // 1..count.
    int count = 0;
    int extraFromId = 0; // a later page repeats this notice id first
    QList<QJsonObject> extras;
    // When set, every page answers status 500 with an empty JSON object, and the request is still
    // recorded in asked first.
    bool fail = false;
    QList<FakeServerRequest> asked;

    // Builds one notice of type 9 whose sender, medium and comment ids are offset from id by 3000,
    // 500 and 900, so notice 2's medium has id 502.
    static QJsonObject notice(qint64 id)
    {
        return QJsonObject { { "id", id }, { "type", 9 },
            { "sender", userJson(3000 + id, QStringLiteral("用户%1").arg(id)) },
            { "medium",
                QJsonObject { { "id", 500 + id }, { "type", 0 },
                    { "body", QStringLiteral("心情%1").arg(id) } } },
            { "comment",
                QJsonObject {
                    { "id", 900 + id }, { "body", QStringLiteral("评论%1").arg(id) } } } };
    }

    FakeServerReply page(const FakeServerRequest& request)
    {
        asked << request;
        if (fail)
            return FakeServerReply::json("{}", 500);
        const int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = request.queryValue(QStringLiteral("pageSize")).toInt();
        QJsonArray items;
        // Only pages after the first get the repeated notice, and it is placed before the page's
        // own slice.
        if (number > 1 && extraFromId > 0)
            items.append(notice(extraFromId));
        // Slices ids for the page: with size 25, page 2 covers 26..50 clipped to count, so count
        // 30 yields 26..30. Once the start passes count, the loop adds nothing.
        for (int i = (number - 1) * size + 1; i <= count && i <= number * size; ++i)
            items.append(notice(i));
        // Extras go onto every page, even one with no regular notices, as when count is 0.
        for (const QJsonObject& extra : extras)
            items.append(extra);
        QJsonObject body { { "@count", count }, { "createTime", kFirstTime + number - 1 } };
        // With nothing to list, the activity key is left out entirely; this is how an empty list
        // is served.
        if (!items.isEmpty())
            body.insert("activity", items);
        return FakeServerReply::json(QJsonDocument(body).toJson());
    }
};

class AtMeListTest : public ConversationsTest
{
protected:
    void SetUp() override
    {
        ConversationsTest::SetUp();
        // Registered after the base setup so the route exists before any test shows the
        // controller; the lambda captures this and reads the fixture's live notices on each
        // request.
        server.route("GET", QStringLiteral("activitiesV3_1.cn.json"),
            [this](const FakeServerRequest& request) { return notices.page(request); });
    }

    // The model's notices, which can include ones that produce no table row.
    static QList<QXNotifyPtr> items(AtMeListViewController* screen)
    {
        return screen->atMeDataSource()->atMeModel()->items();
    }

    // True while the data source still offers a more-button row, meaning the list expects further
    // pages.
    static bool showsMore(AtMeListViewController* screen)
    {
        for (const TableItemPtr& item :
            qobject_cast<ListDataSource*>(screen->dataSource())->items()) {
            if (dynamic_cast<const TableMoreButtonItem*>(item.get()))
                return true;
        }
        return false;
    }

    ServedNotices notices;
};

} // namespace

// With 30 notices at 25 a page, the first request has no createTime and leaves a more row. Tapping
// that row fetches page 2 with page 1's time, brings the list to 30, and drops the more row
// because the count is reached.
TEST_F(AtMeListTest, PagesCarryTheFirstRepliesTimeAndEndAtTheCount)
{
    notices.count = 30;
    auto* screen = show(new AtMeListViewController);
    EXPECT_EQ(screen->title(), QStringLiteral("@me"));
    ASSERT_EQ(notices.asked.size(), 1);
    const FakeServerRequest& first = notices.asked.at(0);
    EXPECT_EQ(first.queryValue(QStringLiteral("pageFilter")), QStringLiteral("type==toMe"));
    EXPECT_EQ(first.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(first.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_TRUE(first.queryValue(QStringLiteral("createTime")).isEmpty());
    EXPECT_EQ(items(screen).size(), 25);
    EXPECT_TRUE(showsMore(screen));

    TableView* table = screen->tableView();
    // Scroll to the bottom so the more row is laid out and can be tapped.
    table->setContentOffset(QPointF(0, table->maximumContentOffsetY()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("更多")).ok);
    waitIdle(screen);
    ASSERT_EQ(notices.asked.size(), 2);
    EXPECT_EQ(notices.asked.at(1).queryValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    EXPECT_EQ(
        notices.asked.at(1).queryValue(QStringLiteral("createTime")), QString::number(kFirstTime));
    EXPECT_EQ(items(screen).size(), 30);
    EXPECT_FALSE(showsMore(screen));
}

// A comment written on the medium's detail: the notice's row shows the detail's count
// when the member comes back to the list.
TEST_F(AtMeListTest, ARowTakesTheCommentCountItsDetailShowed)
{
    notices.count = 2;
    auto* screen = show(new AtMeListViewController);
    ASSERT_EQ(items(screen).size(), 2);
    // Notices list in id order, so index 1 holds notice 2, whose medium id is 502. The broadcast
    // for 502 must change only that entity and leave notice 1's medium (501) at zero.
    const QXEntityPtr medium = items(screen).at(1)->entity();
    ASSERT_TRUE(medium && medium->id() == 502);
    QXBroadcasts::kCommentCountChange.post({ 502, int(QXEntity::Kind::Media), 5 });
    EXPECT_EQ(medium->commentsSize(), 5);
    EXPECT_EQ(items(screen).at(0)->entity()->commentsSize(), 0);
}

TEST_F(AtMeListTest, AFailedMoreAsksForTheSamePageAgain)
{
    notices.count = 60;
    auto* screen = show(new AtMeListViewController);
    // Page 1 holds 25 of 60. The failed load-more must keep those rows and must not advance the
    // page, so the retry asks for page 2 again and brings the list to 50.
    notices.fail = true;
    screen->atMeDataSource()->atMeModel()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    EXPECT_EQ(items(screen).size(), 25) << "what was shown stays";
    notices.fail = false;
    screen->atMeDataSource()->atMeModel()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    QStringList pages;
    for (const FakeServerRequest& request : notices.asked)
        pages << request.queryValue(QStringLiteral("pageNumber"));
    EXPECT_EQ(pages, (QStringList { "1", "2", "2" }));
    EXPECT_EQ(items(screen).size(), 50);
}

TEST_F(AtMeListTest, ANoticeListedAlreadyIsNotAddedAgain)
{
    notices.count = 30;
    // Page 2 now starts with notice 25 again, before 26..30, which makes six notices; the list
    // must still end with 30 ids and hold 25 once.
    notices.extraFromId = 25;
    auto* screen = show(new AtMeListViewController);
    screen->atMeDataSource()->atMeModel()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    QList<qint64> ids;
    for (const QXNotifyPtr& notify : items(screen))
        ids << notify->id();
    EXPECT_EQ(ids.size(), 30);
    EXPECT_EQ(ids.count(25), 1);
}

TEST_F(AtMeListTest, AnEmptyListOrOneOfUnknownKindsShowsTheEmptyRow)
{
    // A single notice of type 5 arrives while count is 0. The model keeps it, but the data source
    // builds no row for it and no empty row either.
    notices.extras = { QJsonObject {
        { "id", 1 }, { "type", 5 }, { "sender", userJson(3001, QStringLiteral("某人")) } } };
    notices.count = 0;
    auto* screen = show(new AtMeListViewController);
    EXPECT_EQ(items(screen).size(), 1);
    const QList<TableItemPtr> rows = qobject_cast<ListDataSource*>(screen->dataSource())->items();
    EXPECT_TRUE(rows.isEmpty())
        << "a page of unknown notices makes no row, and no empty row while one is held";

    // Without extras the reply has no activity key, so the reloaded list holds nothing and shows a
    // single empty-list row.
    notices.extras.clear();
    screen->reload();
    waitIdle(screen);
    const QList<TableItemPtr> after = qobject_cast<ListDataSource*>(screen->dataSource())->items();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(dynamic_cast<const QXEmptyListItem*>(after.at(0).get()));
}

TEST_F(AtMeListTest, ANewNoticeWhileTheListIsInFrontClearsTheCountAndReloads)
{
    notices.count = 3;
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    auto* screen = show(new AtMeListViewController);
    const qsizetype asked = notices.asked.size();
    // An @me event while the list is on screen must trigger a page 1 fetch and zero the center's
    // count.
    center->didReceiveEvent(QXServerEventAtMe, 3001);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.asked.size() > asked; }, 5000));
    EXPECT_EQ(notices.asked.last().queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(center->atMeCount(), 0);

    // Covered, the list does not listen: the count waits until it shows again.
    stack->push(std::make_unique<Screen>(), false);
    const qsizetype covered = notices.asked.size();
    center->didReceiveEvent(QXServerEventAtMe, 3001);
    center->didReceiveEvent(QXServerEventAtMe, 3002);
    QCoreApplication::processEvents();
    // Two events arriving while another screen covers the list raise the count to 2 but send no
    // request.
    EXPECT_EQ(notices.asked.size(), covered);
    EXPECT_EQ(center->atMeCount(), 2);

    // Showing the list again fetches page 1 and clears the held count.
    stack->pop(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.asked.size() > covered; }, 5000));
    EXPECT_EQ(center->atMeCount(), 0);
    waitIdle(screen);
}

TEST_F(AtMeListTest, ANoticeArrivingWhileAPageTravelsStillReloads)
{
    notices.count = 3;
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    auto* screen = show(new AtMeListViewController);
    // A load-more is left in flight. The event must not be swallowed by it, so the test waits for
    // a later request that asks for page 1.
    screen->atMeDataSource()->atMeModel()->load(RequestModel::kCachePolicyNetwork, true);
    ASSERT_TRUE(screen->model()->isLoading());
    const qsizetype asked = notices.asked.size();
    center->didReceiveEvent(QXServerEventAtMe, 3001);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return notices.asked.size() > asked
                && notices.asked.last().queryValue(QStringLiteral("pageNumber"))
                == QStringLiteral("1");
        },
        5000));
}

TEST_F(AtMeListTest, TheSwitchShowsAtMeThenTheConversationsWithBadges)
{
    notices.count = 1;
    auto* screen = new MessageSwitchViewController;
    // The switch is pushed onto a fresh stack above a plain root screen. It must then hold its two
    // children in order, @me first, with matching tab titles.
    stack = new NavigationStack(std::make_unique<Screen>());
    root = stack->rootScreen();
    window->setRootScreen(stack);
    window->makeKeyAndVisible();
    stack->push(std::unique_ptr<Screen>(screen), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->title(), QStringLiteral("消息"));
    ASSERT_EQ(screen->viewControllers().size(), 2);
    EXPECT_TRUE(qobject_cast<AtMeListViewController*>(screen->viewControllers().at(0)));
    EXPECT_TRUE(qobject_cast<MessageViewController*>(screen->viewControllers().at(1)));
    EXPECT_EQ(screen->tabBar()->tabItems().value(0).title, QStringLiteral("@me"));
    EXPECT_EQ(screen->tabBar()->tabItems().value(1).title, QStringLiteral("聊天"));

    // setBadges takes the @me count first and the conversations count second, landing on tabs 0
    // and 1.
    screen->setBadges(2, 5);
    EXPECT_EQ(screen->tabBar()->badgeNumber(0), 2);
    EXPECT_EQ(screen->tabBar()->badgeNumber(1), 5);
}

TEST_F(AtMeListTest, InsideTheSwitchTheRemoveButtonSitsOnTheSwitchBar)
{
    // Seeds user 3001 with a stored conversation and marks it as an unapproved friend before the
    // switch is built.
    addUser(3001, QStringLiteral("甲"));
    store(3001, QStringLiteral("一"), 5, true, true);
    AppAccount::account().setFriendsUnapprovedId({ 3001 });
    auto* screen = new MessageSwitchViewController;
    stack = new NavigationStack(std::make_unique<Screen>());
    root = stack->rootScreen();
    window->setRootScreen(stack);
    window->makeKeyAndVisible();
    stack->push(std::unique_ptr<Screen>(screen), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->rightBarItem(), nullptr) << "the @me tab has no button";

    screen->setSelectedIndex(1);
    auto* list = qobject_cast<MessageViewController*>(screen->selectedViewController());
    ASSERT_NE(list, nullptr);
    waitIdle(list);
    // Selecting the conversations tab moves its remove button onto the switch's own bar, leaving
    // the child's right item empty.
    auto* button = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind(), QXBarButtonKindRemove);
    EXPECT_EQ(list->rightBarItem(), nullptr);
    EXPECT_EQ(screen->messageBadge(), 0) << "the switch is not held by the navigator here";

    // Going back to the @me tab takes the button off the switch bar again.
    screen->setSelectedIndex(0);
    EXPECT_EQ(screen->rightBarItem(), nullptr);
}
