#include "people/friends/FriendsListViewController.h"

#include "core/app/AppAccount.h"
#include "people/friends/FriendsListCell.h"
#include "people/friends/FriendsListDataSource.h"
#include "people/friends/FriendsListModel.h"
#include "people/friends/QXDelegatedUserItem.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Label.h"
#include "platform/kit/Scroller.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/people/friends/FriendsTestSupport.h"
#include "tests/support/MovedPages.h"

#include <algorithm>
#include <utility>

using namespace friendstest;

namespace {

constexpr qint64 kOther = 2002;

class FriendsListTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        for (const qint64 owner : { kOwnId, kOther }) {
            server.route("GET", QStringLiteral("users/%1/friends.cn.json").arg(owner),
                [this](const FakeServerRequest& request) { return friends.page(request); });
        }
        server.route("DELETE", QStringLiteral("users/%1/friends/*").arg(kOwnId),
            [this](const FakeServerRequest& request) {
                if (refuseRemoval)
                    return FakeServerReply::json("{}", 500);
                const qint64 id
                    = request.apiPath.section(u'/', 3, 3).section(u'.', 0, 0).toLongLong();
                if (removeOnArrival)
                    friends.remove(id);
                else
                    removalsWaiting << id;
                FakeServerReply reply = FakeServerReply::json("{}");
                reply.heldBy = removalGate;
                return reply;
            });
    }

    // The server drops the friends whose removal it has put off.
    void handleRemovals()
    {
        for (const qint64 id : std::exchange(removalsWaiting, {}))
            friends.remove(id);
    }

    QXBarButtonItem* editButton(FriendsListViewController* screen)
    {
        return qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    }

    FriendsListCell* visibleCellOf(FriendsListViewController* screen, const QString& nickname)
    {
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            auto* row = qobject_cast<FriendsListCell*>(cell);
            if (row && row->nameLabel()->text() == nickname)
                return row;
        }
        return nullptr;
    }

    // Swipes the row of `nickname` and taps its "删除", as a user removes a friend.
    void swipeToDelete(FriendsListViewController* screen, const QString& nickname)
    {
        FriendsListCell* row = visibleCellOf(screen, nickname);
        ASSERT_NE(row, nullptr) << nickname.toStdString();
        const QPoint middle = row->mapTo(window.get(), QPoint(200, 35));
        swipe(middle, middle - QPoint(120, 0));
        ASSERT_TRUE(driver->tap(QStringLiteral("删除")).ok);
    }

    static QStringList nicknames(FriendsListViewController* screen)
    {
        QStringList names;
        for (const QXUserPtr& user : screen->friendsDataSource()->friendsModel()->users())
            names << user->nickname();
        return names;
    }

    ServedList friends;
    bool refuseRemoval = false;
    bool removeOnArrival = true; ///< else the server drops a friend in handleRemovals()
    QList<qint64> removalsWaiting;
    QPointer<FakeServerGate> removalGate; ///< holds the removals' answers while shut
};

} // namespace

TEST_F(FriendsListTest, OwnListPagesThroughItsFriendsWithTheAddRowFirst)
{
    friends.fill(3001, 30);
    auto* screen = show(FriendsListViewController::initWithMe());
    EXPECT_EQ(screen->title(), QStringLiteral("好友圈"));
    QStringList shown = rows(screen);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.at(0), QStringLiteral("<row>")) << "添加好友";
    EXPECT_EQ(shown.at(1), QStringLiteral("[好友：30]"));
    EXPECT_EQ(userRows(screen), 25);
    EXPECT_EQ(shown.last(), QStringLiteral("<row>")) << "更多";
    EXPECT_TRUE(driver->isShowing(QStringLiteral("添加好友")));

    const FakeServerRequest first = requestsTo(QStringLiteral("users/1001/friends")).first();
    EXPECT_EQ(first.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(first.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(first.queryValue(QStringLiteral("session")), kToken);
    EXPECT_TRUE(
        first.queryValue(QStringLiteral("fields")).startsWith(QStringLiteral("id,url,gender")));

    // A friend's row leads to the profile.
    ASSERT_TRUE(driver->tap(QStringLiteral("好友1")).ok);
    EXPECT_EQ(profilesOpened, (QList<qint64> { 3001 }));

    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 2, 0 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(screen);
    EXPECT_EQ(userRows(screen), 30);
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2 }));
    EXPECT_EQ(rows(screen).last(), QStringLiteral("好友30")) << "no 更多 once all 30 are read";
}

