/*
 * Exercises the profile screen against the fake server: which profile a route opens, the one-time
 * tour, reloads on relation broadcasts, the friend operations and their failures, the routes to
 * other screens, taps on rows, wall paging, and where reloads leave the list. Tests open profiles
 * through the shared ProfileScreenTest helpers and wait for the requests they expect by method and
 * path. They read the outcome from alerts, the account's relation lists and the visible cells.
 * Screens reached from the profile are replaced by ProfileStubScreen factories registered on
 * AppMap, so each one can be checked for the user id it was opened with.
 */
#include "ProfileViewControllerTestSupport.h"
#include "core/app/QXBroadcasts.h"
#include "people/profile/ProfileFunctionCell.h"
#include "people/profile/ProfileHeaderInfoCell.h"
#include "people/profile/ProfileViewModel.h"
#include "people/wall/QXLeaveWordTableViewItem.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "shell/style/TourManager.h"
#include "shell/style/TourOverlayView.h"

#include <QJsonArray>

namespace {

using ProfileViewControllerTest = ProfileScreenTest;

// Finds the tour overlay anywhere under the window, or returns null when none is shown.
TourOverlayView* shownTour(QWidget* window)
{
    return window->findChild<TourOverlayView*>();
}

struct TitleCase
{
    const char* url;
    const char* title;
    bool own;
};

TEST_F(ProfileViewControllerTest, TheOwnIdGivesTheOwnProfileUnderEitherRoute)
{
    // Both the me route and the own numeric id give the own title and id; 5005 belongs to another
    // user.
    const TitleCase cases[] = {
        { "qx://user/me", "我的资料", true },
        { "qx://user/1001", "我的资料", true },
        { "qx://user/5005", "个人资料", false },
    };
    for (const TitleCase& c : cases) {
        ProfileViewController* screen = openProfile(QString::fromLatin1(c.url));
        ASSERT_NE(screen, nullptr) << c.url;
        EXPECT_EQ(screen->title(), QString::fromUtf8(c.title)) << c.url;
        EXPECT_EQ(screen->isOwnProfile(), c.own) << c.url;
        EXPECT_EQ(screen->userId(), c.own ? kMe : kStranger) << c.url;
        EXPECT_EQ(topScreen(), screen);
        // Each round pops back to the root, so the next profile opens on an empty stack.
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileViewControllerTest, TheTourShowsOnceForEachMemberOnTheOwnProfileOnly)
{
    // Another user's profile shows no tour.
    openProfile(kStranger);
    EXPECT_EQ(shownTour(&m_window), nullptr);
    m_stack->popToRoot(false);
    settle();

    openProfile(QStringLiteral("qx://user/me"));
    TourOverlayView* tour = shownTour(&m_window);
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->imageName(), QStringLiteral("tour_profile.png"));
    // A tap in the middle of the overlay dismisses it within 3 s.
    ASSERT_TRUE(m_driver->tapAt(QPoint(160, 300)).ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTour(&m_window) == nullptr; }, 3000));
    m_stack->popToRoot(false);
    settle();

    openProfile(QStringLiteral("qx://user/me"));
    // Once shown, the tour is recorded for this member, so the second visit shows none.
    EXPECT_EQ(shownTour(&m_window), nullptr) << "the second visit shows none";
    m_stack->popToRoot(false);
    settle();

    // Another member on the same device sees it on the first visit.
    signInMember(6006);
    openProfile(QStringLiteral("qx://user/me"));
    EXPECT_NE(shownTour(&m_window), nullptr);
}

TEST_F(ProfileViewControllerTest, OnlyTheShownUsersRelationChangeReloadsAndOnlyWhenInView)
{
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    const QString path = QStringLiteral("users/5005.cn.json");
    // Loads are counted after opening, so only reloads set off by broadcasts add to this number.
    const int loads = requestCount("GET", path);

    // A change for a different user id must not reload. A later reply is awaited first, so that
    // any stray reload would already be counted.
    QXBroadcasts::kFriendsRelationChange.post(kFriend);
    settle();
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(requestCount("GET", path), loads);

    QXBroadcasts::kFriendsRelationChange.post(kStranger);
    // A change for the shown user reloads it exactly once.
    EXPECT_TRUE(waitForRequests("GET", path, loads + 1));
    waitForLoad(screen);

    // Covered by another screen it follows nothing, and is not reloaded back on top;
    // on top again it follows the changes again.
    m_stack->push(std::make_unique<ProfileStubScreen>(QStringLiteral("上面"), 0), false);
    settle();
    // The baseline is taken while the profile is covered.
    const int covered = requestCount("GET", path);
    QXBroadcasts::kFriendsRelationChange.post(kStranger);
    QXBroadcasts::kFriendsRelationChange.post(kStranger);
    settle();
    // Popping back must not catch up on the two changes posted while the profile was covered.
    m_stack->pop(false);
    settle();
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(requestCount("GET", path), covered);
    // Back on top, a new change reloads the profile at once.
    QXBroadcasts::kFriendsRelationChange.post(kStranger);
    EXPECT_TRUE(waitForRequests("GET", path, covered + 1));
    waitForLoad(screen);
}

