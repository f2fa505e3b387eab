/*
 * Tests the friend search over the add-friends hub: the request a typed nickname sends, how the
 * text is cleaned into a filter, paging and retries, friend and stranger rows, and how the results
 * list behaves under the on-screen keyboard and when the text changes. SearchFriendsTest answers
 * users.cn.json with a handler that records each request and serves pages of 25 from `total`
 * users, with switches for a slow reply, a failing page and a user who appears after page 1.
 * SearchKeyboardTest raises the count to 100 and drives typing, keys, swipes and the wheel through
 * the screen driver. NewTextTest swaps in per-text served lists and a one-shot wrong first page.
 * Tests wait for the model to stop loading, then process events before reading rows.
 */
#include "people/addfriends/AddFriendsViewController.h"
#include "people/addfriends/FriendSearchBar.h"
#include "people/addfriends/SearchFriendsModel.h"
#include "people/addfriends/SearchFriendsViewController.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "people/friends/FriendsListCell.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/Label.h"
#include "platform/net/RequestQueue.h"
#include "tests/people/addfriends/AddFriendsTestSupport.h"

#include <QLineEdit>
#include <utility>

using namespace addfriendstest;

namespace {

class SearchFriendsTest : public AddFriendsScreenTest
{
protected:
    void SetUp() override
    {
        AddFriendsScreenTest::SetUp();
        // The hub's recommendation request gets an empty list, so the hub's own load has a reply
        // to finish on.
        server.route("GET", QStringLiteral("systems/recommendUsers.cn.json"),
            listReply(QStringLiteral("user"), {}));
        server.route("GET", QStringLiteral("users.cn.json"), [this](const FakeServerRequest& r) {
            // Every search request is kept in order, so tests can count what was sent and read its
            // query.
            searches << r;
            const QString filter = r.queryValue(QStringLiteral("pageFilter"));
            // Only the exact filter for slowText gets this reply, delayed 800 ms, so a newer text
            // can be typed while it is still pending.
            if (slowText.has_value() && filter == QStringLiteral("nickname==") + *slowText)
                return slowReply("{\"@count\":1,\"user\":{\"id\":9,\"nickname\":\"旧的\"}}", 800);
            const int page = r.queryValue(QStringLiteral("pageNumber")).toInt();
            // The default 0 never matches, because page numbers start at 1.
            if (failPage == page)
                return FakeServerReply::json("{}", 500);
            QJsonArray items;
            // Page p covers indices (p-1)*25 up to p*25, capped at total plus arrivals; with total
            // 30, page 2 serves indices 25 to 29, five users.
            for (int i = (page - 1) * 25; i < qMin(total + arrived, page * 25); ++i) {
                // After an arrival, index 0 gives n = -1 (id 4999, 小明0) and everyone shifts down
                // one place; with total 60, page 2 starts at i 25, n 24, so 小明25 is served again.
                const int n = i - arrived; // a newcomer stands before 小明1
                items.append(userJson(5000 + n, QStringLiteral("小明%1").arg(n + 1)));
            }
            // The count is taken before the arrival below, so page 1 reports `total` and later
            // pages report total + 1.
            const int count = total + arrived;
            // The newcomer appears only after page 1 has been built, so page 1 itself is
            // unshifted.
            if (arriveAfterFirstPage && page == 1)
                arrived = 1;
            return listReply(QStringLiteral("user"), items, count);
        });
    }

    AddFriendsViewController* openHub()
    {
        auto* hub = show(new AddFriendsViewController());
        // Waits for the hub's own loading, so search requests are the only ones the test counts.
        waitIdle(hub);
        return hub;
    }

    void type(AddFriendsViewController* hub, const QString& text)
    {
        // The text is set on the field directly; processing events lets the bar react to the
        // change and start the search.
        hub->searchBar()->field()->setText(text);
        QCoreApplication::processEvents();
    }

    void waitSearched(AddFriendsViewController* hub)
    {
        // Up to 5 s for the results model to stop loading; the events processed afterwards let the
        // list show what arrived.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !hub->searchResults()->model()->isLoading(); }, 5000));
        QCoreApplication::processEvents();
    }

    QList<FakeServerRequest> searches;
    // When set, the nickname whose search is answered slowly.
    std::optional<QString> slowText;
    // Users matching any search; 3 fits on one page.
    int total = 3;
    // Page number answered with a 500 error; 0 fails none.
    int failPage = 0;
    // Makes one more user match once page 1 has been served.
    bool arriveAfterFirstPage = false;
    // Users added to the match since the start: 0, or 1 after page 1.
    int arrived = 0;
};

} // namespace