TEST_F(FriendsListTest, AnotherUsersListHasNoAddRowNoEditButtonAndNothingToDelete)
{
    friends.fill(3001, 30);
    auto* screen = show(new FriendsListViewController(kOther));
    const QStringList shown = rows(screen);
    EXPECT_EQ(shown.first(), QStringLiteral("[好友：30]"));
    EXPECT_EQ(userRows(screen), 25);
    EXPECT_EQ(screen->rightBarItem(), nullptr);
    EXPECT_FALSE(screen->friendsDataSource()->canEditRowAtIndexPath(IndexPath { 0, 0 }));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("添加好友")));
}

TEST_F(FriendsListTest, EmptyListsSayWhyAndTheOwnOneHasNoEditButton)
{
    auto* own = show(FriendsListViewController::initWithMe());
    EXPECT_EQ(rows(own),
        (QStringList { QStringLiteral("<row>"), QStringLiteral("去这里看看系统推荐的美女帅哥") }));
    EXPECT_EQ(own->rightBarItem(), nullptr);

    auto* other = new FriendsListViewController(kOther);
    stack->push(std::unique_ptr<Screen>(other), false);
    waitIdle(other);
    EXPECT_EQ(rows(other), (QStringList { QStringLiteral("悲剧了...这个人没有好友") }));
}

// Pulled down to refresh, read to its end while the refresh is on its way and dragged past
// the end: the shorter list the refresh brings lands while the list bounces back.
TEST_F(FriendsListTest, AShorterListLandingDuringTheBounceBackShowsItsRows)
{
    const struct
    {
        const char* name;
        int friends;
        QString shown; ///< a row that must be in view at rest
    } cases[] = {
        { "3 friends", 3, QStringLiteral("好友3") },
        { "no friends", 0, QStringLiteral("悲剧了...这个人没有好友") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, 25);
        auto* screen = show(new FriendsListViewController(kOther));
        ASSERT_EQ(userRows(screen), 25);
        TableView* table = screen->tableView();
        FakeClock clock;
        Animator::setTimeScale(1);
        const auto rest = [&] {
            for (int frame = 0; frame < 1000 && table->isScrollAnimating(); ++frame)
                clock.advance(Scroller::kFrameMs);
            return !table->isScrollAnimating();
        };
        const QPoint middle = table->mapTo(window.get(), table->rect().center());
        const QPoint up(0, -150);

        FakeServerGate gate;
        friends.users = friends.users.mid(0, c.friends);
        friends.holdBy = &gate;
        swipe(middle + up, middle - up);
        ASSERT_TRUE(screen->model()->isLoading()) << "pulled down, it refreshes";
        ASSERT_TRUE(rest());
        for (int i = 0; i < 10 && table->contentOffset().y() < table->maximumContentOffsetY();
             ++i) {
            swipe(middle - up, middle + up);
            ASSERT_TRUE(rest());
        }
        ASSERT_DOUBLE_EQ(table->contentOffset().y(), table->maximumContentOffsetY());
        ASSERT_TRUE(screen->model()->isLoading());
        swipe(middle - up, middle + up);
        clock.advance(Scroller::kFrameMs);
        ASSERT_EQ(table->scroller()->state(), Scroller::State::Animating) << "bouncing back";

        gate.open();
        waitIdle(screen);
        friends.holdBy = nullptr;
        EXPECT_EQ(userRows(screen), c.friends);
        EXPECT_TRUE(table->isScrollAnimating()) << "the rows landed during the bounce";
        EXPECT_TRUE(rest());
        EXPECT_GE(table->contentOffset().y(), table->minimumContentOffsetY());
        EXPECT_LE(table->contentOffset().y(), table->maximumContentOffsetY());
        EXPECT_TRUE(driver->find(c.shown, true).has_value())
            << driver->describeWindow().toStdString();
        Animator::setTimeScale(0);
    }
}

TEST_F(FriendsListTest, AFailedPageIsAskedForAgainAndAFailedRefreshKeepsTheRows)
{
    friends.fill(3001, 30);
    auto* screen = show(FriendsListViewController::initWithMe());
    ASSERT_EQ(userRows(screen), 25);

    friends.fail = true;
    screen->model()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    EXPECT_EQ(userRows(screen), 25) << "a failed page keeps what was read";
    screen->model()->load(RequestModel::kCachePolicyNetwork, false);
    waitIdle(screen);
    EXPECT_EQ(userRows(screen), 25) << "a failed refresh never empties the list";
    EXPECT_TRUE(screen->errorBanner() && screen->errorBanner()->isVisible());

    friends.fail = false;
    screen->model()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2, 1, 2 }));
    EXPECT_EQ(userRows(screen), 30);
    QStringList names = rows(screen).filter(QStringLiteral("好友"));
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 31) << "30 friends and the title, none twice";
}

