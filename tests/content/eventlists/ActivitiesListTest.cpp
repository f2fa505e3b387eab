/*
 * Drives the activity list screens end to end against the fake server set up by EventListsTest.
 * Each test opens a route through AppMap and waits for the model to go idle. It then checks the
 * requests the server saw, the sections and rows the data source built, or the cells the table
 * shows. The helpers openUrl, layout and readToTheEnd turn a screen into values that compare
 * easily, while fill and the fields of served decide what each page answers. Tests that open
 * several routes close every screen and settle between them, so one screen's requests and rows do
 * not leak into the next.
 */
#include "content/eventlists/ActivitiesListCell.h"
#include "content/eventlists/ActivitiesListDataSource.h"
#include "content/eventlists/ActivitiesListModel.h"
#include "content/eventlists/ActivitiesListViewController.h"
#include "core/app/QXBroadcasts.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXDateSectionHeaderView.h"
#include "shell/list/QXEmptyListItem.h"
#include "tests/content/eventlists/EventListsTestSupport.h"

#include <QTimeZone>

using namespace eventliststest;

namespace {

class ActivitiesListTest : public EventListsTest
{
protected:
    ActivitiesListViewController* openUrl(const QString& url)
    {
        // The window is shown first so the table lays out real cells. The cast gives null both for
        // a route that opens nothing and for one that opens another screen type, and waitIdle is
        // skipped then so the caller can assert on the null.
        window->makeKeyAndVisible();
        auto* screen
            = qobject_cast<ActivitiesListViewController*>(AppMap::map()->openUrl(url, false));
        if (screen)
            waitIdle(screen);
        // Settling after the load lets queued layout and deferred deletes finish before the caller
        // reads cells.
        settle();
        return screen;
    }

    // Each section as "title: rows", rows by kind: events by id, "创建活动", "empty N",
    // "更多".
    static QStringList layout(ActivitiesListViewController* screen)
    {
        QStringList sections;
        TableDataSource* source = screen->dataSource();
        for (int s = 0; s < source->numberOfSections(); ++s) {
            QStringList rows;
            for (int r = 0; r < source->numberOfRowsInSection(s); ++r) {
                const TableItemPtr item = source->objectForRowAtIndexPath(IndexPath { s, r });
                // Rows are classified by item type in this order. An item of none of these types
                // adds nothing, so an unexpected row kind vanishes from the layout instead of
                // failing here.
                if (const auto* event = dynamic_cast<const QXEntityTableViewItem*>(item.get()))
                    rows << QString::number(event->object()->id());
                else if (const auto* text = dynamic_cast<const TableStringItem*>(item.get()))
                    rows << text->string();
                else if (const auto* empty = dynamic_cast<const QXEmptyListItem*>(item.get()))
                    rows << QStringLiteral("empty ") + empty->text();
                else if (dynamic_cast<const TableMoreButtonItem*>(item.get()))
                    rows << QStringLiteral("更多");
            }
            // The header title is turned back into a date and printed in Beijing time. In
            // EventsFallIntoDaySectionsAsTheyCome the first section reads "06-01 13:00: 1,2", the
            // start of its first event. A section without a title, such as those holding the
            // create row or the empty row, reads ": ...".
            const QString title = source->titleForHeaderInSection(s);
            const QDateTime day = QXDateSectionHeaderView::dateForTitle(title);
            sections << (title.isEmpty() ? QString()
                                         : day.toTimeZone(QTimeZone("Asia/Shanghai"))
                                               .toString(QStringLiteral("MM-dd hh:mm")))
                    + QStringLiteral(": ") + rows.join(u',');
        }
        return sections;
    }

    // Loads the next page while the list has more, at most ten times; the events' ids.
    QList<qint64> readToTheEnd(ActivitiesListViewController* screen)
    {
        auto* model = qobject_cast<ActivitiesListModel*>(screen->model());
        QList<qint64> ids;
        if (!model)
            return ids;
        // The cap of ten stops a model whose hasMore never turns false from hanging the test.
        // Passing true asks for the next page, while false is the refresh that empties the list
        // (see the refresh test).
        for (int i = 0; i < 10 && model->hasMore(); ++i) {
            model->load(RequestModel::kCachePolicyDefault, true);
            waitIdle(screen);
        }
        // Ids are read from the model rather than the table, so any duplicate the model kept would
        // show in the result.
        for (const QXActivityPtr& event : model->activitiesList())
            ids << event->id();
        return ids;
    }