// A comment written on a wall post's detail: back on the profile, the post's row shows
// the count the detail showed.
TEST_F(ProfileViewControllerTest, AWallPostTakesTheCommentCountItsDetailShowed)
{
    // A wall with one post, id 900, holding four comments.
    m_server.route("GET", QStringLiteral("users/5005/doodles.cn.json"),
        FakeServerReply::json(R"({"@count":1,"medium":{"id":900,"mediumType":2,)"
                              R"("description":"留言","commentsSize":4,)"
                              R"("creator":{"id":2002,"nickname":"写的人"}}})"));
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    auto* model = qobject_cast<ProfileViewModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->wallMessageList().size() == 1; }, 5000));
    const QXMediaPtr post = model->wallMessageList().first();
    ASSERT_EQ(post->commentsSize(), 4);
    // A different id, or the same id with another entity kind, leaves the count at 4. Only id 900
    // of kind Media changes it, here to 5.
    QXBroadcasts::kCommentCountChange.post({ 901, int(QXEntity::Kind::Media), 7 });
    QXBroadcasts::kCommentCountChange.post({ 900, int(QXEntity::Kind::Activity), 7 });
    EXPECT_EQ(post->commentsSize(), 4);
    QXBroadcasts::kCommentCountChange.post({ 900, int(QXEntity::Kind::Media), 5 });
    EXPECT_EQ(post->commentsSize(), 5);
}

TEST_F(ProfileViewControllerTest, AFriendIsRemovedAfterTheConfirmationAndTheButtonGoes)
{
    ProfileViewController* screen = openProfile(kFriend);
    ASSERT_NE(screen, nullptr);
    // On a friend's profile the right bar item is the remove-friend button.
    auto* remove = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->kind(), QXBarButtonKindRemoveFriend);

    // "取消" does nothing.
    ASSERT_TRUE(m_driver->tap(QStringLiteral("删除好友")).ok);
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("确认|确定要删除好友吗？"));
    answer(QStringLiteral("取消"));
    // After the cancel, a later reply is awaited so that a DELETE, had one been sent, would
    // already be counted.
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(requestCount("DELETE", QStringLiteral("users/1001/friends/2002.cn.json")), 0);

    ASSERT_TRUE(m_driver->tap(QStringLiteral("删除好友")).ok);
    settle();
    // Confirming sends one DELETE. Once it is answered there is no alert, the friend id leaves the
    // account's list, the bar item goes, and the relation becomes Stranger.
    answer(QStringLiteral("删除"));
    EXPECT_TRUE(waitForRequests("DELETE", QStringLiteral("users/1001/friends/2002.cn.json"), 1));
    waitForAnswer();
    EXPECT_EQ(topAlert(), QString());
    EXPECT_FALSE(AppAccount::account().friendsId().contains(kFriend));
    EXPECT_EQ(screen->rightBarItem(), nullptr);
    EXPECT_EQ(AppAccount::account().relationByUserId(kFriend), QXUserRelation::Stranger);
}

TEST_F(ProfileViewControllerTest, OnlyAFriendsProfileHasTheRemoveButton)
{
    // The own, invited, unapproved and stranger profiles all lack the remove button.
    for (qint64 id : { kMe, kInvited, kUnapproved, kStranger }) {
        ProfileViewController* screen = openProfile(id);
        ASSERT_NE(screen, nullptr) << id;
        EXPECT_EQ(screen->rightBarItem(), nullptr) << id;
        m_stack->popToRoot(false);
        settle();
    }
}

struct FriendFailureCase
{
    const char* name;
    FakeServerReply reply;
    const char* message;
};