TEST_F(FriendsListTest, RemovingAFriendInTheEditModeTakesTheRowAndTheCountDown)
{
    friends.fill(3001, 3);
    AppAccount::account().setFriendsId({ 3001, 3002, 3003 });
    auto* screen = show(FriendsListViewController::initWithMe());
    ASSERT_NE(editButton(screen), nullptr);
    EXPECT_EQ(editButton(screen)->kind(), QXBarButtonKindRemove);

    editButton(screen)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(editButton(screen)->kind(), QXBarButtonKindConfirm);
    FriendsListCell* second = visibleCellOf(screen, QStringLiteral("好友2"));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->isDeleteButtonShown());

    second->deleteButton()->touchUpInside();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(screen).mid(1),
        (QStringList {
            QStringLiteral("[好友：2]"), QStringLiteral("好友1"), QStringLiteral("好友3") }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return friends.users.size() == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(QStringLiteral("users/1001/friends/3002")).size() == 1; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !AppAccount::account().friendsId().contains(3002); }, 5000));

    // Done: the list is read again a moment later, from page 1.
    const qsizetype asked = friends.pagesAsked.size();
    editButton(screen)->trigger();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return friends.pagesAsked.size() > asked; }, 5000));
    EXPECT_EQ(friends.pagesAsked.last(), 1);
}

TEST_F(FriendsListTest, ASwipeOffersOneRowsDeleteButtonOutsideTheEditMode)
{
    friends.fill(3001, 3);
    auto* screen = show(FriendsListViewController::initWithMe());
    FriendsListCell* second = visibleCellOf(screen, QStringLiteral("好友2"));
    ASSERT_NE(second, nullptr);
    const QPoint middle = second->mapTo(window.get(), QPoint(200, 35));
    swipe(middle, middle - QPoint(120, 0));
    EXPECT_FALSE(screen->isEditing());
    EXPECT_TRUE(second->isDeleteButtonShown());
    EXPECT_FALSE(visibleCellOf(screen, QStringLiteral("好友1"))->isDeleteButtonShown());
    swipe(middle - QPoint(120, 0), middle);
    EXPECT_FALSE(second->isDeleteButtonShown()) << "a swipe back hides it";

    swipe(middle, middle - QPoint(120, 0));
    ASSERT_TRUE(driver->tap(QStringLiteral("删除")).ok);
    EXPECT_EQ(rows(screen).mid(1),
        (QStringList {
            QStringLiteral("[好友：2]"), QStringLiteral("好友1"), QStringLiteral("好友3") }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return friends.users.size() == 2; }, 5000));

    // Another user's rows do not move.
    auto* other = new FriendsListViewController(kOther);
    stack->push(std::unique_ptr<Screen>(other), false);
    waitIdle(other);
    FriendsListCell* row = visibleCellOf(other, QStringLiteral("好友1"));
    ASSERT_NE(row, nullptr);
    const QPoint start = row->mapTo(window.get(), QPoint(200, 35));
    swipe(start, start - QPoint(120, 0));
    EXPECT_FALSE(row->isDeleteButtonShown());
}

TEST_F(FriendsListTest, ARefusedRemovalPutsTheRowBackAndSaysSo)
{
    friends.fill(3001, 2);
    refuseRemoval = true;
    auto* screen = show(FriendsListViewController::initWithMe());
    editButton(screen)->trigger();
    QCoreApplication::processEvents();
    FriendsListCell* first = visibleCellOf(screen, QStringLiteral("好友1"));
    ASSERT_NE(first, nullptr);
    first->deleteButton()->touchUpInside();
    EXPECT_EQ(userRows(screen), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            auto top = QXAlertViewManager::sharedAlertViewManager()->topEntry();
            return top != nullptr;
        },
        5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return driver->isShowing(FriendsListViewController::kRemoveFailedMessage); }, 5000));
    EXPECT_EQ(rows(screen).mid(1),
        (QStringList {
            QStringLiteral("[好友：2]"), QStringLiteral("好友1"), QStringLiteral("好友2") }));
}

