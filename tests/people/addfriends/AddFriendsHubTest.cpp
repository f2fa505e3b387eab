/*
 * Tests the add-friends hub, the alert texts of AddFriendFlow's failures and the reuse of a
 * friend-list row, all against the fake server of AddFriendsTestSupport. The fixture answers each
 * recommendation request from `recommended` and records it. Tests therefore fill `recommended`
 * before calling openHub, then read the screen through `listed`, which writes a section title as
 * "[title]". Friend requests are answered with the base fixture's friendReply, which a test swaps
 * for an error reply before it taps a row.
 */
#include "people/addfriends/AddFriendFlow.h"
#include "people/addfriends/AddFriendsViewController.h"
#include "people/addfriends/AddressBookFriendsViewController.h"
#include "people/addfriends/FriendSearchBar.h"
#include "people/addfriends/RecommendFriendsDataSource.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/people/addfriends/AddFriendsTestSupport.h"

#include <QLineEdit>

using namespace addfriendstest;

namespace {

class AddFriendsHubTest : public AddFriendsScreenTest
{
protected:
    void SetUp() override
    {
        AddFriendsScreenTest::SetUp();
        // The handler reads `recommended` when a request arrives, not when the route is set, so a
        // test may assign it at any point before openHub.
        server.route("GET", QStringLiteral("systems/recommendUsers.cn.json"),
            [this](const FakeServerRequest& request) {
                recommendRequests << request;
                // With no count given, listReply sets "@count" to the array's size, here the
                // number of recommended users.
                return listReply(QStringLiteral("user"), recommended);
            });
    }

    AddFriendsViewController* openHub()
    {
        auto* hub = show(new AddFriendsViewController());
        // The reply is handled after the request is seen, so waitIdle must follow. The EXPECT only
        // records a failure if no request came within five seconds; the hub is returned either
        // way.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recommendRequests.isEmpty(); }, 5000));
        waitIdle(hub);
        return hub;
    }

    QJsonArray recommended;
    QList<FakeServerRequest> recommendRequests;
};

} // namespace

TEST_F(AddFriendsHubTest, TheHubListsTheWaysToFindFriendsAndTheRecommendedUsers)
{
    recommended
        = { userJson(3001, QStringLiteral("推荐甲")), userJson(3002, QStringLiteral("推荐乙")) };
    auto* hub = openHub();
    EXPECT_EQ(hub->title(), QStringLiteral("添加好友"));
    // Three fixed rows come first, then the recommendation section's title in brackets, then the
    // users in the order of the reply.
    EXPECT_EQ(listed(hub),
        (QStringList { QStringLiteral("短消息"), QStringLiteral("通讯录"), QStringLiteral("MSN"),
            QStringLiteral("[系统推荐]"), QStringLiteral("推荐甲"), QStringLiteral("推荐乙") }));
    const FakeServerRequest& request = recommendRequests.first();
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), kToken);
    // The request has to ask for the tags field, because the row under test shows the tags taken
    // from the reply.
    EXPECT_TRUE(request.queryValue(QStringLiteral("fields")).contains(QStringLiteral("tags")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("添加通讯录里的好友")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("搜索")));

    auto* row = cellShowing<VVKFriendsListCell>(hub, QStringLiteral("推荐甲"));
    ASSERT_NE(row, nullptr);
    // withoutIsolates removes the bidi isolation marks around the tags before the text is
    // compared.
    EXPECT_EQ(
        BidiIsolation::withoutIsolates(row->tagsLabel()->text()), QStringLiteral("标签:旅行 摄影"));
    EXPECT_EQ(row->cityLabel()->text(), QStringLiteral("北京市"));
}