// Lets gtest print a parameter as its case name.
void PrintTo(const FriendFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileFriendFailureTest : public ProfileScreenTest,
                                 public ::testing::WithParamInterface<FriendFailureCase>
{
};

TEST_P(ProfileFriendFailureTest, AFailedFriendRequestSaysWhyAndChangesNothing)
{
    const FriendFailureCase& c = GetParam();
    // Each case answers the add-friend POST with its own reply.
    m_server.route("POST", QStringLiteral("users/1001/friends/5005.cn.json"), c.reply);
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    screen->addFriend();
    // The loading alert is up at once, before any reply has come.
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在处理..."));
    waitForAnswer();
    // The reply decides the message: a 304 with an empty body means maintenance, 400 with code
    // 2013, 2015 or 2012 gets its own text, and anything else gets the generic failure.
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
    // A failed add must not list the user as invited.
    EXPECT_FALSE(AppAccount::account().friendsInvitedId().contains(kStranger));
    answer(QStringLiteral("确定"));
    EXPECT_EQ(topAlert(), QString());
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Replies, ProfileFriendFailureTest,
    ::testing::Values(FriendFailureCase { "Maintenance", FakeServerReply::json("", 304),
                          "服务器正在维护，请稍后重试!" },
        FriendFailureCase {
            "AlreadyInvited", FakeServerReply::error(400, 2013), "您已发送过邀请!" },
        FriendFailureCase {
            "AlreadyFriends", FakeServerReply::error(400, 2015), "你们已经是好友关系!" },
        FriendFailureCase { "Self", FakeServerReply::error(400, 2012), "不能添加自己为好友!" },
        FriendFailureCase {
            "Other", FakeServerReply::error(500, 500), "好友关系更新失败，请重试!" }),
    [](const auto& info) { return std::string(info.param.name); });

struct OperationCase
{
    const char* name;
    // A pointer to the member function to call, so one loop can drive both operations.
    void (ProfileViewController::*operation)();
    qint64 user;
    QByteArray method;
    const char* path;
    QXUserRelation relationAfter;
};

TEST_F(ProfileViewControllerTest, FriendOperationsReachTheServerAndRebuildTheRelation)
{
    const OperationCase cases[] = {
        { "add", &ProfileViewController::addFriend, kStranger, "POST",
            "users/1001/friends/5005.cn.json", QXUserRelation::RequestSent },
        { "accept", &ProfileViewController::acceptFriend, kUnapproved, "POST",
            "users/1001/friends/4004.cn.json", QXUserRelation::Friend },
    };
    for (const OperationCase& c : cases) {
        ProfileViewController* screen = openProfile(c.user);
        ASSERT_NE(screen, nullptr) << c.name;
        const QString profilePath = QStringLiteral("users/%1.cn.json").arg(c.user);
        // Loads are counted before the operation, so the broadcast's reload shows as one more.
        const int loads = requestCount("GET", profilePath);
        (screen->*c.operation)();
        EXPECT_TRUE(waitForRequests(c.method, QString::fromLatin1(c.path), 1)) << c.name;
        waitForAnswer();
        EXPECT_EQ(topAlert(), QString()) << c.name;
        EXPECT_EQ(AppAccount::account().relationByUserId(c.user), c.relationAfter) << c.name;
        // The broadcast reloaded the visible profile with the new relation.
        EXPECT_TRUE(waitForRequests("GET", profilePath, loads + 1)) << c.name;
        waitForLoad(screen);
        // The remove button is present exactly when the new relation is Friend.
        EXPECT_EQ(screen->rightBarItem() != nullptr, c.relationAfter == QXUserRelation::Friend)
            << c.name;
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileViewControllerTest, IgnoringARequestDeclinesIt)
{
    ProfileViewController* screen = openProfile(kUnapproved);
    ASSERT_NE(screen, nullptr);
    // Declining an unapproved request sends a DELETE and leaves the user a stranger.
    screen->declineFriend();
    EXPECT_TRUE(waitForRequests("DELETE", QStringLiteral("users/1001/friends/4004.cn.json"), 1));
    waitForAnswer();
    EXPECT_EQ(AppAccount::account().relationByUserId(kUnapproved), QXUserRelation::Stranger);
}

TEST_F(ProfileViewControllerTest, AFailedBlockSaysSo)
{
    m_server.route("POST", QStringLiteral("users/1001/blocklist/5005.cn.json"),
        FakeServerReply::error(500, 500));
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    screen->selectReportAndBlock();
    settle();
    // The report-and-block sheet lists block, report and cancel, in that order.
    EXPECT_EQ(overlayButtons(), (QStringList { "加入黑名单", "举报此用户", "取消" }));
    answer(QStringLiteral("加入黑名单"));
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/blocklist/5005.cn.json"), 1));
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|加入黑名单失败，请重试!"));
}

TEST_F(ProfileViewControllerTest, TheReportChoiceOpensTheReportComposerForTheUser)
{
    qint64 reported = 0;
    // A stub factory for the report composer records the id it was built with.
    AppMap::map()->registerScreen(QStringLiteral("ProfileReportComposeController"),
        QStringLiteral("initWithUserId:"), [&reported](qint64 id) {
            reported = id;
            return std::make_unique<ProfileStubScreen>(QStringLiteral("举报"), id);
        });
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    screen->selectReportAndBlock();
    settle();
    answer(QStringLiteral("举报此用户"));
    // The stub's title at the top shows that the composer opened.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return topScreen()->title() == QStringLiteral("举报"); }, 3000));
    EXPECT_EQ(reported, kStranger);
}

struct RouteCase
{
    void (ProfileViewController::*operation)();
    const char* className;
    const char* initialiser;
};

TEST_F(ProfileViewControllerTest, TilesAndButtonsOpenTheirScreensForTheShownUser)
{
    // Each operation with its target class and initialiser; every target is expected to be built
    // with the shown user's id.
    const RouteCase cases[] = {
        { &ProfileViewController::showAlbumList, "AlbumSwitchViewController", "initWithUserId:" },
        { &ProfileViewController::showFeelingsList, "FeelingsSwitchViewController",
            "initWithUserId:" },
        { &ProfileViewController::showActivitiesList, "ActivitiesListViewController",
            "initWithUserId:" },
        { &ProfileViewController::showFriendsList, "FriendsListViewController", "initWithUserId:" },
        { &ProfileViewController::showFootprints, "FootprintsViewController", "initWithUserId:" },
        { &ProfileViewController::showVisitersList, "VisitersListViewController",
            "initWithUserId:" },
        { &ProfileViewController::showChattingView, "ChattingViewController", "initWithUserId:" },
        { &ProfileViewController::showWallPostCompose, "WallPostComposeController",
            "initWithUserId:" },
    };
    for (const RouteCase& c : cases) {
        const QString className = QString::fromLatin1(c.className);
        // The factory captures the class name, so each stub is titled after its class.
        AppMap::map()->registerScreen(className, QString::fromLatin1(c.initialiser),
            [className](qint64 id) { return std::make_unique<ProfileStubScreen>(className, id); });
    }
    for (const RouteCase& c : cases) {
        ProfileViewController* screen = openProfile(kFriend);
        ASSERT_NE(screen, nullptr);
        (screen->*c.operation)();
        settle();
        // The top screen must be a stub titled with the class name and carrying the friend's id.
        auto* opened = dynamic_cast<ProfileStubScreen*>(topScreen());
        ASSERT_NE(opened, nullptr) << c.className;
        EXPECT_EQ(opened->title(), QString::fromLatin1(c.className));
        EXPECT_EQ(opened->m_argument, kFriend) << c.className;
        m_stack->popToRoot(false);
        settle();
    }
}

} // namespace

namespace {

// The rows as a member touches them.
class ProfileViewControllerTapTest : public ProfileScreenTest
{
protected:
    // Looks only among the visible cells, so a cell scrolled out of view gives null.
    template <class Cell> Cell* cell(ProfileViewController* screen)
    {
        for (TableCell* c : screen->tableView()->visibleCells()) {
            if (auto* found = qobject_cast<Cell*>(c))
                return found;
        }
        return nullptr;
    }

    void tapWidget(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // The widget's centre is mapped into window coordinates, which is where the driver taps.
        const QPoint at = widget->mapTo(&m_window, widget->rect().center());
        const DriverResult result = m_driver->tapAt(at);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    void tap(const QString& text)
    {
        // Taps by visible text; a failed tap stops the test with the driver's message.
        const DriverResult result = m_driver->tap(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }
};

TEST_F(ProfileViewControllerTapTest, AddingAStrangerTurnsTheButtonIntoInvited)
{
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    // Tapping the add button sends the POST. After the answer and the reload, the row shows 已经邀请
    // and its left button is disabled.
    tap(QStringLiteral("加为好友"));
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/friends/5005.cn.json"), 1));
    waitForAnswer();
    waitForLoad(screen);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("已经邀请")); }, 5000));
    auto* row = cell<ProfileFunctionCell>(screen);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->leftButton()->isEnabled());
}