TEST_F(SearchFriendsTest, TypingANicknameShowsTheUsersOverTheHub)
{
    auto* hub = openHub();
    type(hub, QStringLiteral("小明"));
    waitSearched(hub);
    SearchFriendsViewController* results = hub->searchResults();
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(listed(results),
        (QStringList {
            QStringLiteral("小明1"), QStringLiteral("小明2"), QStringLiteral("小明3") }));
    ASSERT_EQ(searches.size(), 1);
    const FakeServerRequest& request = searches.first();
    // The typed nickname becomes a nickname filter, ordered by login time ascending, first page,
    // carrying the session token.
    EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")), QStringLiteral("nickname==小明"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageOrder")), QStringLiteral("loginTime==asc"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), kToken);

    ASSERT_TRUE(tapOn(QStringLiteral("小明2")));
    // 小明2 is n = 1, so the profile opened is id 5000 + 1.
    EXPECT_EQ(profilesOpened, (QList<qint64> { 5001 }));

    hub->searchBar()->cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(results->isVisible());
}

TEST_F(SearchFriendsTest, SearchTextCanNeverAddAFilterClauseOrAQueryKey)
{
    auto* hub = openHub();
    type(hub, QStringLiteral("x;gender==0&pageSize=1000#"));
    waitSearched(hub);
    ASSERT_EQ(searches.size(), 1);
    const FakeServerRequest& request = searches.first();
    // ';' and '=' are dropped, while '&' and '#' stay as part of the value:
    // "x;gender==0&pageSize=1000#" becomes "nickname==xgender0&pageSize1000#".
    EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")),
        QStringLiteral("nickname==xgender0&pageSize1000#"));
    // The '&' in the value must not start a second pageSize, so only the model's own value 25 is
    // present, once.
    EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    int pageSizes = 0;
    for (const auto& item : request.queryItems)
        pageSizes += item.first == u"pageSize" ? 1 : 0;
    EXPECT_EQ(pageSizes, 1);
    EXPECT_FALSE(request.rawQuery.contains("#"));

    // Nothing but syntax: nothing to look for.
    type(hub, QStringLiteral(";=="));
    // The count is read only after a later reply from the fake server, giving any request from
    // ";==" time to be recorded.
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(searches.size(), 1);
}

TEST_F(SearchFriendsTest, AnEmptyTextSendsNothingAndKeepsTheResults)
{
    auto* hub = openHub();
    type(hub, QStringLiteral("小"));
    waitSearched(hub);
    auto* model = qobject_cast<SearchFriendsModel*>(hub->searchResults()->model());
    ASSERT_EQ(model->resultArray().size(), 3);
    // Unlike a text of only filter syntax, an empty text keeps the three results it had.
    model->search(QString());
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(searches.size(), 1);
    EXPECT_EQ(model->resultArray().size(), 3);
}

TEST_F(SearchFriendsTest, ATextWithNothingToLookForSendsNothingAndEndsTheResults)
{
    // 30 users leave 25 on the first page and more to come, so the test can show the filter-only
    // text clears both.
    total = 30;
    auto* hub = openHub();
    auto* model = qobject_cast<SearchFriendsModel*>(hub->searchResults()->model());
    for (const QString& text : { QStringLiteral(";"), QStringLiteral(" ;= ") }) {
        SCOPED_TRACE(text.toStdString());
        model->search(QStringLiteral("小"));
        waitSearched(hub);
        ASSERT_EQ(model->resultArray().size(), 25);
        ASSERT_TRUE(model->hasMore());
        const qsizetype sent = searches.size();
        model->search(text);
        ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
        // Nothing is sent, yet the results, the list rows and the more-to-come state are all
        // cleared.
        EXPECT_EQ(searches.size(), sent);
        EXPECT_TRUE(model->isEmpty());
        EXPECT_TRUE(model->hasNoMore());
        EXPECT_TRUE(listed(hub->searchResults()).isEmpty());
    }
}

TEST_F(SearchFriendsTest, ANewTextCancelsThePendingSearchAndStartsAgain)
{
    slowText = QStringLiteral("旧");
    auto* hub = openHub();
    type(hub, QStringLiteral("旧"));
    // The new text is typed only once the slow request is recorded, so it starts while that reply
    // is pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches.size() == 1; }, 5000));
    type(hub, QStringLiteral("小明"));
    waitSearched(hub);
    // Answered in order: the old reply has come before a later one.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("users.cn.json"))));
    EXPECT_EQ(listed(hub->searchResults()),
        (QStringList {
            QStringLiteral("小明1"), QStringLiteral("小明2"), QStringLiteral("小明3") }));
}