    // Gives ids 100, 101, ... with starts one day apart going back from kJune1Noon, so each event
    // has its own day section. For example, fill(40) makes ids 100 to 139 in served order.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            served.events << eventJson(
                100 + i, kJune1Noon - i * kDayMs, QStringLiteral("活动%1").arg(i));
    }
};

TEST_F(ActivitiesListTest, EachKindAsksItsOwnPathAndTitlesItself)
{
    // Routes activityList/0, /1 and /2 pick the own, friends' and nearby lists. The user route
    // takes an id and titles the list 我的活动 only for the member's own id. Cases with no query pairs
    // check only the path, the single request and the session.
    const struct
    {
        QString url;
        QString path;
        QString title;
        QList<QPair<QString, QString>> query;
    } cases[] {
        { QStringLiteral("qx://activityList/0"), QStringLiteral("users/%1/events.cn.json").arg(kMe),
            QStringLiteral("我的活动"),
            { { "pageNumber", "1" }, { "pageSize", "25" }, { "pageOrder", "startTime==desc" } } },
        { QStringLiteral("qx://activityList/1"), QStringLiteral("events.cn.json"),
            QStringLiteral("好友的活动"),
            { { "pageFilter", "type==friend" }, { "pageOrder", "startTime==desc" } } },
        { QStringLiteral("qx://activityList/2"), QStringLiteral("events.cn.json"),
            QStringLiteral("附近的活动"),
            { { "pageFilter", "type==nearby;latitude==39.904200;longitude==116.407400" },
                { "pageOrder", "distance==asc" } } },
        { QStringLiteral("qx://user/%1/activities/list").arg(kMe),
            QStringLiteral("users/%1/events.cn.json").arg(kMe), QStringLiteral("我的活动"), {} },
        { QStringLiteral("qx://user/%1/activities/list").arg(kOther),
            QStringLiteral("users/%1/events.cn.json").arg(kOther), QStringLiteral("活动"), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Clearing first lets requestsTo count only this route's request, so the size check of 1
        // also catches a duplicate load.
        server.clearRequests();
        auto* screen = openUrl(c.url);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), c.title);
        const QList<FakeServerRequest> asked = requestsTo(c.path);
        ASSERT_EQ(asked.size(), 1);
        for (const auto& [key, value] : c.query)
            EXPECT_EQ(asked.first().queryValue(key), value) << key.toStdString();
        EXPECT_EQ(asked.first().queryValue(QStringLiteral("session")), kToken);
        // Closing every screen keeps the next case's request count and visible screen its own.
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(ActivitiesListTest, ARouteWithAKindThereIsNotOpensNothing)
{
    // Kind 3 and above, a negative kind, one past 32 bits, and user id 0 all give null from
    // openUrl, and no request reaches the server.
    for (const char* url :
        { "qx://activityList/3", "qx://activityList/7", "qx://activityList/4294967296",
            "qx://activityList/-1", "qx://user/0/activities/list" }) {
        SCOPED_TRACE(url);
        EXPECT_EQ(AppMap::map()->openUrl(QString::fromLatin1(url), false), nullptr);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ActivitiesListTest, EventsFallIntoDaySectionsAsTheyCome)
{
    // Two on 1 June, one on 31 May, then 1 June again: a new section each time the day changes.
    served.events = { eventJson(1, kJune1Noon + 3600000, QStringLiteral("甲")),
        eventJson(2, kJune1Noon, QStringLiteral("乙")),
        eventJson(3, kJune1Noon - kDayMs, QStringLiteral("丙")),
        eventJson(4, kJune1Noon - 3 * 3600000, QStringLiteral("丁")) };
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    // Event 4 falls on the same day as 1 and 2, but it arrives after event 3, so it opens a third
    // section instead of rejoining the first. Sections follow served order and start whenever the
    // day changes.
    EXPECT_EQ(layout(screen),
        (QStringList { QStringLiteral("06-01 13:00: 1,2"), QStringLiteral("05-31 12:00: 3"),
            QStringLiteral("06-01 09:00: 4") }));
    keepScreenshot(QStringLiteral("events-friends.png"));
}

// An event the app could not open, or could not place on a day, is no row at all
// (it used to show empty under "1 星期四 1970年1月").
TEST_F(ActivitiesListTest, EventsWithoutIdOrStartAreLeftOut)
{
    QJsonObject noId = eventJson(0, kJune1Noon, QStringLiteral("无号"));
    noId.remove(QStringLiteral("id"));
    QJsonObject noStart = eventJson(8, kJune1Noon, QStringLiteral("无时"));
    noStart.remove(QStringLiteral("startTime"));
    // Four bad entries sit among the good ones: no id, id 0, no startTime, and an empty object.
    // Only ids 1 and 2 stay, each in its own day.
    served.events = { eventJson(1, kJune1Noon, QStringLiteral("甲")), noId,
        eventJson(0, kJune1Noon, QStringLiteral("零")), noStart, QJsonObject {},
        eventJson(2, kJune1Noon - kDayMs, QStringLiteral("乙")) };
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(layout(screen),
        (QStringList { QStringLiteral("06-01 12:00: 1"), QStringLiteral("05-31 12:00: 2") }));
}

TEST_F(ActivitiesListTest, EmptyListsSayWhoseTheyAre)
{
    // The own list puts a create row before its empty row, both in untitled sections. Another
    // member's list and the nearby list show only the empty text, and it is the same text for
    // both.
    const struct
    {
        QString url;
        QStringList layout;
    } cases[] {
        { QStringLiteral("qx://activityList/0"),
            { QStringLiteral(": 创建活动"), QStringLiteral(": empty 快组织活动找朋友放松下吧") } },
        { QStringLiteral("qx://user/%1/activities/list").arg(kOther),
            { QStringLiteral(": empty 看来好友们都很忙") } },
        { QStringLiteral("qx://activityList/2"), { QStringLiteral(": empty 看来好友们都很忙") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        auto* screen = openUrl(c.url);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(layout(screen), c.layout);
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(ActivitiesListTest, MorePagesInTheNextTwentyFive)
{
    // With 40 events and pages of 25, the first page holds ids 100 to 124. The server's @count of
    // 40 becomes maxActivityCount, and the table ends with a more row.
    fill(40);
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    auto* model = qobject_cast<ActivitiesListModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->activitiesList().size(), 25);
    EXPECT_EQ(model->maxActivityCount(), 40);
    EXPECT_TRUE(layout(screen).last().endsWith(QStringLiteral("更多")));

    // The last section is scrolled into view so the more row has a cell the driver can find by its
    // text.
    const int last = screen->dataSource()->numberOfSections() - 1;
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { last, 0 }, TableView::ScrollPosition::Bottom);
    settle();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(screen);
    // Page 2 adds ids 125 to 139. The 40 held now equal the count, so the more row goes, and
    // pagesAsked of 1,2 shows that no page was asked twice.
    EXPECT_EQ(model->activitiesList().size(), 40);
    EXPECT_EQ(model->activitiesList().last()->id(), 139);
    EXPECT_FALSE(layout(screen).last().endsWith(QStringLiteral("更多")));
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2 }));
}

TEST_F(ActivitiesListTest, ARefreshEmptiesTheListAtOnceAndAFailedOneRestartsPaging)
{
    fill(40);
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    auto* model = qobject_cast<ActivitiesListModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    // Page 1 answers 500 once. The list must be empty as soon as load(..., false) is called,
    // before any reply comes.
    served.failing = { 1 };
    model->load(RequestModel::kCachePolicyDefault, false);
    EXPECT_TRUE(model->activitiesList().isEmpty()) << "emptied when sent";
    waitIdle(screen);
    // "更多" after the failed refresh asks for the first page again, not the second alone.
    model->load(RequestModel::kCachePolicyDefault, true);
    waitIdle(screen);
    // The three requests are the first open, the failed refresh, and the more load restarting at
    // page 1. That load now succeeds with 25 events starting at id 100.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 1, 1 }));
    EXPECT_EQ(model->activitiesList().size(), 25);
    EXPECT_EQ(model->activitiesList().first()->id(), 100);
}

// An event organised while the member reads the list makes the next page repeat one:
// it shows once, and the list still ends after the server's last page.
TEST_F(ActivitiesListTest, AnEventAddedAtTheTopWhileReadingShowsNoEventTwice)
{
    fill(61);
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    // Page 1 (ids 100 to 124) was read before 99 is prepended, which shifts every later event down
    // one place. Page 2 then starts with 124 again, and page 3 ends at 160. That gives 25 + 24 new
    // + 12 = 61 events held against a count of 62, so only the empty page 4 stops paging.
    served.events.prepend(eventJson(99, kJune1Noon + kDayMs, QStringLiteral("新活动")));
    QList<qint64> expected;
    for (qint64 id = 100; id < 161; ++id)
        expected << id;
    EXPECT_EQ(readToTheEnd(screen), expected);
    // The new event stands above the pages read: the empty page 4 ends the list.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3, 4 }));
    EXPECT_FALSE(layout(screen).last().endsWith(QStringLiteral("更多")));
}

// The own events end when the events held reach the server's count, whatever size its
// pages are: capped at 20 while 25 are asked, every one of 100 is read.
TEST_F(ActivitiesListTest, AListEndsWhenItHoldsTheCountWhateverSizeThePagesAre)
{
    fill(100);
    served.ownPageSize = 20;
    auto* screen = openUrl(QStringLiteral("qx://user/%1/activities/list").arg(kMe));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(layout(screen).last().endsWith(QStringLiteral("更多")));
    QList<qint64> expected;
    for (qint64 id = 100; id < 200; ++id)
        expected << id;
    EXPECT_EQ(readToTheEnd(screen), expected);
    // Page 2 asks for 25 but the server slices by 20, giving ids 120 to 139. At 100 held the count
    // is reached, so no sixth request is made.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3, 4, 5 }));
    EXPECT_FALSE(layout(screen).last().endsWith(QStringLiteral("更多")));
}

// A count far above what the server has: the empty page after its last ends the list.
TEST_F(ActivitiesListTest, AnEmptyLaterPageEndsTheListWhateverTheCountSays)
{
    // Two counts far past any page: the double 1e15 and the largest qint64 written as text. With
    // 30 events, the pages hold 25 and then 5, and page 3 comes back empty.
    for (const QJsonValue& count :
        { QJsonValue(1e15), QJsonValue(QStringLiteral("9223372036854775807")) }) {
        SCOPED_TRACE(count.toVariant().toString().toStdString());
        served.events.clear();
        // served lives across both iterations, so its events and page log are reset before the
        // second one.
        served.pagesAsked.clear();
        fill(30);
        served.count = count;
        auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(readToTheEnd(screen).size(), 30);
        EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3 }));
        EXPECT_FALSE(layout(screen).last().endsWith(QStringLiteral("更多")));
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(ActivitiesListTest, RowsShowTheirEventAndADistanceOnlyWhenThereIsOne)
{
    // Only event 1 carries a distance, 2.5, which is shown with two decimals as 2.50km. Event 2 is
    // built with km 0, so it has no distance key, and its cell has no distance label at all (null,
    // not hidden).
    served.events = { eventJson(1, kJune1Noon, QStringLiteral("有距离"), 2.5),
        eventJson(2, kJune1Noon, QStringLiteral("没有距离")) };
    served.events[0].insert("commentsSize", 3);
    auto* screen = openUrl(QStringLiteral("qx://activityList/2"));
    ASSERT_NE(screen, nullptr);
    auto* near = qobject_cast<ActivitiesListCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 0 }));
    auto* far = qobject_cast<ActivitiesListCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 1 }));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near->distanceLabel(), nullptr);
    EXPECT_EQ(near->distanceLabel()->text(), QStringLiteral("2.50km"));
    EXPECT_EQ(far->distanceLabel(), nullptr);
    // The icon links to the creator, whose id eventJson builds as 5000 + 1 % 100 = 5001.
    EXPECT_EQ(near->iconTargetURL(), QStringLiteral("qx://user/5001"));
    // The distance sits after the city and clear of the comment count.
    EXPECT_GT(near->distanceLabel()->x(), near->locateLabel()->geometry().right());
    EXPECT_LT(near->distanceLabel()->geometry().right(), near->reviewLabel()->x());
    keepScreenshot(QStringLiteral("events-nearby.png"));

    // A reused row shown with an event without distance drops the old one's.
    near->setObject(far->object());
    EXPECT_EQ(near->distanceLabel(), nullptr);
}

