#include "messaging/newchat/SelectFriendsViewController.h"

#include "messaging/newchat/InstallNewChat.h"
#include "messaging/newchat/SelectFriendsDataSource.h"
#include "messaging/newchat/SelectFriendsListCell.h"
#include "messaging/newchat/SelectFriendsModel.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "tests/people/friends/FriendsTestSupport.h"

using namespace friendstest;

namespace {

// A screen standing in for the chat or the add-friends hub, so the test sees what the
// picker opened and where it landed on the stack.
class Opened final : public Screen
{
public:
    explicit Opened(QString name) { setTitle(std::move(name)); }
};

class SelectFriendsTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        installNewChat();
        // Every GET to this member's friends path is answered from the friends list, which also
        // notes each page asked for in pagesAsked.
        server.route("GET", QStringLiteral("users/%1/friends.cn.json").arg(kOwnId),
            [this](const FakeServerRequest& request) { return friends.page(request); });
        // The chat factory notes the peer id it is built with, so a test can check which friend
        // was chosen; the title carries the same id.
        AppMap::map()->registerScreen(QStringLiteral("ChattingViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                chatsOpened << id;
                return std::make_unique<Opened>(QStringLiteral("chat %1").arg(id));
            });
        // openPicker opens this screen itself and then zeroes the counter, so a count above zero
        // afterwards can only come from the picker.
        AppMap::map()->registerScreen(
            QStringLiteral("AddFriendsViewController"), [this](qint64) -> std::unique_ptr<Screen> {
                ++addFriendsOpened;
                return std::make_unique<Opened>(QStringLiteral("add"));
            });
    }

    SelectFriendsViewController* openPicker()
    {
        // The screen the picker is opened from starts the navigator's stack.
        window->makeKeyAndVisible();
        AppMap::map()->openUrl(QStringLiteral("qx://user/me/friends/add"), false);
        // Discards the count from the hub opened just above.
        addFriendsOpened = 0;
        // Kept in a member for stackTitles, which fails if this is still null.
        stack = AppMap::map()->navigator()->currentStack();
        // EXPECT and return rather than ASSERT, because gtest's ASSERT macros only work in
        // functions returning void; callers ASSERT on the null result instead.
        EXPECT_NE(stack, nullptr);
        if (!stack)
            return nullptr;
        AppMap::map()->openUrl(QStringLiteral("qx://user/me/friends/cached"), false);
        // The cast gives null if anything other than the picker ended up on top.
        auto* picker = qobject_cast<SelectFriendsViewController*>(stack->topScreen());
        EXPECT_NE(picker, nullptr);
        if (picker)
            waitIdle(picker);
        return picker;
    }

    QStringList stackTitles() const
    {
        QStringList titles;
        for (Screen* screen : stack->screens())
            titles << screen->title();
        return titles;
    }

    ServedList friends;
    QList<qint64> chatsOpened;
    int addFriendsOpened = 0;
};

} // namespace

TEST_F(SelectFriendsTest, PagesThroughTheMembersFriendsWithoutATitle)
{
    // Thirty friends against a page size of 25: the first page shows 25 rows, the second adds the
    // remaining 5.
    friends.fill(3001, 30);
    SelectFriendsViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), QStringLiteral("选择好友"));
    QStringList shown = rows(picker);
    EXPECT_EQ(shown.first(), QStringLiteral("好友1")) << "no count above the friends";
    EXPECT_EQ(userRows(picker), 25);
    EXPECT_EQ(shown.last(), QStringLiteral("<row>")) << "更多";

    // The first request must ask for 25 per page, carry the session token and list tags as the
    // last field, which the row tags test relies on.
    const FakeServerRequest first = requestsTo(QStringLiteral("users/1001/friends")).first();
    EXPECT_EQ(first.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(first.queryValue(QStringLiteral("session")), kToken);
    EXPECT_TRUE(first.queryValue(QStringLiteral("fields")).endsWith(QStringLiteral(",tags")));

    // Brings the load-more row on screen, with events processed, before the driver taps it.
    picker->tableView()->scrollToRowAtIndexPath(
        IndexPath { 1, 0 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(picker);
    EXPECT_EQ(userRows(picker), 30);
    // Two pages were fetched in order, 25 + 5 = 30 rows, and the last row is friend 30.
    EXPECT_EQ(friends.pagesAsked, (QList<int> { 1, 2 }));
    EXPECT_EQ(rows(picker).last(), QStringLiteral("好友30"));
}

TEST_F(SelectFriendsTest, ARowShowsTagsWithBlanksAndAFriendWithoutTagsSaysSo)
{
    friends.users
        = { userJson(3001, QStringLiteral("小明")), userJson(3002, QStringLiteral("小红")) };
    // The second friend is sent with no tags key at all.
    friends.users[1].remove(QStringLiteral("tags"));
    SelectFriendsViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    QStringList tags;
    for (TableCell* cell : picker->tableView()->visibleCells()) {
        // Only friend rows are read; withoutIsolates strips the bidi isolation marks so the text
        // compares plainly.
        if (auto* row = qobject_cast<SelectFriendsListCell*>(cell))
            tags << BidiIsolation::withoutIsolates(row->tagsLabel()->text());
    }
    // Sorted so the check does not depend on the order of the visible cells.
    tags.sort();
    EXPECT_EQ(tags, (QStringList { QStringLiteral("标签:..."), QStringLiteral("标签:旅行 摄影") }));
}

TEST_F(SelectFriendsTest, ChoosingAFriendPutsTheChatWhereThePickerWas)
{
    // Friends 3001 to 3003, so the row named for friend 2 is id 3002.
    friends.fill(3001, 3);
    SelectFriendsViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver->tap(QStringLiteral("好友2")).ok);
    QCoreApplication::processEvents();
    EXPECT_EQ(chatsOpened, (QList<qint64> { 3002 }));
    // The chat takes the picker's place, leaving the hub below it.
    EXPECT_EQ(stackTitles(), (QStringList { QStringLiteral("add"), QStringLiteral("chat 3002") }))
        << "going back from the chat returns to the screen that opened the picker";
}

TEST_F(SelectFriendsTest, AMemberWithoutFriendsSeesAnEmptyPicker)
{
    // Friends and "更多" are the picker's only rows: no row leads elsewhere.
    SelectFriendsViewController* picker = openPicker();
    // Nothing is filled here, so the served list is empty.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rows(picker), QStringList());
    EXPECT_FALSE(driver->isShowing(QStringLiteral("去这里看看系统推荐的美女帅哥")));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("点击加载更多...")));
    EXPECT_EQ(addFriendsOpened, 0);
}

TEST_F(SelectFriendsTest, AFriendSentAsOneObjectIsOneRow)
{
    // Replaces the friends route: the reply carries a single user object under "user" with a count
    // of 1, not a list, and the picker must still show exactly one row.
    server.route("GET", QStringLiteral("users/%1/friends.cn.json").arg(kOwnId),
        [](const FakeServerRequest&) {
            return FakeServerReply::json(QJsonDocument(
                QJsonObject { { "@count", 1 }, { "user", userJson(3009, QStringLiteral("独一")) } })
                                             .toJson());
        });
    SelectFriendsViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rows(picker), (QStringList { QStringLiteral("独一") }));
}