TEST_F(SearchFriendsTest, PagesFollowOneAnotherAndAFailedPageIsAskedForAgain)
{
    total = 30;
    auto* hub = openHub();
    type(hub, QStringLiteral("小明"));
    waitSearched(hub);
    SearchFriendsViewController* results = hub->searchResults();
    // 26 rows: 25 users plus the 更多 row, since 30 users are more than one page.
    EXPECT_EQ(listed(results).size(), 26) << "25 users and 更多";
    EXPECT_EQ(listed(results).last(), QStringLiteral("更多"));

    failPage = 2;
    auto* model = qobject_cast<SearchFriendsModel*>(results->model());
    // The failing page 2 leaves the 25 already loaded in place.
    model->load(RequestModel::kCachePolicyNetwork, true);
    waitSearched(hub);
    EXPECT_EQ(model->resultArray().size(), 25);
    failPage = 0;
    model->load(RequestModel::kCachePolicyNetwork, true);
    waitSearched(hub);
    // The retry asks for page 2 again, not page 3.
    EXPECT_EQ(searches.last().queryValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    EXPECT_EQ(model->resultArray().size(), 30);
    EXPECT_TRUE(model->hasNoMore());
    // With all 30 read, the last row is a user and no 更多 row is left.
    EXPECT_EQ(listed(results).last(), QStringLiteral("小明30")) << "30 of 30: no 更多";
}

TEST_F(SearchFriendsTest, ResultsThatShiftBetweenPagesAreReadToTheLastPage)
{
    // 60 users; one more matches once page 1 is served, so page 2 starts with the
    // last user of page 1 again.
    total = 60;
    arriveAfterFirstPage = true;
    auto* hub = openHub();
    type(hub, QStringLiteral("小明"));
    waitSearched(hub);
    auto* model = qobject_cast<SearchFriendsModel*>(hub->searchResults()->model());
    // At most ten loads, so a model that never reports its end cannot loop forever.
    for (int i = 0; i < 10 && model->hasMore(); ++i) {
        model->load(RequestModel::kCachePolicyNetwork, true);
        waitSearched(hub);
    }
    QStringList pages;
    for (const FakeServerRequest& request : std::as_const(searches))
        pages << request.queryValue(QStringLiteral("pageNumber"));
    // The newcomer stands above the pages read: the empty page 4 ends the results.
    EXPECT_EQ(pages, (QStringList { "1", "2", "3", "4" }));
    QStringList names;
    for (const auto& user : model->resultArray())
        names << user->nickname();
    QStringList expected;
    for (int i = 1; i <= 60; ++i)
        expected << QStringLiteral("小明%1").arg(i);
    // Page 2 repeats 小明25, which page 1 already gave, and the expected list holds it only once.
    EXPECT_EQ(names, expected) << "every user read, none twice";
    EXPECT_EQ(listed(hub->searchResults()).last(), QStringLiteral("小明60")) << "no 更多";
}

TEST_F(SearchFriendsTest, OnlyStrangersHaveAnAddButtonAndItReachesTheSearchScreen)
{
    // 5001 is 小明2, so 小明2 is a friend and shows as a plain friends-list cell without the add cell.
    AppAccount::account().setFriendsId({ 5001 });
    auto* hub = openHub();
    type(hub, QStringLiteral("小明"));
    waitSearched(hub);
    SearchFriendsViewController* results = hub->searchResults();
    EXPECT_NE(cellShowing<VVKFriendsListCell>(results, QStringLiteral("小明1")), nullptr);
    EXPECT_EQ(cellShowing<VVKFriendsListCell>(results, QStringLiteral("小明2")), nullptr);
    EXPECT_NE(cellShowing<FriendsListCell>(results, QStringLiteral("小明2")), nullptr);

    ASSERT_TRUE(tapOn(QStringLiteral("添加好友:小明3")));
    // Tapping add shows a loading alert with the adding message until the request finishes.
    EXPECT_EQ(topAlert(), QStringLiteral("loading|") + SearchFriendsViewController::kAddingMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed(results).contains(u"小明3"); }, 5000));
    // 5002 is 小明3's id, the user whose add was tapped; the row leaves the list once the add
    // completes.
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends/5002.cn.json")).size(), 1);
}