TEST_F(AddFriendsHubTest, ARecommendedUserWithoutAnIdIsNoRow)
{
    QJsonObject noId = userJson(0, QStringLiteral("无号"));
    noId.remove(QStringLiteral("id"));
    // Four users go in and two rows come out: the user with no "id" key and the user with id 0 are
    // both left off.
    recommended = { userJson(3001, QStringLiteral("推荐甲")), noId,
        userJson(0, QStringLiteral("零号")), userJson(3002, QStringLiteral("推荐乙")) };
    auto* hub = openHub();
    EXPECT_EQ(listed(hub),
        (QStringList { QStringLiteral("短消息"), QStringLiteral("通讯录"), QStringLiteral("MSN"),
            QStringLiteral("[系统推荐]"), QStringLiteral("推荐甲"), QStringLiteral("推荐乙") }));
}

TEST_F(AddFriendsHubTest, AddingTheLastRecommendedUserTakesTheSectionWithItsTitle)
{
    recommended = { userJson(3001, QStringLiteral("推荐甲")) };
    auto* hub = openHub();
    auto* row = cellShowing<VVKFriendsListCell>(hub, QStringLiteral("推荐甲"));
    ASSERT_NE(row, nullptr);
    // The tap finds the button by its accessible name, which joins the action and the nickname
    // with a colon.
    ASSERT_TRUE(tapOn(QStringLiteral("添加好友:推荐甲")));
    // This is read right after the tap and before the reply is handled, so the loading alert must
    // already be up.
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在添加好友..."));
    // The loop waits for the row to go. Since it was the only recommended user, the section title
    // goes with it, leaving just the three fixed rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed(hub).contains(u"推荐甲"); }, 5000));
    EXPECT_EQ(listed(hub),
        (QStringList {
            QStringLiteral("短消息"), QStringLiteral("通讯录"), QStringLiteral("MSN") }));
    // Exactly one POST is made, to member 1001's friends path with the target id 3001.
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends/3001.cn.json")).size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return topAlert().isEmpty(); }, 5000));
    EXPECT_EQ(AppAccount::account().relationByUserId(3001), QXUserRelation::RequestSent);
}

TEST_F(AddFriendsHubTest, ARefusedRequestSaysWhyAndKeepsTheRow)
{
    recommended = { userJson(3001, QStringLiteral("推荐甲")) };
    // errorReply builds {"error":{"@code":2013}} with status 400, the "invitation already sent"
    // case from the table below.
    friendReply = errorReply(400, 2013);
    auto* hub = openHub();
    ASSERT_TRUE(tapOn(QStringLiteral("添加好友:推荐甲")));
    EXPECT_TRUE(waitForAlert(QStringLiteral("添加失败|您已发送过邀请!")));
    EXPECT_TRUE(listed(hub).contains(QStringLiteral("推荐甲")));
}

TEST(AddFriendFlowTest, FailuresMapToTheirMessagesAndMaintenanceComesFirst)
{
    struct Case
    {
        int code;
        int subCode;
        const char* alert;
    };
    // The 304 case carries sub-code 2013 and still gets the maintenance alert, so the status is
    // checked before the sub-code. Both 500 and -1 fall back to the same generic retry message.
    const Case cases[] = {
        { 304, 2013, "注意！|服务器正在维护，请稍后重试!" },
        { 400, 2013, "添加失败|您已发送过邀请!" },
        { 400, 2015, "添加失败|你们已经是好友关系!" },
        { 400, 2012, "添加失败|不能添加自己为好友!" },
        { 500, 500, "添加失败|请稍后重试!" },
        { -1, 0, "添加失败|请稍后重试!" },
    };
    for (const Case& c : cases) {
        QXError error = QXError::withCode(c.code);
        error.setSubCode(c.subCode);
        const AddFriendFlow::Failure failure = AddFriendFlow::failureFor(error);
        // Streaming code and sub-code labels whichever case fails.
        EXPECT_EQ(failure.title + u'|' + failure.message, QString::fromUtf8(c.alert))
            << c.code << " " << c.subCode;
    }
}