// A comment written on an event's detail: its row, under its day's section, shows the
// detail's count when the member comes back; a medium of the same id changes nothing.
TEST_F(ActivitiesListTest, ARowTakesTheCommentCountItsDetailShowed)
{
    served.events = { eventJson(1, kJune1Noon, QStringLiteral("甲")),
        eventJson(2, kJune1Noon - kDayMs, QStringLiteral("乙")) };
    served.events[1].insert("commentsSize", 4);
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    auto* model = qobject_cast<ActivitiesListModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    const QXActivityPtr event = model->activitiesList().value(1);
    ASSERT_TRUE(event && event->id() == 2);
    ASSERT_TRUE(driver->isShowing(QStringLiteral("4评论")));

    // Event 2 starts at 4 comments. A broadcast for a media with the same id and one for activity
    // 1 both leave it at 4, and only the Activity broadcast for id 2 changes it.
    QXBroadcasts::kCommentCountChange.post({ 2, int(QXEntity::Kind::Media), 9 });
    QXBroadcasts::kCommentCountChange.post({ 1, int(QXEntity::Kind::Activity), 0 });
    EXPECT_EQ(event->commentsSize(), 4);

    QXBroadcasts::kCommentCountChange.post({ 2, int(QXEntity::Kind::Activity), 5 });
    settle();
    EXPECT_EQ(event->commentsSize(), 5);
    // The redraw to 5评论 may come after settle, so the check waits up to five seconds. The layout
    // check after it shows the sections did not change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("5评论")); }, 5000));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("4评论")));
    EXPECT_EQ(layout(screen),
        (QStringList { QStringLiteral("06-01 12:00: 1"), QStringLiteral("05-31 12:00: 2") }));
}