TEST_F(SearchFriendsTest, ASingleUserReplyIsOneResultAndTheCountEndsTheList)
{
    server.route("GET", QStringLiteral("users.cn.json"),
        FakeServerReply::json("{\"@count\":1,\"user\":{\"id\":77,\"nickname\":\"唯一\"}}"));
    auto* hub = openHub();
    type(hub, QStringLiteral("唯"));
    waitSearched(hub);
    EXPECT_EQ(listed(hub->searchResults()), (QStringList { QStringLiteral("唯一") }));
}

// --- The keyboard over the results --------------------------------------------------

namespace {

// A hundred users match; the member types on the on-screen keyboard, which covers the
// lower part of the results.
class SearchKeyboardTest : public SearchFriendsTest
{
protected:
    void SetUp() override
    {
        SearchFriendsTest::SetUp();
        // A hundred users give four pages of 25, so 更多 stays available after the first two pages.
        total = 100;
    }

    // The member touches the bar and types `text`; the first page is shown.
    SearchFriendsViewController* searchWithKeyboard(
        AddFriendsViewController* hub, const QString& text)
    {
        // Focusing by the bar's placeholder and typing through the driver brings up the on-screen
        // keyboard, unlike setting the field's text directly.
        EXPECT_TRUE(driver->focus(FriendSearchBar::kPlaceholder).ok);
        EXPECT_TRUE(driver->type(text).ok);
        waitSearched(hub);
        settle();
        EXPECT_TRUE(keyboard()->isVisible());
        return hub->searchResults();
    }

    [[nodiscard]] Keyboard* keyboard() const { return window->keyboard(); }

    void settle()
    {
        // Waits until the driver reports nothing busy in the window, such as the keyboard moving,
        // then processes events.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ScreenDriverSettle::busyWith(window.get()).isEmpty(); }, 5000));
        QCoreApplication::processEvents();
    }

    // The middle of the results above the keyboard's place.
    [[nodiscard]] QPoint onResults(SearchFriendsViewController* results) const
    {
        const QRect shown(results->mapTo(window.get(), QPoint(0, 0)), results->size());
        // The results' window rectangle is cut at the keyboard's top; with results spanning y 100
        // to 800 and the keyboard at 500, the point is at y 300.
        return shown.intersected(QRect(0, 0, window->width(), keyboard()->shownFrame().top()))
            .center();
    }

    // The wheel turned far down over the results: the list goes as far as it lets.
    void wheelToTheEnd(SearchFriendsViewController* results)
    {
        // -120 per wheel notch times 100 notches; a negative delta scrolls the list down toward
        // its end.
        ASSERT_TRUE(driver->wheel(onResults(results), -120 * 100).ok);
        QCoreApplication::processEvents();
    }

    // Shown where a finger reaches it: not under the keyboard or anything else.
    [[nodiscard]] bool reachable(const QString& text) const
    {
        return driver->find(text, true).has_value();
    }
};

} // namespace

TEST_F(SearchKeyboardTest, TheSearchKeyPutsTheKeyboardDownAndKeepsTheResults)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    ASSERT_TRUE(driver->key(QStringLiteral("return")).ok);
    settle();
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_FALSE(hub->searchBar()->field()->hasFocus());
    EXPECT_EQ(hub->searchBar()->text(), QStringLiteral("友"));
    EXPECT_TRUE(results->isVisible());
    // Return only hides the keyboard; the count stays at the one request from typing.
    EXPECT_EQ(searches.size(), 1) << "the key asks for nothing more";
    wheelToTheEnd(results);
    // With the keyboard down, the list's end must still scroll into reach.
    EXPECT_TRUE(reachable(QStringLiteral("点击加载更多...")));
}

TEST_F(SearchKeyboardTest, DraggingTheResultsPutsTheKeyboardDown)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    const QPoint from = onResults(results);
    ASSERT_TRUE(driver->swipe(from, from - QPoint(0, 60)).ok);
    settle();
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_FALSE(hub->searchBar()->field()->hasFocus());
    // A positive offset shows the drag scrolled the list as well as putting the keyboard down.
    EXPECT_GT(results->tableView()->contentOffset().y(), 0) << "the list went with the finger";
    EXPECT_EQ(hub->searchBar()->text(), QStringLiteral("友"));
    wheelToTheEnd(results);
    EXPECT_TRUE(reachable(QStringLiteral("点击加载更多...")));
}