// The member touches "加为好友" as soon as the profile shows, its wall still on the way:
// the request's success shows at once and stays once the wall has come, and the profile
// is asked again for what goes with the new relation.
TEST_F(ProfileViewControllerTapTest, AFriendRequestSentWhileTheWallLoadsShows)
{
    const QString wall = QStringLiteral("users/5005/doodles.cn.json");
    const QString profile = QStringLiteral("users/5005.cn.json");
    // The wall reply is delayed 1.5 s, so the tap lands while the wall page is still loading.
    FakeServerReply slowWall = FakeServerReply::json(R"({"@count":0})");
    slowWall.delayMs = 1500;
    m_server.route("GET", wall, slowWall);
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRequests("GET", wall, 1));
    auto* model = qobject_cast<ProfileViewModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    // The wall page must still be loading when the tap happens.
    ASSERT_TRUE(model->isLoadingWallPage());
    const int profileLoads = requestCount("GET", profile);

    tap(QStringLiteral("加为好友"));
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/friends/5005.cn.json"), 1));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("已经邀请")); }, 5000));
    // The relation change asks for the profile once more.
    EXPECT_TRUE(waitForRequests("GET", profile, profileLoads + 1));
    // Every load started meanwhile has ended: still invited, and no button to touch again.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !model->isLoading() && !model->isLoadingWallPage(); }, 8000));
    settle();
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("已经邀请")));
    // Neither the slow wall nor the reload brings back the add button.
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("加为好友")));
    auto* row = cell<ProfileFunctionCell>(screen);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->leftButton()->isEnabled());
}

