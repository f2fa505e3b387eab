/*
 * Checks the screen that invites friends to an event: which friends it lists, how the marks on
 * rows persist, and what it posts. The fixture serves the user's own friends list page by page
 * from a ServedList. It answers the invitation POST with success, or with a 400 while refuse is
 * set. It builds a navigation stack on a bare root screen, and open pushes the invite screen for a
 * fixed event created by 3001 that 3002 has joined. Helpers read the table back as text and the
 * top alert as title|message, and they drive the done button, alert dismissal and loading of
 * further pages.
 */
#include "content/events/ActivityInviteFriendsCell.h"
#include "content/events/ActivityInviteFriendsDataSource.h"
#include "content/events/ActivityInviteFriendsViewController.h"
#include "content/events/QXSelectedObject.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/people/friends/FriendsTestSupport.h"

using namespace friendstest;

namespace {

// 2^31 + 9 lies just past the signed 32-bit range, so the invitation path must carry it whole.
constexpr qint64 kBigEvent = (qint64(1) << 31) + 9;

class ActivityInviteFriendsTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        installShellAlerts();
        server.route("GET", QStringLiteral("users/%1/friends.cn.json").arg(kOwnId),
            [this](const FakeServerRequest& request) { return friends.page(request); });
        server.route("POST", QStringLiteral("events/*/invitation.cn.json"),
            [this](const FakeServerRequest&) {
                // refuse is read at request time, so a test can flip it between two taps on done.
                return refuse ? FakeServerReply::error(400, 400) : FakeServerReply::json("");
            });
        // The bare root screen gives a fixed screen to come back to once an invitation succeeds.
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
    }

    // An event organised by 3001 that 3002 already joined.
    static QXActivityPtr event()
    {
        auto activity = std::make_shared<QXActivity>();
        activity->setId(kBigEvent);
        activity->setCreator(QXUser::fromJson(userJson(3001, QStringLiteral("组织者"))));
        activity->setParticipators({ QXUser::fromJson(userJson(3002, QStringLiteral("已报名"))) });
        return activity;
    }

    ActivityInviteFriendsViewController* open()
    {
        auto* screen = new ActivityInviteFriendsViewController(event(), root);
        stack->push(std::unique_ptr<Screen>(screen), false);
        waitIdle(screen);
        return screen;
    }

    // Flattens the sections into text: section titles in brackets, friend rows by nickname with a
    // * when marked, and any other item as 更多.
    static QStringList shown(TableScreen* screen)
    {
        QStringList out;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        for (const TableSection& section : source->sections()) {
            if (!section.title.isEmpty())
                out << QStringLiteral("[%1]").arg(section.title);
            for (const TableItemPtr& item : section.items) {
                if (const auto* row = dynamic_cast<const QXSelectedObject*>(item.get()))
                    out << row->object()->nickname()
                            + (row->isSelected() ? QStringLiteral("*") : QString());
                else
                    out << QStringLiteral("更多");
            }
        }
        return out;
    }

    QString topAlert() const
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        // A loading entry reads as loading|message, so tests can tell the indicator apart from a
        // titled alert.
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    void tapDone(Screen* screen)
    {
        // Triggers the right bar item directly and processes events once, so the loading note is
        // already up when the caller reads it.
        qobject_cast<QXBarButtonItem*>(screen->rightBarItem())->trigger();
        QCoreApplication::processEvents();
    }

    void pressOk()
    {
        std::optional<DriverResult> result;
        // The alert command completes through a callback, so this waits up to 8 s for it and
        // reports the driver's message on failure.
        driver->run(QStringLiteral("alert 确定"), [&](const DriverResult& r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000));
        EXPECT_TRUE(result->ok) << result->message.toStdString();
        QCoreApplication::processEvents();
    }

    void loadMore(ActivityInviteFriendsViewController* screen)
    {
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        // Scrolls to the last section first, so the load-more row exists when the driver looks for
        // it.
        screen->tableView()->scrollToRowAtIndexPath(
            IndexPath { int(source->sections().size()) - 1, 0 }, TableView::ScrollPosition::Bottom);
        QCoreApplication::processEvents();
        ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
        waitIdle(screen);
    }

    ServedList friends;
    bool refuse = false;
};

TEST_F(ActivityInviteFriendsTest, ListsFriendsButTheOrganiserAndThoseWhoJoined)
{
    // fill(3001, 4) serves 3001..3004 as 好友1..好友4. Since 3001 organised the event and 3002 joined
    // it, only 好友3 and 好友4 remain.
    friends.fill(3001, 4);
    auto* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("邀请好友"));
    // The count is the server's, left-out friends included.
    EXPECT_EQ(shown(screen), (QStringList { "[4个好友]", "好友3", "好友4" }));
    const FakeServerRequest sent = requestsTo(QStringLiteral("users/1001/friends")).first();
    EXPECT_EQ(sent.queryValue(QStringLiteral("fields")),
        QStringLiteral("id,url,gender,location,nickname,tags"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), kToken);

    auto* cell = qobject_cast<ActivityInviteFriendsCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 0 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("好友3"));
    EXPECT_EQ(BidiIsolation::withoutIsolates(cell->tagsLabel()->text()),
        QStringLiteral("标签:旅行 摄影"));
    EXPECT_EQ(cell->selectedImage()->imageName(), QStringLiteral("user-unSelected.png"));
    // The mark icon's frame and the 70-point row height are fixed values, checked on the first
    // row.
    EXPECT_EQ(cell->selectedImage()->geometry(), QRect(288, 24, 22, 22));
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath { 0, 0 }).height(), 70);
}