TEST_F(SearchKeyboardTest, WhileTheKeyboardIsUpTheEndOfTheResultsScrollsAboveIt)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    wheelToTheEnd(results);
    EXPECT_TRUE(keyboard()->isVisible());
    // At the end of page 1 the last user and the load-more row must both be above the keyboard.
    EXPECT_TRUE(reachable(QStringLiteral("小明25")));
    ASSERT_TRUE(reachable(QStringLiteral("点击加载更多...")))
        << driver->describeWindow().toStdString();

    ASSERT_TRUE(tapOn(QStringLiteral("点击加载更多...")));
    waitSearched(hub);
    settle();
    EXPECT_EQ(searches.last().queryValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    // 51 rows: 50 users plus 更多, with the keyboard still up.
    EXPECT_EQ(listed(results).size(), 51) << "50 users and 更多";
    EXPECT_TRUE(keyboard()->isVisible());
    wheelToTheEnd(results);
    EXPECT_TRUE(reachable(QStringLiteral("小明50")));
    EXPECT_TRUE(reachable(QStringLiteral("点击加载更多...")));
}

TEST_F(SearchKeyboardTest, ComingBackFromAProfileLeavesNothingStuck)
{
    // A simple profile screen titled 资料 is registered for the profile route, so tapping a user
    // pushes something the driver can find.
    AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
        QStringLiteral("initWithUserId:"), [](qint64) -> std::unique_ptr<Screen> {
            auto profile = std::make_unique<Screen>();
            profile->setTitle(QStringLiteral("资料"));
            return profile;
        });
    // Opened as the app opens it, so the profile goes onto the hub's stack.
    window->makeKeyAndVisible();
    // Opening the hub by its route puts it on the navigator's stack, so the profile is pushed over
    // it and back returns to it.
    AppMap::map()->openUrl(QStringLiteral("qx://user/me/friends/add"));
    auto* hub
        = qobject_cast<AddFriendsViewController*>(AppMap::map()->navigator()->visibleScreen());
    ASSERT_NE(hub, nullptr);
    waitIdle(hub);
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    ASSERT_TRUE(tapOn(QStringLiteral("小明1")));
    settle();
    ASSERT_TRUE(reachable(QStringLiteral("资料"))) << driver->describeWindow().toStdString();
    EXPECT_FALSE(keyboard()->isVisible()) << "nothing on the profile takes text";

    ASSERT_TRUE(driver->back().ok);
    settle();
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(hub->searchBar()->text(), QStringLiteral("友"));
    EXPECT_FALSE(keyboard()->isVisible());
    wheelToTheEnd(results);
    EXPECT_TRUE(reachable(QStringLiteral("点击加载更多...")));

    // Touching the bar again brings the keyboard back over a list that still ends above it.
    ASSERT_TRUE(driver->focus(FriendSearchBar::kPlaceholder).ok);
    settle();
    EXPECT_TRUE(keyboard()->isVisible());
    wheelToTheEnd(results);
    EXPECT_TRUE(reachable(QStringLiteral("点击加载更多...")));
}

TEST_F(SearchKeyboardTest, CancelEndsTheSearchAndPutsTheKeyboardDown)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    // Cancel clears the text, hides the results and puts the keyboard down, showing the hub again.
    ASSERT_TRUE(tapOn(QStringLiteral("取消")));
    settle();
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_TRUE(hub->searchBar()->text().isEmpty());
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(reachable(QStringLiteral("短消息")));
}

// --- A new text over the pages of another ------------------------------------------

namespace {

// Sixty users match each text, named after it ("友-1" ...), with ids of their own; the
// next first page of one text can be made to go wrong once.
class NewTextTest : public SearchKeyboardTest
{
protected:
    void SetUp() override
    {
        SearchKeyboardTest::SetUp();
        // Saved so tests that shorten the queue's deadline leave it as it was, in TearDown as well
        // as after each use.
        previousDeadline = RequestQueue::shared().deadlineMs();
        server.route("GET", QStringLiteral("users.cn.json"), [this](const FakeServerRequest& r) {
            // The text is what follows the "nickname==" prefix of the filter.
            const QString text = r.queryValue(QStringLiteral("pageFilter"))
                                     .mid(QStringLiteral("nickname==").size());
            const QString page = r.queryValue(QStringLiteral("pageNumber"));
            // Each request is recorded as "text#page" in the order asked, e.g. "友#1".
            asked << text + u'#' + page;
            if (wrongFirstPage && wrongFirstPage->first == text && page == u"1")
                return std::exchange(wrongFirstPage, std::nullopt)->second;
            if (!lists.contains(text)) {
                // Each new text gets its own id range: the first starts at 10000, the second at
                // 10100, and 60 users never reach the next range.
                const qint64 firstId = 10000 + 100 * lists.size();
                lists[text].fill(firstId, 60, text + u'-');
            }
            return lists[text].page(r);
        });
    }