// With real animations the member touches "加为好友" while the profile still slides in:
// the relation's broadcast comes before the screen has appeared, and the reload that
// goes with it runs once it has.
TEST_F(ProfileViewControllerTapTest, AFriendRequestSentWhileTheProfileSlidesInReloadsIt)
{
    const QString profile = QStringLiteral("users/5005.cn.json");
    Animator::setTimeScale(10); // a slide long enough to touch the button during it
    auto* screen = qobject_cast<ProfileViewController*>(
        AppMap::map()->openUrl(QStringLiteral("qx://user/5005"), true));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("加为好友")); }, 5000));
    // The screen has not yet appeared, so the relation broadcast arrives before it does, and the
    // reload must still run once it has.
    ASSERT_FALSE(screen->isAppeared()) << "the push is still sliding";
    const int profileLoads = requestCount("GET", profile);
    screen->addFriend();
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/friends/5005.cn.json"), 1));
    EXPECT_TRUE(waitForRequests("GET", profile, profileLoads + 1));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("已经邀请")); }, 5000));
    // The time scale goes back to 0 for the tests that follow.
    Animator::setTimeScale(0);
}

// The member reads an invited user's wall past its first page, opens his photos, and he
// accepts meanwhile: the profile, covered, follows nothing, and back on it the member
// finds the wall pages read and the place left.
TEST_F(ProfileViewControllerTapTest, ARelationChangeWhileCoveredKeepsTheWallReadAndItsPlace)
{
    const QString profile = QStringLiteral("users/3003.cn.json");
    const QString wall = QStringLiteral("users/3003/doodles.cn.json");
    // Serves 60 posts by page. Page p of size s covers indices (p - 1) * s up to p * s, clipped to
    // 60; with a page size of 25, page 2 covers indices 25 to 49.
    m_server.route("GET", wall, [](const FakeServerRequest& request) {
        constexpr int kPosts = 60;
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = request.queryValue(QStringLiteral("pageSize")).toInt();
        QJsonArray posts;
        for (int i = std::max(0, (page - 1) * size); i < std::min(kPosts, page * size); ++i)
            posts.append(QJsonObject { { "id", 9000 + i }, { "mediumType", 2 },
                { "description", QStringLiteral("留言%1").arg(i) },
                { "creator", QJsonObject { { "id", kFriend }, { "nickname", "写的人" } } } });
        return FakeServerReply::json(
            QJsonDocument(QJsonObject { { "@count", kPosts }, { "medium", posts } }).toJson());
    });
    // The photos tile opens a stub, which covers the profile.
    AppMap::map()->registerScreen(QStringLiteral("AlbumSwitchViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 id) { return std::make_unique<ProfileStubScreen>(QStringLiteral("照片"), id); });
    ProfileViewController* screen = openProfile(kInvited);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("已经邀请")));
    auto* model = qobject_cast<ProfileViewModel*>(screen->model());
    ASSERT_NE(model, nullptr);

    // Waits until the model holds that many posts and no wall page is loading.
    const auto wallRead = [model](int posts) {
        return QTest::qWaitFor(
            [&] { return model->wallMessageList().size() == posts && !model->isLoadingWallPage(); },
            5000);
    };
    // The first page holds 25 posts.
    ASSERT_TRUE(wallRead(25));
    settle();

    TableView* table = screen->tableView();
    // Scrolls the wall's section into view so that its more button can be tapped.
    table->scrollToRowAtIndexPath(IndexPath { 2, 0 }, TableView::ScrollPosition::Bottom);
    settle();
    tap(QStringLiteral("点击加载更多..."));
    ASSERT_TRUE(wallRead(50));
    settle();
    // A known scroll position, checked again after the return.
    table->setContentOffset(QPointF(0, 120));
    settle();
    const QPointF place = table->contentOffset();
    const int profileLoads = requestCount("GET", profile);
    const int wallLoads = requestCount("GET", wall);

    tap(QStringLiteral("照片(0)"));
    auto* photos = dynamic_cast<ProfileStubScreen*>(topScreen());
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->m_argument, kInvited);
    // He accepts on his phone.
    AppAccount& account = AppAccount::account();
    // The invited user becomes a friend in the account, and the change is posted while the profile
    // is covered.
    account.setFriendsInvitedId({});
    account.setFriendsId({ kFriend, kInvited });
    QXBroadcasts::kFriendsRelationChange.post(kInvited);
    settle();
    ASSERT_TRUE(m_driver->back().ok);
    settle();
    ASSERT_EQ(topScreen(), screen);

    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    // After a later reply, the counts show that neither the profile nor the wall was requested
    // again.
    EXPECT_EQ(requestCount("GET", profile), profileLoads);
    EXPECT_EQ(requestCount("GET", wall), wallLoads);
    // Both pages and their 50 posts stay read, the offset is unchanged, and the first post still
    // shows.
    EXPECT_EQ(model->pageNumber(), 2);
    EXPECT_EQ(model->wallMessageList().size(), 50);
    EXPECT_EQ(table->contentOffset().y(), place.y());
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("留言0")));
}