TEST_F(ActivityInviteFriendsTest, MarksSurviveFurtherPagesAndARefresh)
{
    // Starting at 3003 leaves none of the 30 out. The first page of 25 ends with the load-more
    // row.
    friends.fill(3003, 30);
    auto* screen = open();
    ASSERT_TRUE(driver->tap(QStringLiteral("好友2")).ok);
    auto* cell = qobject_cast<ActivityInviteFriendsCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 1 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isCellSelected());
    EXPECT_EQ(cell->selectedImage()->imageName(), QStringLiteral("user-selected.png"));
    EXPECT_EQ(shown(screen).mid(0, 3), (QStringList { "[30个好友]", "好友1", "好友2*" }));
    EXPECT_EQ(shown(screen).last(), QStringLiteral("更多"));

    loadMore(screen);
    // After page 2 there are 1 title + 30 friends = 31 rows, and no load-more row.
    EXPECT_EQ(shown(screen).size(), 31) << shown(screen).join(u',').toStdString();
    EXPECT_EQ(shown(screen).at(2), QStringLiteral("好友2*"));
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2 }));

    // The reload asks for a third page request and must keep the mark that was set on 好友2 before
    // it.
    screen->reload();
    waitIdle(screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return friends.pagesAsked.size() == 3; }, 5000));
    waitIdle(screen);
    EXPECT_EQ(shown(screen).at(2), QStringLiteral("好友2*"));
    EXPECT_EQ(screen->invitedFriendsList().size(), 1);
}

TEST_F(ActivityInviteFriendsTest, NothingMarkedSendsNothing)
{
    friends.fill(3003, 3);
    auto* screen = open();
    tapDone(screen);
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|未选择好友"));
    pressOk();
    // Marked and unmarked again is nothing either.
    ASSERT_TRUE(driver->tap(QStringLiteral("好友1")).ok);
    // A second tap on the same row removes the mark again.
    ASSERT_TRUE(driver->tap(QStringLiteral("好友1")).ok);
    EXPECT_TRUE(screen->invitedFriendsList().isEmpty());
    tapDone(screen);
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|未选择好友"));
    pressOk();
    // Neither attempt reached the invitation path.
    EXPECT_TRUE(requestsTo(QStringLiteral("events/")).isEmpty());
}

TEST_F(ActivityInviteFriendsTest, SendsTheMarkedInTheOrderMarkedAndLeaves)
{
    friends.fill(3003, 5);
    auto* screen = open();
    for (const char* name : { "好友4", "好友1", "好友5" })
        ASSERT_TRUE(driver->tap(QString::fromUtf8(name)).ok);
    tapDone(screen);
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在处理请求..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == root; }, 5000));
    const QList<FakeServerRequest> sent = requestsTo(QStringLiteral("events/"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().apiPath, QStringLiteral("events/%1/invitation.cn.json").arg(kBigEvent));
    EXPECT_EQ(
        sent.first().jsonBody(), (QJsonObject { { "ids", QJsonArray { 3006, 3003, 3007 } } }));
    QCoreApplication::processEvents();
    EXPECT_EQ(topAlert(), QStringLiteral("成功|活动邀请成功!"));
    pressOk();
}

TEST_F(ActivityInviteFriendsTest, ARefusalEndsItsOwnIndicatorAndKeepsTheMarks)
{
    friends.fill(3003, 3);
    refuse = true;
    auto* screen = open();
    ASSERT_TRUE(driver->tap(QStringLiteral("好友2")).ok);
    tapDone(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topAlert().startsWith(u"loading"); }, 5000));
    EXPECT_EQ(topAlert(), QStringLiteral("失败|活动请求失败，请重试!"));
    pressOk();
    // Dismissing the failure leaves no loading indicator behind.
    EXPECT_EQ(topAlert(), QString());
    EXPECT_EQ(stack->topScreen(), screen);
    EXPECT_EQ(shown(screen).at(2), QStringLiteral("好友2*"));

    refuse = false;
    tapDone(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == root; }, 5000));
    // The refused request and the retry add up to two.
    EXPECT_EQ(requestsTo(QStringLiteral("events/")).size(), 2);
    pressOk();
}

TEST_F(ActivityInviteFriendsTest, AFailedFriendsLoadShowsTheErrorState)
{
    friends.fill(3003, 3);
    friends.fail = true;
    auto* screen = open();
    EXPECT_TRUE(shown(screen).isEmpty());
    // A failed first load leaves no rows at all, and the model reports the error.
    EXPECT_TRUE(screen->model()->hasError());
}

} // namespace