    void TearDown() override
    {
        RequestQueue::shared().setDeadlineMs(previousDeadline);
        SearchKeyboardTest::TearDown();
    }

    // "友-1,友-2,..." up to `to`, then `after` (a row that follows the users).
    static std::string named(const QString& text, int to, const QString& after = {})
    {
        QStringList names;
        for (int i = 1; i <= to; ++i)
            names << QStringLiteral("%1-%2").arg(text).arg(i);
        if (!after.isEmpty())
            names << after;
        return joined(names);
    }

    static std::string joined(const QStringList& texts) { return texts.join(u',').toStdString(); }

    static std::string names(const SearchFriendsModel& model)
    {
        QStringList out;
        for (const auto& user : model.resultArray())
            out << user->nickname();
        return joined(out);
    }

    static void waitLoaded(const SearchFriendsModel& model)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 5000));
    }

    QHash<QString, friendstest::ServedList> lists;
    QStringList asked; ///< "text#page"
    // A text whose next first-page request gets this reply instead of its list; cleared once used.
    std::optional<std::pair<QString, FakeServerReply>> wrongFirstPage;
    int previousDeadline = 0;
};

struct WrongFirstPage
{
    const char* name;
    FakeServerReply reply;
    int deadlineMs; ///< the queue's deadline for that page (0: as it is)
};

FakeServerReply noAnswer()
{
    FakeServerReply reply;
    // A hanging reply never answers, so only the queue's deadline ends the request.
    reply.hang = true;
    return reply;
}

} // namespace

TEST_F(NewTextTest, AFailedFirstPageOfANewTextIsAskedAgainAndReplacesTheOldResults)
{
    const WrongFirstPage cases[] = {
        { "server error", FakeServerReply::json("{}", 500), 0 },
        { "no answer until the time-out", noAnswer(), 500 },
    };
    // Each case uses a new model, so the recorded requests restart with `asked`.
    for (const WrongFirstPage& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        SearchFriendsModel model;
        model.search(QStringLiteral("友"));
        waitLoaded(model);
        model.load(RequestModel::kCachePolicyNetwork, true);
        waitLoaded(model);
        // Two pages of the old text, 50 users, are in place before the new text fails.
        ASSERT_EQ(names(model), named(QStringLiteral("友"), 50));

        // Set before the new text is searched, so its very first request gets the wrong reply.
        wrongFirstPage = { QStringLiteral("友a"), c.reply };
        if (c.deadlineMs > 0)
            RequestQueue::shared().setDeadlineMs(c.deadlineMs);
        model.search(QStringLiteral("友a"));
        waitLoaded(model);
        // Restored right after the failure, so the retried first page gets the usual deadline.
        RequestQueue::shared().setDeadlineMs(previousDeadline);
        EXPECT_TRUE(model.hasError());
        // The failed search leaves the page count on 1, so the next load asks for page 1 of the
        // new text, not page 3.
        EXPECT_EQ(model.pageNumber(), 1) << "the new text has no page yet";

        // "更多" asks the new text's first page, and it replaces what the old one found.
        model.load(RequestModel::kCachePolicyNetwork, true);
        waitLoaded(model);
        EXPECT_EQ(names(model), named(QStringLiteral("友a"), 25));
        EXPECT_EQ(model.pageNumber(), 1);
        model.load(RequestModel::kCachePolicyNetwork, true);
        waitLoaded(model);
        EXPECT_EQ(names(model), named(QStringLiteral("友a"), 50));
        // 友a#1 appears twice: the failed request, then the retry.
        EXPECT_EQ(joined(asked), "友#1,友#2,友a#1,友a#1,友a#2");
    }
}