// A friend removed here moves those after it up by one on the server: "更多" reads from
// the first friend not shown yet, the page before when the removal moved it there, so
// every other friend shows once.
TEST_F(FriendsListTest, RemovalsBeforeMoreLeaveNoFriendUnread)
{
    struct Case
    {
        const char* name;
        int friends;
        int pagesRead;
        QStringList removed;
        QList<int> pagesAsked;
        int withoutIdAt = -1; ///< where a user without an id stands on the server
    };
    const QList<Case> cases {
        { "one of 30 after the first page", 30, 1, { QStringLiteral("好友1") }, { 1, 1, 2 } },
        { "one of 60 after two pages", 60, 2, { QStringLiteral("好友1") }, { 1, 2, 2, 3 } },
        { "two of 60 after two pages", 60, 2, { QStringLiteral("好友1"), QStringLiteral("好友3") },
            { 1, 2, 2, 3 } },
        { "one of 60 after two pages, with one left out", 60, 2, { QStringLiteral("好友1") },
            { 1, 2, 2, 3 }, 10 },
        { "one of 50 once all are read", 50, 2, { QStringLiteral("好友2") }, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, c.friends);
        if (c.withoutIdAt >= 0) {
            QJsonObject nobody = userJson(0, QStringLiteral("无号"));
            nobody.remove(QStringLiteral("id"));
            friends.users.insert(c.withoutIdAt, nobody);
        }
        const qsizetype served = friends.users.size();
        auto* screen = show(FriendsListViewController::initWithMe());
        for (int page = 1; page < c.pagesRead; ++page) {
            screen->model()->load(RequestModel::kCachePolicyNetwork, true);
            waitIdle(screen);
        }
        ASSERT_EQ(userRows(screen) + (c.withoutIdAt >= 0 ? 1 : 0),
            std::min<qsizetype>(served, c.pagesRead * 25));
        for (const QString& name : c.removed)
            swipeToDelete(screen, name);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return friends.users.size() == served - c.removed.size(); }, 5000));

        readToTheEnd(screen);
        QStringList expected = numbered(1, c.friends);
        for (const QString& name : c.removed)
            expected.removeOne(name);
        EXPECT_EQ(nicknames(screen), expected) << "every other friend, once, in order";
        EXPECT_EQ(friends.pagesAsked, c.pagesAsked);
        const QStringList shown = rows(screen);
        EXPECT_EQ(shown.at(1), QStringLiteral("[好友：%1]").arg(expected.size()));
        EXPECT_EQ(shown.last(), expected.last()) << "no 更多 after the last page";
    }
}

// A friend removed while the next page is on its way: the server may make that page
// before it drops the friend or after, and either way every other friend shows once. Made
// after, page 3 misses 好友51, who moved up into page 2: read again, page 2 adds that
// friend after the last row.
TEST_F(FriendsListTest, ARemovalWhileAPageIsOnItsWayLeavesNoFriendUnread)
{
    for (const bool madeAfter : { true, false }) {
        SCOPED_TRACE(madeAfter ? "page made after the removal" : "page made before it");
        friends = ServedList {};
        friends.fill(3001, 60);
        auto* screen = show(FriendsListViewController::initWithMe());
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        waitIdle(screen);
        editButton(screen)->trigger();
        QCoreApplication::processEvents();
        bool removed = false;
        friends.beforePage = [&](int page) {
            if (page != 3 || std::exchange(removed, true))
                return;
            if (madeAfter)
                friends.remove(3001);
            if (FriendsListCell* row = visibleCellOf(screen, QStringLiteral("好友1")))
                row->deleteButton()->touchUpInside();
        };
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        waitIdle(screen);
        friends.beforePage = nullptr;
        ASSERT_TRUE(removed);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestsTo(QStringLiteral("users/1001/friends/3001")).size() == 1; },
            5000));
        EXPECT_FALSE(nicknames(screen).contains(QStringLiteral("好友1")));

        readToTheEnd(screen);
        QStringList expected = numbered(2, 60);
        if (madeAfter)
            expected.move(expected.indexOf(QStringLiteral("好友51")), expected.size() - 1);
        EXPECT_EQ(nicknames(screen), expected) << "every other friend, once";
        EXPECT_EQ(rows(screen).last(), expected.last()) << "no 更多";
        server.clearRequests();
    }
}

