/*
 * Tests the friend picker, which lists the signed-in member's friends from the user cache and
 * fetches only the uncached ids, and the list cell that draws each friend. The fixture answers the
 * users request from the ids asked for, or with a 500 when failFetch is set. It registers a chat
 * factory that records ids and returns null, and gives the navigator a window. showPicker pushes
 * the picker above a blank root and waits for its model to finish. rowNames reads the nicknames in
 * data-source order. Cell tests cover tag text, gender images, layout and reuse.
 */
#include "shell/friends/CachedFriendsViewController.h"

#include "core/cache/QXUserCacheManager.h"
#include "core/model/QXLocation.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "shell/friends/CachedFriendsDataSource.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/friends/CachedFriendsModel.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/shell/ShellStyleTestSupport.h"
#include "tests/support/BidiTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Gender defaults to 1, which the cell shows with the male image.
QXUserPtr makeUser(qint64 id, const QString& nickname, int gender = 1)
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setNickname(nickname);
    user->setGender(gender);
    return user;
}

// Answers every user asked for, or fails when `fail` is set.
FakeServerReply users(const FakeServerRequest& request, bool fail)
{
    // A 500 with an empty object stands for a failed fetch.
    if (fail)
        return FakeServerReply::json("{}", 500);
    QJsonArray list;
    // Echoes one user per comma-separated id in the ids query, nicknamed 取回 plus the id, so
    // fetched rows can be told apart from cached ones.
    for (const QString& id : request.queryValue(QStringLiteral("ids")).split(QLatin1Char(',')))
        list.append(QJsonObject { { "id", id.toLongLong() },
            { "nickname", QStringLiteral("取回%1").arg(id) }, { "gender", 0 } });
    return FakeServerReply::json(QJsonDocument(QJsonObject { { "user", list } }).toJson());
}

class CachedFriendsTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Set to 0 here and back to 1 in TearDown, so animated pushes and pops settle without
        // waiting.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        server.route("GET", QStringLiteral("users.cn.json"),
            [this](const FakeServerRequest& request) { return users(request, failFetch); });
        AppMap::map()->loadMap();
        // The factory records the requested id and returns null, so picking a friend can be
        // checked through chats without any chat screen being pushed.
        AppMap::map()->registerScreen(QStringLiteral("ChattingViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                chats << id;
                return nullptr; // the chat screen does not exist yet
            });
        window = std::make_unique<Window>();
        AppMap::map()->navigator()->setWindow(window.get());
    }

    void TearDown() override
    {
        // The window goes first, then friend ids are cleared and pending deferred deletions are
        // run, so no widget from this test survives into the style-sheet and server teardown.
        window.reset();
        AppAccount::account().setFriendsId({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    static void setFriends(const QList<qint64>& ids)
    {
        AppAccount::account().setFriendsId(QSet<qint64>(ids.cbegin(), ids.cend()));
    }

    // Shows the picker above a root screen and waits until its list is loaded.
    CachedFriendsViewController* showPicker()
    {
        // Each call builds a fresh stack with a blank root screen, and root is kept so tests can
        // see the picker pop back to it.
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        auto* picker = new CachedFriendsViewController();
        stack->push(std::unique_ptr<Screen>(picker), false);
        // Waits for loaded and not loading, because a load that has to fetch ends later than one
        // served from the cache. The extra event pass lets the table take up the rows.
        EXPECT_TRUE(QTest::qWaitFor(
            [picker] { return picker->model()->isLoaded() && !picker->model()->isLoading(); },
            5000));
        QCoreApplication::processEvents();
        return picker;
    }

    static QStringList rowNames(CachedFriendsViewController* picker)
    {
        QStringList names;
        auto* source = static_cast<CachedFriendsDataSource*>(picker->dataSource());
        // Each row item wraps a QXUser, and rows are read in the data source's order, which is
        // what the name comparisons check.
        for (const TableItemPtr& item : source->items())
            names << TableObjectItem<QXUser>::objectOf(item)->nickname();
        return names;
    }

    bool failFetch = false;
    QList<qint64> chats;
    std::unique_ptr<Window> window;
    Screen* root = nullptr;
    NavigationStack* stack = nullptr;
};

} // namespace

// With no friend ids the model finishes inside load() itself, before any event loop runs, and the
// picker sends no request.
TEST_F(CachedFriendsTest, WithoutFriendsTheLoadEndsAtOnceWithoutARequest)
{
    setFriends({});
    CachedFriendsModel model;
    EXPECT_TRUE(model.isEmpty());
    model.load(RequestModel::kCachePolicyDefault, false);
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.isLoading());

    CachedFriendsViewController* picker = showPicker();
    EXPECT_EQ(picker->title(), QStringLiteral("选择好友"));
    EXPECT_TRUE(rowNames(picker).isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

// Users 12 and 11 are cached, so the first load sends nothing. After 15 and 13 are added, one
// request asks for just those two, in any order, and the rows come out as ids 11, 12, 13, 15.
TEST_F(CachedFriendsTest, CachedFriendsShowWithoutARequestAndMissingOnesAreFetched)
{
    auto& cache = QXUserCacheManager::sharedUserCacheManager();
    QXUserPtr red = makeUser(12, QStringLiteral("小红"), 0);
    red->setTags(QStringLiteral("旅行,摄影"));
    auto city = std::make_shared<QXLocation>();
    city->setCity(QStringLiteral("上海"));
    red->setLocation(city);
    cache.setCacheByUser(red);
    cache.setCacheByUser(makeUser(11, QStringLiteral("小刚")));
    setFriends({ 12, 11 });
    CachedFriendsViewController* picker = showPicker();
    EXPECT_EQ(server.requestCount(), 0);
    // In id order, whatever order the set keeps.
    EXPECT_EQ(rowNames(picker), (QStringList { "小刚", "小红" }));

    setFriends({ 12, 11, 15, 13 });
    picker->model()->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(QTest::qWaitFor([picker] { return !picker->model()->isLoading(); }, 5000));
    ASSERT_EQ(server.requestCount(), 1);
    const QStringList asked
        = server.requests().at(0).queryValue(QStringLiteral("ids")).split(QLatin1Char(','));
    EXPECT_EQ(QSet<QString>(asked.cbegin(), asked.cend()), (QSet<QString> { "13", "15" }));
    EXPECT_EQ(server.requests().at(0).queryValue(QStringLiteral("session")), kToken);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowNames(picker), (QStringList { "小刚", "小红", "取回13", "取回15" }));
    keepPicture(window->grabImage(), QStringLiteral("friend-picker.png"));
}

// Friend 21 is cached and 22 is not. The fetch for 22 fails, yet the load still finishes and shows
// only 老王.
TEST_F(CachedFriendsTest, AFailedFetchEndsTheLoadWithTheFriendsAlreadyCached)
{
    failFetch = true;
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(
        makeUser(21, QStringLiteral("老王")));
    setFriends({ 21, 22 });
    CachedFriendsViewController* picker = showPicker();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(rowNames(picker), QStringList { QStringLiteral("老王") });
}

// Friend 31 is uncached, so load() starts a fetch. cancel() stops loading at once, and when the
// cache's fetch later completes, the loaded time and loading state stay as they were.
TEST_F(CachedFriendsTest, ACancelledLoadIsNotFinishedByTheLateAnswer)
{
    setFriends({ 31 });
    CachedFriendsModel model;
    model.load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(model.isLoading());
    model.cancel();
    EXPECT_FALSE(model.isLoading());
    // The loaded time is the witness: a late completion that finished the load would move it.
    const QDateTime before = model.loadedTime();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QXUserCacheManager::sharedUserCacheManager().fetchesInFlight() == 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.loadedTime(), before);
    EXPECT_FALSE(model.isLoading());
}

// A plain TableItem leaves the picker and chats alone. The user row pops back to the root and
// makes the registered chat factory record id 41.
TEST_F(CachedFriendsTest, PickingAFriendClosesThePickerAndOpensTheChat)
{
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(
        makeUser(41, QStringLiteral("阿明")));
    setFriends({ 41 });
    CachedFriendsViewController* picker = showPicker();
    auto* source = static_cast<CachedFriendsDataSource*>(picker->dataSource());
    ASSERT_EQ(source->items().size(), 1);

    // Anything but a user does nothing.
    picker->didSelectObject(std::make_shared<TableItem>(), IndexPath { 0, 0 });
    EXPECT_EQ(stack->topScreen(), picker);
    EXPECT_TRUE(chats.isEmpty());

    picker->didSelectObject(source->items().at(0), IndexPath { 0, 0 });
    EXPECT_EQ(stack->topScreen(), root);
    EXPECT_EQ(chats, QList<qint64> { 41 });
}