TEST_F(NewTextTest, TheSearchKeyAsksAgainForTheFailedFirstPageOfTheNewText)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    wheelToTheEnd(results);
    ASSERT_TRUE(tapOn(QStringLiteral("点击加载更多...")));
    waitSearched(hub);
    ASSERT_EQ(joined(listed(results)), named(QStringLiteral("友"), 50, QStringLiteral("更多")));

    wrongFirstPage = { QStringLiteral("友a"), FakeServerReply::json("{}", 500) };
    ASSERT_TRUE(driver->type(QStringLiteral("a")).ok);
    waitSearched(hub);
    ASSERT_EQ(hub->searchBar()->text(), QStringLiteral("友a"));

    ASSERT_TRUE(driver->key(QStringLiteral("return")).ok);
    waitSearched(hub);
    settle();
    EXPECT_FALSE(keyboard()->isVisible());
    // Return after the failure asks for the new text's first page again, and its 25 users replace
    // the old 50.
    EXPECT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 25, QStringLiteral("更多")));

    wheelToTheEnd(results);
    ASSERT_TRUE(tapOn(QStringLiteral("点击加载更多...")));
    waitSearched(hub);
    EXPECT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 50, QStringLiteral("更多")));
    EXPECT_EQ(joined(asked), "友#1,友#2,友a#1,友a#1,友a#2");
}

// --- Where a new text's results show --------------------------------------------------

namespace {

// "友" finds a hundred users, "友a" as many as the test says; the member reads "友" to
// the end of its first page, then types "a".
class NewTextPlaceTest : public NewTextTest
{
protected:
    SearchFriendsViewController* readToTheEndThenTypeA(AddFriendsViewController* hub, int found)
    {
        // Filling the lists before any search means the handler's fill on first use is skipped,
        // giving 100 users for "友" and `found` for "友a".
        lists[QStringLiteral("友")].fill(10000, 100, QStringLiteral("友-"));
        lists[QStringLiteral("友a")].fill(20000, found, QStringLiteral("友a-"));
        SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
        wheelToTheEnd(results);
        EXPECT_TRUE(reachable(QStringLiteral("友-25")));
        // At the end of page 1, 友-25 is in reach and 友-1 has scrolled out, so the list is not at
        // its top when "a" is typed.
        EXPECT_FALSE(reachable(QStringLiteral("友-1")));
        EXPECT_TRUE(driver->type(QStringLiteral("a")).ok);
        waitSearched(hub);
        settle();
        EXPECT_EQ(hub->searchBar()->text(), QStringLiteral("友a"));
        return results;
    }

    // The first result stands at the top of the results, the next ones below it (the
    // keyboard may cover the lower ones).
    void expectReadFromTheTop(SearchFriendsViewController* results, int shown)
    {
        TableView* table = results->tableView();
        // The new text's rows must start from offset 0, not the old text's scrolled place.
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
        EXPECT_TRUE(reachable(QStringLiteral("友a-1"))) << driver->describeWindow().toStdString();
        int top = 0;
        for (int i = 1; i <= shown; ++i) {
            const QString name = QStringLiteral("友a-%1").arg(i);
            auto* cell = cellShowing<VVKFriendsListCell>(results, name);
            ASSERT_NE(cell, nullptr) << name.toStdString();
            EXPECT_EQ(cell->y(), top) << name.toStdString();
            // Each of the first `shown` cells must lie wholly within the table.
            EXPECT_TRUE(table->rect().contains(cell->geometry())) << name.toStdString();
            // QRect's bottom() is inclusive, so the next cell is expected one pixel below it, with
            // no gap.
            top = cell->geometry().bottom() + 1;
        }
    }
};

} // namespace

TEST_F(NewTextPlaceTest, AShorterListOfANewTextShowsItsRows)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = readToTheEndThenTypeA(hub, 3);
    EXPECT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 3));
    expectReadFromTheTop(results, 3);
}

TEST_F(NewTextPlaceTest, ANewTextsFirstPageShowsFromTheTopAndMoreKeepsThePlace)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = readToTheEndThenTypeA(hub, 60);
    EXPECT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 25, QStringLiteral("更多")));
    expectReadFromTheTop(results, 3);

    // "更多" adds below what the member reads.
    wheelToTheEnd(results);
    // The offset read before 更多 must be unchanged after the next page is added below.
    const qreal reading = results->tableView()->contentOffset().y();
    ASSERT_TRUE(tapOn(QStringLiteral("点击加载更多...")));
    waitSearched(hub);
    settle();
    ASSERT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 50, QStringLiteral("更多")));
    EXPECT_DOUBLE_EQ(results->tableView()->contentOffset().y(), reading);
    EXPECT_TRUE(reachable(QStringLiteral("友a-25")));
}