TEST_F(AddFriendsHubTest, TheAddressBookIsOpenedOnlyAfterTheMemberAgreed)
{
    contacts.people = { ContactCard {
        QStringLiteral("芳"), QStringLiteral("王"), { QStringLiteral("13800000002") }, {} } };
    int uploads = 0;
    // Counts the uploads of the address book, which only start once the member has agreed.
    server.route("POST", QStringLiteral("systems/contacts.cn.json"), [&](const FakeServerRequest&) {
        ++uploads;
        return listReply(QStringLiteral("contact"), {});
    });
    // The route's screen, pushed on the test's stack.
    AppMap::map()->registerScreen(QStringLiteral("AddressBookFriendsViewController"),
        [this](qint64) -> std::unique_ptr<Screen> {
            // The factory pushes the screen onto the test's stack so that topScreen can find it,
            // and hands no screen back to the map.
            stack->push(std::make_unique<AddressBookFriendsViewController>(), false);
            return nullptr;
        });
    auto* hub = openHub();
    ASSERT_TRUE(tapOn(QStringLiteral("通讯录")));
    EXPECT_TRUE(waitForAlert(AddFriendsViewController::kConsentTitle + u'|'
        + AddFriendsViewController::kConsentMessage));
    // Cancelling leaves the hub on top and reads no contacts.
    ASSERT_TRUE(answer(QStringLiteral("取消")));
    EXPECT_EQ(stack->topScreen(), hub);
    EXPECT_EQ(contacts.reads, 0);

    // The second tap brings the consent alert up again, so a refusal is not remembered.
    ASSERT_TRUE(tapOn(QStringLiteral("通讯录")));
    ASSERT_TRUE(answer(QStringLiteral("确定")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<AddressBookFriendsViewController*>(stack->topScreen()); }, 5000));
    // Once agreed, the address-book screen reads the fake contacts and uploads them exactly once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploads == 1; }, 5000));
}

TEST_F(AddFriendsHubTest, TheHubsAddressBookLinkLivesAsLongAsTheHub)
{
    auto* hub = openHub();
    // While the hub is alive, the navigator matches the hub's address-book URL.
    EXPECT_TRUE(AppMap::map()
                    ->navigator()
                    ->match(RecommendFriendsDataSource::kAskAddressBookUrl)
                    .has_value());
    stack->pop(false);
    // Runs the pending deferred deletions so the popped hub is destroyed before the route is
    // checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // hub is not touched after the pop; it only keeps the earlier result in scope.
    Q_UNUSED(hub);
    EXPECT_FALSE(AppMap::map()
                     ->navigator()
                     ->match(RecommendFriendsDataSource::kAskAddressBookUrl)
                     .has_value());
}

TEST(VVKFriendsListCellTest, AReusedRowShowsNothingOfTheUserBefore)
{
    // A single cell is filled twice to mimic a reused row: the second user must leave none of the
    // first user's icon, tags or city behind.
    VVKFriendsListCell cell;
    // The third argument of userJson differs between the two users. The first gets a gender icon,
    // while the second, also stripped of tags and location, gets none.
    auto male = QXUser::fromJson(userJson(1, QStringLiteral("甲"), 1));
    QJsonObject json = userJson(2, QStringLiteral("乙"), 2);
    json.remove(QStringLiteral("tags"));
    json.remove(QStringLiteral("location"));
    auto unknown = QXUser::fromJson(json);
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(male));
    EXPECT_FALSE(cell.genderView()->imageName().isEmpty());
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(unknown));
    EXPECT_TRUE(cell.genderView()->imageName().isEmpty()) << "no gender given: no icon";
    // With no tags the label shows a placeholder rather than going empty.
    EXPECT_EQ(cell.tagsLabel()->text(), QStringLiteral("标签:..."));
    EXPECT_TRUE(cell.cityLabel()->text().isEmpty());
    // The row height is 70 for this user even with no table passed.
    EXPECT_EQ(VVKFriendsListCell::rowHeightForObject(
                  nullptr, TableObjectItem<QXUser>::itemWithObject(unknown)),
        70);
}