// tagsText turns comma-separated tags into space-separated ones after the 标签: prefix and shows
// 标签:... when there are none. Bidi isolates are stripped before comparing.
TEST(CachedFriendsListCellTest, TagsAndGenderImages)
{
    const struct
    {
        const char* tags;
        const char* shown;
    } tags[] = {
        { "", "标签:..." },
        { "旅行", "标签:旅行" },
        { "旅行,摄影", "标签:旅行 摄影" },
        { "a,b,c", "标签:a b c" },
    };
    for (const auto& each : tags)
        EXPECT_EQ(BidiIsolation::withoutIsolates(
                      CachedFriendsListCell::tagsText(QString::fromUtf8(each.tags))),
            QString::fromUtf8(each.shown));
    // A tag with bidi controls reorders nothing but itself: neither the words before it
    // nor the tags after it, which an override left open in it would run on over.
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        for (const QString& tags : { QStringLiteral("%1"), QStringLiteral("%1,旅行,摄影"),
                 QStringLiteral("旅行,%1,摄影 abc") }) {
            SCOPED_TRACE(tags.toStdString());
            // Each hostile name must draw exactly as its readsAs text, whether it is the only tag,
            // the first or in the middle.
            EXPECT_TRUE(
                BidiTestSupport::drawnLabel(CachedFriendsListCell::tagsText(tags.arg(name.text)))
                == BidiTestSupport::drawnLabel(
                    CachedFriendsListCell::tagsText(tags.arg(name.readsAs))));
        }
    }

    // Genders 1 and 0 have images; any other value, here 2, gets none.
    EXPECT_EQ(CachedFriendsListCell::genderImage(1), QStringLiteral("profile_gender_male.png"));
    EXPECT_EQ(CachedFriendsListCell::genderImage(0), QStringLiteral("profile_gender_female.png"));
    EXPECT_EQ(CachedFriendsListCell::genderImage(2), QString());
}

// The cell is sized 320 by 70, matching the 70-point row height reported for a user.
TEST(CachedFriendsListCellTest, ARowShowsTheUserAndARecycledRowKeepsNothingOfTheLastOne)
{
    CachedFriendsListCell cell;
    cell.resize(320, 70);
    QXUserPtr first = makeUser(7, QStringLiteral("小李"), 0);
    first->setTags(QStringLiteral("跑步,读书"));
    auto location = std::make_shared<QXLocation>();
    location->setCity(QStringLiteral("北京"));
    first->setLocation(location);
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(first));
    EXPECT_EQ(CachedFriendsListCell::rowHeightForObject(
                  nullptr, TableObjectItem<QXUser>::itemWithObject(first)),
        70);
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("小李"));
    EXPECT_EQ(
        BidiIsolation::withoutIsolates(cell.tagsLabel()->text()), QStringLiteral("标签:跑步 读书"));
    EXPECT_EQ(cell.cityLabel()->text(), QStringLiteral("北京"));
    EXPECT_EQ(cell.genderView()->imageName(), QStringLiteral("profile_gender_female.png"));
    // The name on the avatar's middle, tags above, gender and city 5 pt below it.
    const QRect name = cell.nameLabel()->geometry();
    // The name is 170 by 15 at (84, 27), so name.bottom() is 41. The tags start at y 11, the 10 by
    // 10 gender icon and the city start at y 47, and the city starts at x 98, 2 points right of
    // the icon.
    EXPECT_EQ(name, QRect(84, 27, 170, 15));
    EXPECT_EQ(cell.tagsLabel()->geometry().top(), name.top() - 16);
    EXPECT_EQ(cell.genderView()->geometry(), QRect(86, name.bottom() + 1 + 5, 10, 10));
    EXPECT_EQ(cell.cityLabel()->geometry().left(), 86 + 10 + 2);
    EXPECT_EQ(cell.cityLabel()->geometry().top(), name.bottom() + 1 + 5);

    // The reused row gets a user with gender 2, no tags and no location. That gives no gender
    // image, the placeholder tags text and an empty city, so nothing of 小李 remains.
    cell.prepareForReuse();
    cell.setObject(TableObjectItem<QXUser>::itemWithObject(makeUser(8, QStringLiteral("无名"), 2)));
    EXPECT_EQ(cell.genderView()->imageName(), QString());
    EXPECT_EQ(cell.tagsLabel()->text(), QStringLiteral("标签:..."));
    EXPECT_EQ(cell.cityLabel()->text(), QString());

    // Another kind of row changes nothing.
    cell.setObject(std::make_shared<TableItem>());
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("无名"));
}