// A friend removed while page 2 is held: the server may make the page before it drops the
// friend or after, and may answer the removal before the page or after it. In each order
// every other friend is read, once. Made after, page 2 misses 好友26, who moved up into
// page 1: read again before page 3, page 1 adds that friend after 好友51.
TEST_F(FriendsListTest, ARemovalRacingAPageLeavesNoFriendUnreadWhicheverAnswerComesFirst)
{
    struct Case
    {
        const char* name;
        bool madeAfter; ///< the page is made after the server dropped the friend
        bool removalAnsweredFirst;
    };
    const QList<Case> cases {
        { "made after, removal answered first", true, true },
        { "made after, page answered first", true, false },
        { "made before, removal answered first", false, true },
        { "made before, page answered first", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, 60);
        AppAccount::account().setFriendsId({ 3001 });
        auto* screen = show(FriendsListViewController::initWithMe());
        editButton(screen)->trigger();
        QCoreApplication::processEvents();
        FakeServerGate pages;
        FakeServerGate removals;
        removalGate = &removals;
        bool removed = false;
        friends.beforePage = [&](int page) {
            if (page != 2 || std::exchange(removed, true))
                return;
            if (c.madeAfter)
                friends.remove(3001);
            if (FriendsListCell* row = visibleCellOf(screen, QStringLiteral("好友1")))
                row->deleteButton()->touchUpInside();
        };
        friends.holdBy = &pages;
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requestsTo(QStringLiteral("users/1001/friends/3001")).isEmpty(); },
            5000));
        ASSERT_TRUE(removed);
        friends.beforePage = nullptr;
        friends.holdBy = nullptr;
        const auto answered
            = [] { return !AppAccount::account().friendsId().contains(3001); };
        if (c.removalAnsweredFirst) {
            removals.open();
            ASSERT_TRUE(QTest::qWaitFor(answered, 5000));
            pages.open();
            waitIdle(screen);
        } else {
            pages.open();
            waitIdle(screen);
            removals.open();
            ASSERT_TRUE(QTest::qWaitFor(answered, 5000));
        }
        EXPECT_FALSE(nicknames(screen).contains(QStringLiteral("好友1")));

        readToTheEnd(screen);
        QStringList expected = numbered(2, 60);
        if (c.madeAfter)
            expected.move(expected.indexOf(QStringLiteral("好友26")),
                expected.indexOf(QStringLiteral("好友51")));
        EXPECT_EQ(nicknames(screen), expected) << "every other friend, once";
        EXPECT_EQ(rows(screen).last(), QStringLiteral("好友60")) << "no 更多";
        removalGate = nullptr;
        server.clearRequests();
    }
}

// A page the server made before it dropped a friend removed here still holds that
// friend: the row does not come back, and the count shown leaves the friend out.
TEST_F(FriendsListTest, AFriendRemovedWhileAPageIsOnItsWayDoesNotComeBack)
{
    struct Case
    {
        const char* name;
        bool more; ///< the page on its way: page 1 read again after a removal, or a refresh
        QString removedBefore; ///< removed before the page is asked for
        QString removedMeanwhile;
    };
    const QList<Case> cases {
        { "a refresh", false, {}, QStringLiteral("好友2") },
        { "page 1 read again", true, QStringLiteral("好友25"), QStringLiteral("好友3") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, 30);
        auto* screen = show(FriendsListViewController::initWithMe());
        editButton(screen)->trigger();
        QCoreApplication::processEvents();
        QStringList expected = numbered(1, 30);
        if (!c.removedBefore.isEmpty()) {
            screen->tableView()->scrollToRowAtIndexPath(
                IndexPath { 1, 24 }, TableView::ScrollPosition::Bottom);
            QCoreApplication::processEvents();
            visibleCellOf(screen, c.removedBefore)->deleteButton()->touchUpInside();
            ASSERT_TRUE(QTest::qWaitFor([&] { return friends.users.size() == 29; }, 5000));
            screen->tableView()->scrollToRowAtIndexPath(
                IndexPath { 1, 0 }, TableView::ScrollPosition::Top);
            QCoreApplication::processEvents();
            expected.removeOne(c.removedBefore);
        }
        // The page is made first; the server hears of the removal after.
        bool removed = false;
        friends.beforePage = [&](int) {
            if (std::exchange(removed, true))
                return;
            if (FriendsListCell* row = visibleCellOf(screen, c.removedMeanwhile))
                row->deleteButton()->touchUpInside();
        };
        screen->model()->load(RequestModel::kCachePolicyNetwork, c.more);
        waitIdle(screen);
        friends.beforePage = nullptr;
        ASSERT_TRUE(removed);
        EXPECT_EQ(friends.pagesAsked.last(), 1);
        expected.removeOne(c.removedMeanwhile);
        EXPECT_FALSE(nicknames(screen).contains(c.removedMeanwhile));
        EXPECT_EQ(rows(screen).at(1), QStringLiteral("[好友：%1]").arg(expected.size()));

        ASSERT_TRUE(QTest::qWaitFor([&] { return friends.users.size() == expected.size(); }, 5000));
        readToTheEnd(screen);
        EXPECT_EQ(nicknames(screen), expected);
    }
}