// A post left on top of the wall between its pages pushes page 2 down by one: it starts
// with page 1's last post, which still shows once after "更多". The wall then falls one
// short of the count, so "更多" stays until the empty page after the last ends it.
TEST_F(ProfileViewControllerTapTest, APostAddedOnTopBetweenWallPagesShowsOnce)
{
    const QString wall = QStringLiteral("users/3003/doodles.cn.json");
    QList<qint64> posts; // newest first
    for (qint64 id = 9000; id < 9030; ++id)
        posts << id;
    // @count is taken before the prepend, so page 1 reports 30 posts and later pages report 31.
    // Each post's text is 留言 followed by its offset from 9000.
    m_server.route("GET", wall, [&posts](const FakeServerRequest& request) {
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = request.queryValue(QStringLiteral("pageSize")).toInt();
        QJsonArray items;
        // The end is clipped to the current post count. After the prepend, page 2 of size 25
        // covers indices 25 to 30, which hold 9024 to 9029; 9024 was page 1's last post.
        const qsizetype end = std::min<qsizetype>(posts.size(), qsizetype(page) * size);
        for (qsizetype i = std::max(0, (page - 1) * size); i < end; ++i)
            items.append(QJsonObject { { "id", posts.at(i) }, { "mediumType", 2 },
                { "description", QStringLiteral("留言%1").arg(posts.at(i) - 9000) },
                { "creator", QJsonObject { { "id", kFriend }, { "nickname", "写的人" } } } });
        const QJsonObject reply { { "@count", int(posts.size()) }, { "medium", items } };
        // Someone writes on the wall once page 1 has gone out.
        if (page == 1 && !posts.contains(9999))
            posts.prepend(9999);
        return FakeServerReply::json(QJsonDocument(reply).toJson());
    });
    ProfileViewController* screen = openProfile(kInvited);
    ASSERT_NE(screen, nullptr);
    auto* model = qobject_cast<ProfileViewModel*>(screen->model());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->wallMessageList().size() == 25 && !model->isLoadingWallPage(); },
        5000));
    settle();
    // The wall's rows, as the screen shows them: the posts' texts, then "更多" if any.
    const auto wallRows = [screen] {
        QStringList rows;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        for (const TableSection& section : source ? source->sections() : QList<TableSection> {}) {
            for (const TableItemPtr& item : section.items) {
                if (const auto* post = dynamic_cast<QXLeaveWordTableViewItem*>(item.get()))
                    rows << post->object()->body();
                else if (dynamic_cast<TableMoreButtonItem*>(item.get()))
                    rows << QStringLiteral("更多");
            }
        }
        return rows;
    };
    // Scrolls to the last section, taps the more button, and waits until the wall has been asked
    // pagesAsked times in all, the first page included, with no page loading.
    const auto readMore = [&](int pagesAsked) {
        TableView* table = screen->tableView();
        table->scrollToRowAtIndexPath(
            IndexPath { table->numberOfSections() - 1, 0 }, TableView::ScrollPosition::Bottom);
        settle();
        tap(QStringLiteral("点击加载更多..."));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestCount("GET", wall) == pagesAsked && !model->isLoadingWallPage(); },
            5000));
        settle();
    };
    QStringList expected;
    for (int i = 0; i < 30; ++i)
        expected << QStringLiteral("留言%1").arg(i);

    // After page 2 the list holds 留言0 to 留言29 once each. 30 of the 31 counted posts are held, so
    // 更多 stays.
    readMore(2);
    EXPECT_EQ(wallRows().join(u' ').toStdString(),
        (expected + QStringList { QStringLiteral("更多") }).join(u' ').toStdString())
        << "留言24 once, then 更多: 30 of 31 held";
    // Page 3 starts at index 50, past the 31 posts, so it comes back empty and ends the wall.
    readMore(3);
    EXPECT_EQ(wallRows().join(u' ').toStdString(), expected.join(u' ').toStdString())
        << "the empty page 3 ends the wall";
    EXPECT_FALSE(model->hasMore());
}