TEST_F(NewTextPlaceTest, TheFirstPageAskedAgainShowsFromTheTop)
{
    auto* hub = openHub();
    lists[QStringLiteral("友")].fill(10000, 100, QStringLiteral("友-"));
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    wheelToTheEnd(results);
    ASSERT_FALSE(reachable(QStringLiteral("友-1")));
    // Reloading asks for the first page again; although the list was scrolled to its end, it shows
    // from 友-1.
    results->reload();
    waitSearched(hub);
    settle();
    EXPECT_EQ(joined(listed(results)), named(QStringLiteral("友"), 25, QStringLiteral("更多")));
    EXPECT_TRUE(reachable(QStringLiteral("友-1")));
}

// A finger drags the results of "友" while the first page of "友a" is on its way: the new
// list comes in from its top, and the finger carries it on from there.
TEST_F(NewTextPlaceTest, ANewTextsFirstPageUnderADraggingFingerShowsFromTheTop)
{
    auto* hub = openHub();
    lists[QStringLiteral("友")].fill(10000, 100, QStringLiteral("友-"));
    lists[QStringLiteral("友a")].fill(20000, 60, QStringLiteral("友a-"));
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    TableView* table = results->tableView();
    wheelToTheEnd(results);
    ASSERT_FALSE(reachable(QStringLiteral("友-1")));
    FakeServerGate page;
    // The gate holds the 友a replies, so the finger can drag while the first page is still on its
    // way.
    lists[QStringLiteral("友a")].holdBy = &page;
    ASSERT_TRUE(driver->type(QStringLiteral("a")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.contains(QStringLiteral("友a#1")); }, 5000));

    const QPoint from = onResults(results);
    finger(QEvent::MouseButtonPress, from);
    finger(QEvent::MouseMove, from - QPoint(0, 20));
    finger(QEvent::MouseMove, from - QPoint(0, 40));
    // Press and two 20 px moves up make the table drag before the page arrives.
    ASSERT_TRUE(table->isDragging());
    page.open();
    waitSearched(hub);
    ASSERT_EQ(joined(listed(results)), named(QStringLiteral("友a"), 25, QStringLiteral("更多")));
    ASSERT_TRUE(table->isDragging());
    // Even mid-drag, the new list comes in at offset 0.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    finger(QEvent::MouseMove, from - QPoint(0, 70));
    // Only the 30 px moved after the new list came in count: from 40 to 70 px gives offset 30.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 30) << "on from the top, not the old place";
    finger(QEvent::MouseButtonRelease, from - QPoint(0, 70));
    settle();
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 30);
    EXPECT_TRUE(reachable(QStringLiteral("友a-2"))) << driver->describeWindow().toStdString();
}

// --- A text that searches nothing ------------------------------------------------------

TEST_F(NewTextTest, ATextOfOnlyFilterSyntaxShowsNoResultsOfTheOldOne)
{
    auto* hub = openHub();
    SearchFriendsViewController* results = searchWithKeyboard(hub, QStringLiteral("友"));
    ASSERT_EQ(joined(listed(results)), named(QStringLiteral("友"), 25, QStringLiteral("更多")));
    // Delete removes the single character 友; an empty text hides the results.
    ASSERT_TRUE(driver->key(QStringLiteral("delete")).ok);
    settle();
    ASSERT_TRUE(hub->searchBar()->text().isEmpty());
    EXPECT_FALSE(results->isVisible());

    ASSERT_TRUE(driver->type(QStringLiteral(";")).ok);
    settle();
    ASSERT_EQ(hub->searchBar()->text(), QStringLiteral(";"));
    EXPECT_TRUE(results->isVisible());
    // A text of only ";" shows the results view with no rows, none of the old text's.
    EXPECT_EQ(joined(listed(results)), "");
    EXPECT_TRUE(results->tableView()->visibleCells().isEmpty());
    EXPECT_FALSE(reachable(QStringLiteral("友-1")));
    EXPECT_FALSE(reachable(QStringLiteral("点击加载更多...")));
    // Only the first search was sent; ";" has nothing to look for.
    EXPECT_EQ(joined(asked), "友#1") << "nothing to look for";
}

TEST(SearchFriendsModelTest, TheFilterValueLosesOnlyTheFilterSyntax)
{
    // Spaces around the text are trimmed.
    EXPECT_EQ(SearchFriendsModel::filterValue(QStringLiteral(" 小明 ")), QStringLiteral("小明"));
    // ';', '=' and ',' are removed: "a;b==c,d" becomes "abcd".
    EXPECT_EQ(SearchFriendsModel::filterValue(QStringLiteral("a;b==c,d")), QStringLiteral("abcd"));
    EXPECT_EQ(
        SearchFriendsModel::filterValue(QStringLiteral("50%_off&+")), QStringLiteral("50%_off&+"));
}