// The list ends when the friends it holds reach the server's count, whatever the pages
// hold: a server that serves fewer a page than asked (it caps its pages) or more (it
// ignores the size) is read page after page to its last friend.
TEST_F(FriendsListTest, TheListEndsWhenItHoldsTheCountWhateverSizeThePagesAre)
{
    struct Case
    {
        const char* name;
        int friends;
        int ownPageSize; ///< the server's own page size (0: as asked)
        QList<int> pagesAsked;
        int firstPageRows;
    };
    const QList<Case> cases {
        { "20 of 23 on page 1", 23, 20, { 1, 2 }, 20 },
        { "pages capped at 20 of 100", 100, 20, { 1, 2, 3, 4, 5 }, 20 },
        { "the whole list on page 1", 60, 1000, { 1 }, 60 },
        { "a page as asked", 30, 0, { 1, 2 }, 25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, c.friends);
        friends.ownPageSize = c.ownPageSize;
        auto* screen = show(FriendsListViewController::initWithMe());
        ASSERT_EQ(userRows(screen), c.firstPageRows);
        EXPECT_EQ(rows(screen).at(1), QStringLiteral("[好友：%1]").arg(c.friends));
        EXPECT_EQ(screen->model()->hasMore(), c.pagesAsked.size() > 1)
            << "更多 while the count says there is more";

        readToTheEnd(screen);
        EXPECT_EQ(friends.pagesAsked, c.pagesAsked);
        EXPECT_EQ(nicknames(screen), numbered(1, c.friends));
        EXPECT_EQ(rows(screen).last(), QStringLiteral("好友%1").arg(c.friends)) << "no 更多";
    }
}

// Removals and the next page run side by side, and the server may handle them in either
// order: the page waits for the removals' answers, so it is made after them whatever the
// server does, and every other friend shows once.
TEST_F(FriendsListTest, RemovalsAndMoreReadEveryOtherFriendWhateverOrderTheServerTakes)
{
    struct Case
    {
        const char* name;
        int friends;
        QStringList removed;
        bool pageFirst; ///< a page that reaches the server before the removals is made first
    };
    const QList<Case> cases {
        { "two of 27, page first", 27, { QStringLiteral("好友1"), QStringLiteral("好友2") },
            true },
        { "two of 27, removals first", 27, { QStringLiteral("好友1"), QStringLiteral("好友2") },
            false },
        { "one of 30, page first", 30, { QStringLiteral("好友4") }, true },
        { "one of 30, removals first", 30, { QStringLiteral("好友4") }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        friends = ServedList {};
        friends.fill(3001, c.friends);
        auto* screen = show(FriendsListViewController::initWithMe());
        FakeServerGate gate;
        removalGate = &gate;
        removeOnArrival = !c.pageFirst;
        for (const QString& name : c.removed)
            swipeToDelete(screen, name);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestsTo(QStringLiteral("users/1001/friends/")).size()
                      == c.removed.size(); },
            5000));

        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        const bool pageWent = pageRequestOnItsWay(screen->model());
        EXPECT_FALSE(pageWent) << "the page waits for the removals' answers";
        if (pageWent) { // the server makes it before it drops the friends
            ASSERT_TRUE(QTest::qWaitFor([&] { return friends.pagesAsked.size() == 2; }, 5000));
        }
        handleRemovals();
        gate.open();
        waitIdle(screen);

        readToTheEnd(screen);
        QStringList expected = numbered(1, c.friends);
        for (const QString& name : c.removed)
            expected.removeOne(name);
        EXPECT_EQ(nicknames(screen), expected) << "every other friend, once, in order";
        EXPECT_EQ(rows(screen).last(), expected.last()) << "no 更多 after the last page";
        removalGate = nullptr;
        removeOnArrival = true;
        server.clearRequests();
    }
}

// A refresh asked while a removal waits for its answer: the server may make page 1 before
// it drops the friend, and the friend still does not come back, then or later.
TEST_F(FriendsListTest, ARefreshWhileARemovalWaitsNeverBringsTheFriendBack)
{
    for (const bool pageFirst : { true, false }) {
        SCOPED_TRACE(pageFirst ? "page 1 made first" : "removal handled first");
        friends = ServedList {};
        friends.fill(3001, 30);
        auto* screen = show(FriendsListViewController::initWithMe());
        FakeServerGate gate;
        removalGate = &gate;
        removeOnArrival = !pageFirst;
        swipeToDelete(screen, QStringLiteral("好友2"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requestsTo(QStringLiteral("users/1001/friends/3002")).isEmpty(); },
            5000));

        screen->model()->load(RequestModel::kCachePolicyNetwork, false);
        const bool pageWent = pageRequestOnItsWay(screen->model());
        EXPECT_FALSE(pageWent) << "the refresh waits for the removal's answer";
        if (pageWent) { // the server makes page 1 before it drops the friend
            waitIdle(screen);
            EXPECT_FALSE(nicknames(screen).contains(QStringLiteral("好友2")));
        }
        handleRemovals();
        gate.open();
        waitIdle(screen);
        QStringList expected = numbered(1, 30);
        expected.removeOne(QStringLiteral("好友2"));
        EXPECT_EQ(nicknames(screen), expected.mid(0, 25)) << "the removal answered";
        EXPECT_EQ(rows(screen).at(1), QStringLiteral("[好友：29]"));
        readToTheEnd(screen);
        EXPECT_EQ(nicknames(screen), expected);
        removalGate = nullptr;
        removeOnArrival = true;
        server.clearRequests();
    }
}