// A refused request leaves the button as it was before the touch, ready for another go.
TEST_F(ProfileViewControllerTapTest, AFailedRequestGivesTheTouchedButtonBack)
{
    m_server.route("POST", QStringLiteral("users/1001/friends/5005.cn.json"),
        FakeServerReply::error(500, 500));
    ProfileViewController* screen = openProfile(kStranger);
    ASSERT_NE(screen, nullptr);
    tap(QStringLiteral("加为好友"));
    waitForAnswer();
    // A 500 gives the generic friend failure message.
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|好友关系更新失败，请重试!"));
    answer(QStringLiteral("确定"));
    auto* row = cell<ProfileFunctionCell>(screen);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->leftButton(), nullptr);
    // After the alert the left button is enabled again, and a second tap sends a second POST.
    EXPECT_TRUE(row->leftButton()->isEnabled());
    tap(QStringLiteral("加为好友"));
    EXPECT_TRUE(waitForRequests("POST", QStringLiteral("users/1001/friends/5005.cn.json"), 2));
}

TEST_F(ProfileViewControllerTapTest, AcceptingAndIgnoringFromTheInvitationPanel)
{
    struct Case
    {
        bool accept;
        QByteArray method;
        QXUserRelation after;
    };
    for (const Case& c : { Case { true, "POST", QXUserRelation::Friend },
             Case { false, "DELETE", QXUserRelation::Stranger } }) {
        // Each round signs the member in again and clears the recorded requests, so each round
        // counts only its own request.
        signInMember(kMe);
        m_server.clearRequests();
        ProfileViewController* screen = openProfile(kUnapproved);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(m_driver->isShowing(QStringLiteral("是否接收该用户的好友邀请")));
        auto* row = cell<ProfileFunctionCell>(screen);
        ASSERT_NE(row, nullptr);
        // Accept sends a POST and the relation becomes Friend; ignore sends a DELETE and the
        // relation becomes Stranger.
        tapWidget(c.accept ? row->acceptButton() : row->ignoreButton());
        EXPECT_TRUE(
            waitForRequests(c.method, QStringLiteral("users/1001/friends/4004.cn.json"), 1));
        waitForAnswer();
        EXPECT_EQ(AppAccount::account().relationByUserId(kUnapproved), c.after);
        waitForLoad(screen);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return m_driver->isShowing(
                    c.accept ? QStringLiteral("聊天") : QStringLiteral("加为好友"));
            },
            5000));
        // After the reload, a friend shows 聊天 and the remove button; a stranger shows 加为好友 and no
        // remove button.
        EXPECT_EQ(screen->rightBarItem() != nullptr, c.accept);
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileViewControllerTapTest, TheOwnAvatarOpensItsSheetAndTheBackgroundItsOwn)
{
    // The tour is marked as shown, so its overlay does not come up over the header's buttons.
    AppAccount::account().setTourShown(QStringLiteral("tourProfile"));
    ProfileViewController* screen = openProfile(QStringLiteral("qx://user/me"));
    ASSERT_NE(screen, nullptr);
    auto* header = cell<ProfileHeaderInfoCell>(screen);
    ASSERT_NE(header, nullptr);
    tapWidget(header->avatarButton());
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("修改头像")));
    answer(QStringLiteral("取消"));
    tapWidget(header->changeBackgroundButton());
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("修改背景")));
    answer(QStringLiteral("取消"));
}