TEST_F(ActivitiesListTest, ATapOpensTheEventByItsWholeId)
{
    // The id is 2^40 + 5, so if any step kept it in 32 bits the number in opened would differ.
    constexpr qint64 kBigEvent = (qint64(1) << 40) + 5;
    served.events = { eventJson(kBigEvent, kJune1Noon, QStringLiteral("大编号的活动")) };
    auto* screen = openUrl(QStringLiteral("qx://activityList/1"));
    ASSERT_NE(screen, nullptr);
    const QRect row = screen->tableView()->rectForRowAtIndexPath(IndexPath { 0, 0 }).toRect();
    // The tap lands at x 300 in the row's middle. It is mapped to window coordinates because tapat
    // takes window points.
    const QPoint spot = screen->tableView()->mapTo(window.get(), QPoint(300, row.center().y()));
    ASSERT_TRUE(runLine(QStringLiteral("tapat %1 %2").arg(spot.x()).arg(spot.y())).ok);
    settle();
    EXPECT_EQ(opened, QStringList { QStringLiteral("event %1").arg(kBigEvent) });
}

TEST_F(ActivitiesListTest, TheCreateRowAsksForPhoneAuthenticationOrOpensTheComposer)
{
    // Without phone authentication the create row raises an alert, and cancelling keeps the list
    // on top and opens nothing. With authentication, the same tap opens the composer.
    AppAccount::account().setIsAdvanceAuthenticate(false);
    auto* screen = openUrl(QStringLiteral("qx://activityList/0"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver->tap(QStringLiteral("创建活动")).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    settle();
    EXPECT_EQ(AppMap::map()->navigator()->visibleScreen(), screen);
    EXPECT_TRUE(opened.isEmpty());

    AppAccount::account().setIsAdvanceAuthenticate(true);
    ASSERT_TRUE(driver->tap(QStringLiteral("创建活动")).ok);
    settle();
    EXPECT_EQ(opened, QStringList { QStringLiteral("composer") });
}

} // namespace