// A friend who became a friend while the list was read stands at the top of the server's
// list: found on page 1 read again after a removal, it is added after the rows held, where
// the member reading down the list sees it, and the friends of the next page follow it.
TEST_F(FriendsListTest, ANewcomerFoundOnAPageReadAgainIsAddedAfterTheRowsHeld)
{
    friends.fill(3001, 30);
    auto* screen = show(FriendsListViewController::initWithMe());
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 1, 24 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    swipeToDelete(screen, QStringLiteral("好友25"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return friends.users.size() == 29; }, 5000));
    friends.users.prepend(userJson(3999, QStringLiteral("新朋友")));

    readToTheEnd(screen);
    EXPECT_EQ(friends.pagesAsked.mid(0, 2), (QList<int> { 1, 1 }));
    QStringList expected = numbered(1, 24) + QStringList { QStringLiteral("新朋友") };
    expected += numbered(26, 30);
    EXPECT_EQ(nicknames(screen), expected);
}

// The server's order moves between two pages: page 2 holds the third friend again, who
// moved down, before friends 26 to 30. After "点击加载更多..." those five follow friend 25
// at the end, each friend shows once, and with the count held the load-more row is gone.
TEST_F(FriendsListTest, APageAfterTheOrderMovedAddsItsNewFriendsAtTheEndInOrder)
{
    friends.fill(3001, movedpages::kCount);
    friends.pageIndexes = movedpages::indexesOnPage;
    auto* screen = show(new FriendsListViewController(kOther));
    ASSERT_EQ(userRows(screen), movedpages::kFirstPage);
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 1, 0 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(screen);

    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2 }));
    QStringList expected;
    for (const int i : movedpages::readInOrder())
        expected << friends.users.at(i).value(u"nickname").toString();
    EXPECT_EQ(userNames(screen), expected) << "every friend once, the new ones last";
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 0, userRows(screen) - 1 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    QStringList bottom;
    for (TableCell* cell : screen->tableView()->visibleCells()) {
        if (auto* row = qobject_cast<FriendsListCell*>(cell))
            bottom << row->nameLabel()->text();
    }
    ASSERT_GE(bottom.size(), 6) << "friends 25 to 30 fit at the bottom";
    EXPECT_EQ(bottom, numbered(31 - int(bottom.size()), 30)) << "the bottom rows, in order";
    EXPECT_EQ(rows(screen).last(), QStringLiteral("好友30"));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("点击加载更多...")));
}

TEST_F(FriendsListTest, AListThatShiftsBetweenPagesIsReadToItsLastPage)
{
    // 60 friends; a newcomer arrives at the top once page 1 is served, so page 2
    // starts with the last friend of page 1 again.
    friends.fill(3001, 60);
    friends.afterPage = [this] {
        friends.afterPage = nullptr;
        friends.users.prepend(userJson(3999, QStringLiteral("新朋友")));
    };
    auto* screen = show(new FriendsListViewController(kOther));
    ASSERT_EQ(userRows(screen), 25);

    // The newcomer stands above the pages read, so the 60 held fall short of the count:
    // the empty page 4 ends the list.
    readToTheEnd(screen);
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(nicknames(screen), numbered(1, 60)) << "every friend read, none twice";
    const QStringList shown = rows(screen);
    EXPECT_EQ(shown.first(), QStringLiteral("[好友：61]")) << "the server's total";
    EXPECT_EQ(shown.last(), QStringLiteral("好友60")) << "no 更多 after the last page";
    EXPECT_FALSE(screen->model()->hasMore());

    // Pulled down, the list starts again from page 1 and shows the newcomer first.
    screen->model()->load(RequestModel::kCachePolicyNetwork, false);
    waitIdle(screen);
    EXPECT_EQ(rows(screen).at(1), QStringLiteral("新朋友"));
}

TEST_F(FriendsListTest, AnEmptyLaterPageEndsTheListWhateverTheCountSays)
{
    // The server claims far more friends than it has pages for.
    friends.fill(3001, 30);
    friends.countBeyond = 1000000;
    auto* screen = show(new FriendsListViewController(kOther));
    readToTheEnd(screen);
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(nicknames(screen), numbered(1, 30));
    EXPECT_EQ(rows(screen).last(), QStringLiteral("好友30")) << "no 更多";
}