// A guest owns no profile, even one with the id the account still carries: the title
// is another's, the relation row a stranger's, and the avatar opens its preview, not
// the sheet that changes it.
TEST_F(ProfileViewControllerTapTest, AGuestOwnsNoProfile)
{
    AppAccount::account().setTourShown(QStringLiteral("tourProfile"));
    AppAccount::account().setType(QXAccountTypeAnonymous);
    ProfileViewController* screen = openProfile(kMe);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isOwnProfile());
    EXPECT_EQ(screen->title(), ProfileViewController::kTitleOther);
    ASSERT_NE(cell<ProfileFunctionCell>(screen), nullptr);
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("修改资料")));
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("加为好友")));
    auto* header = cell<ProfileHeaderInfoCell>(screen);
    ASSERT_NE(header, nullptr);
    // The change-background button is hidden, and tapping the avatar brings up no sheet.
    EXPECT_FALSE(header->changeBackgroundButton()->isVisible());
    tapWidget(header->avatarButton());
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("修改头像")));
    EXPECT_EQ(overlayButtons(), QStringList());
}

} // namespace

namespace {

using ProfileViewControllerReloadTest = ProfileScreenTest;

// A relation change while the profile is still loading reloads once the load has ended,
// and the list comes back to its top rather than staying pulled down.
TEST_F(ProfileViewControllerReloadTest, AReloadAskedDuringALoadWaitsForItsEnd)
{
    const QString path = QStringLiteral("users/5005.cn.json");
    FakeServerReply slowProfile = FakeServerReply::json(R"({"id":5005,"nickname":"慢"})");
    slowProfile.delayMs = 300;
    // The profile reply is delayed 300 ms, so the broadcast arrives while the load is in flight.
    m_server.route("GET", path, slowProfile);
    auto* screen = qobject_cast<ProfileViewController*>(
        AppMap::map()->openUrl(QStringLiteral("qx://user/5005"), false));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRequests("GET", path, 1));
    ASSERT_TRUE(screen->model()->isLoading());
    QXBroadcasts::kFriendsRelationChange.post(kStranger);
    settle();
    // No second GET starts while the first is in flight; it follows once that one ends.
    EXPECT_EQ(requestCount("GET", path), 1);
    EXPECT_TRUE(waitForRequests("GET", path, 2));
    waitForLoad(screen);
    // A negative y offset means the list is still pulled down; the list must get back to at least
    // 0.
    EXPECT_TRUE(
        QTest::qWaitFor([screen] { return screen->tableView()->contentOffset().y() >= 0; }, 3000))
        << screen->tableView()->contentOffset().y();
}

} // namespace

namespace {

// With real animations: the loading header slides in while the first page travels and
// the list comes back to its top once the profile is shown, however fast the reply.
TEST_F(ProfileViewControllerReloadTest, TheFirstLoadLeavesTheListAtItsTop)
{
    Animator::setTimeScale(1);
    auto* screen = qobject_cast<ProfileViewController*>(
        AppMap::map()->openUrl(QStringLiteral("qx://user/5005"), true));
    ASSERT_NE(screen, nullptr);
    waitForLoad(screen);
    // The header's slide and the list's way back have ended.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return ScreenDriverSettle::busyWith(&m_window).isEmpty(); }, 5000))
        << ScreenDriverSettle::busyWith(&m_window).toStdString();
    // Once nothing is animating, the list sits exactly at offset 0.
    EXPECT_EQ(screen->tableView()->contentOffset().y(), 0);
    // The time scale goes back to 0 for the tests that follow.
    Animator::setTimeScale(0);
}

} // namespace