// A user without an id is a row nothing could open: left out of every user list (they
// share this model). A page of nobody but such users neither ends the list nor holds
// it up, and the count shown is of the users that can be rows.
TEST_F(FriendsListTest, UsersWithoutAnIdAreLeftOutAndAPageOfThemDoesNotEndTheList)
{
    const auto withoutId = [](int n, const QJsonValue& id) {
        QJsonObject user = userJson(0, QStringLiteral("无号%1").arg(n));
        user.remove(QStringLiteral("id"));
        if (!id.isUndefined())
            user.insert(QStringLiteral("id"), id);
        return user;
    };
    // Page 1: 23 friends and 2 without an id; page 2: nobody with an id; page 3: 10 friends.
    friends.fill(3001, 23);
    friends.users << withoutId(1, QJsonValue::Undefined) << withoutId(2, 0);
    const QJsonValue ids[]
        = { QJsonValue::Undefined, 0, -7, QStringLiteral("x"), QJsonValue::Null };
    for (int i = 0; i < 25; ++i)
        friends.users << withoutId(3 + i, ids[i % 5]);
    for (int i = 24; i <= 33; ++i)
        friends.users << userJson(3000 + i, QStringLiteral("好友%1").arg(i));

    auto* screen = show(new FriendsListViewController(kOther));
    EXPECT_EQ(nicknames(screen), numbered(1, 23));
    EXPECT_EQ(rows(screen).first(), QStringLiteral("[好友：58]"));
    EXPECT_TRUE(screen->model()->hasMore());

    readToTheEnd(screen);
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(nicknames(screen), numbered(1, 33));
    const QStringList shown = rows(screen);
    EXPECT_EQ(shown.first(), QStringLiteral("[好友：33]"));
    EXPECT_EQ(shown.last(), QStringLiteral("好友33")) << "no 更多 after the last page";
    EXPECT_FALSE(screen->model()->hasMore());

    // A refresh counts afresh.
    screen->model()->load(RequestModel::kCachePolicyNetwork, false);
    waitIdle(screen);
    EXPECT_EQ(rows(screen).first(), QStringLiteral("[好友：58]"));
    EXPECT_TRUE(screen->model()->hasMore());
}

TEST(FriendsListCellTest, TheLastSeenColourFollowsHowActiveTheUserIs)
{
    const struct
    {
        int status;
        QColor colour;
    } cases[] = {
        { 0, QColor(126, 169, 123) },
        { 1, QColor(209, 173, 117) },
        { 2, QColor(201, 111, 126) },
        { 3, QColor(204, 204, 204) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FriendsListCell::loginTimeColor(c.status), c.colour) << c.status;
}

TEST(FriendsListCellTest, AReusedRowShowsNothingOfThePreviousUser)
{
    FriendsListCell cell;
    auto first = std::make_shared<QXUser>(userJson(1, QStringLiteral("甲"), 1));
    first->setLoginTime(QDateTime::currentDateTime().addSecs(-3 * 3600));
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(first));
    EXPECT_FALSE(cell.loginTimeLabel()->text().isEmpty());
    EXPECT_FALSE(cell.cityLabel()->text().isEmpty());

    cell.prepareForReuse();
    auto second = std::make_shared<QXUser>(
        QJsonObject { { "id", 2 }, { "nickname", "乙" }, { "gender", 2 } });
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(second));
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("乙"));
    EXPECT_EQ(cell.tagsLabel()->text(), QStringLiteral("标签:..."));
    EXPECT_TRUE(cell.cityLabel()->text().isEmpty());
    EXPECT_TRUE(cell.loginTimeLabel()->text().isEmpty());
    EXPECT_FALSE(cell.isDeleteButtonShown());
}

TEST(QXDelegatedUserItemTest, TheAddButtonReachesTheDelegateWhileItLives)
{
    struct Adder final : QObject, QXDelegatedUserItemDelegate
    {
        void addUser(const std::shared_ptr<QXDelegatedUserItem>& item) override
        {
            added << item->id();
        }
        QList<qint64> added;
    };
    auto item = QXDelegatedUserItem::fromJson(userJson(7, QStringLiteral("丙")));
    item->addUser(); // no delegate: nothing happens
    auto adder = std::make_unique<Adder>();
    item->setDelegate(adder.get());
    item->addUser();
    EXPECT_EQ(adder->added, (QList<qint64> { 7 }));
    adder.reset();
    EXPECT_EQ(item->delegate(), nullptr) << "a destroyed delegate is never called";
    item->addUser();

    // A row shows it as any user.
    FriendsListCell cell;
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(item));
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("丙"));
}
