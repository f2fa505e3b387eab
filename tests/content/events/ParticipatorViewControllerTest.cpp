/*
 * Checks the list of people who signed up for an event: paging, row contents, taps that open
 * profiles, refreshes, and the URL route that opens the list. The fixture serves the followers
 * path for two event ids from a ServedList, or serves a zero count while withoutUsers is set.
 * cellAt reads back a cell from the first section.
 */
#include "content/events/ParticipatorViewController.h"

#include "content/events/InstallEvents.h"
#include "content/events/ParticipatorListCell.h"
#include "content/events/ParticipatorListModel.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/people/friends/FriendsTestSupport.h"

using namespace friendstest;

namespace {

constexpr qint64 kEvent = 42;
// Past 32 bits: the route and the request must carry it whole.
constexpr qint64 kParticipatorViewControllerBigEvent = (qint64(1) << 32) + 42;

class ParticipatorTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        // Both ids get a route: the small one serves most tests and the big one serves the route
        // test.
        for (const qint64 event : { kEvent, kParticipatorViewControllerBigEvent }) {
            server.route("GET", QStringLiteral("events/%1/followers.cn.json").arg(event),
                [this](const FakeServerRequest& request) {
                    // withoutUsers is read per request, so a reload after setting it gets the
                    // empty answer.
                    if (withoutUsers)
                        return FakeServerReply::json(R"({"@count":0})");
                    return joined.page(request);
                });
        }
    }

    ParticipatorListCell* cellAt(ParticipatorViewController* screen, int row)
    {
        return qobject_cast<ParticipatorListCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }

    ServedList joined;
    bool withoutUsers = false;
};

TEST_F(ParticipatorTest, PagesThroughEveryoneWhoSignedUp)
{
    joined.fill(3001, 30, QStringLiteral("报名者"));
    auto* screen = show(new ParticipatorViewController(kEvent));
    EXPECT_EQ(screen->title(), QStringLiteral("报名者"));
    QStringList shown = rows(screen);
    // 30 people at 25 per page: the first page shows 25 people followed by a row to load more.
    EXPECT_EQ(userRows(screen), 25);
    EXPECT_EQ(shown.first(), QStringLiteral("报名者1")) << "no title over the people";
    EXPECT_EQ(shown.last(), QStringLiteral("<row>")) << "更多";

    const FakeServerRequest first = requestsTo(QStringLiteral("events/")).first();
    EXPECT_EQ(first.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(first.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(first.queryValue(QStringLiteral("fields")),
        QStringLiteral(
            "id,url,nickname,tags,location,gender,isPrimaryAuthenticate,isAdvanceAuthenticate"));
    EXPECT_EQ(first.queryValue(QStringLiteral("session")), kToken);

    // Scrolls to the first row of the second section, past the people, where the load-more row is.
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 1, 0 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(screen);
    // 25 + 5 = 30 after the second page.
    EXPECT_EQ(userRows(screen), 30);
    EXPECT_EQ(rows(screen).last(), QStringLiteral("报名者30")) << "no 更多 once all are read";
    EXPECT_EQ(joined.pagesAsked, (QList<int> { 1, 2 }));
}

TEST_F(ParticipatorTest, ATapOpensTheProfile)
{
    joined.fill(3001, 3, QStringLiteral("报名者"));
    show(new ParticipatorViewController(kEvent));
    ASSERT_TRUE(driver->tap(QStringLiteral("报名者2")).ok);
    // 报名者2 is the second user counting from 3001, so the profile opened is 3002's.
    EXPECT_EQ(profilesOpened, (QList<qint64> { 3002 }));
}

TEST_F(ParticipatorTest, RowsShowTagsGenderAndCityAndForgetTheLastRowsGender)
{
    // The middle user has gender 2, an empty tags string and no location. It expects no gender
    // icon and no city, and its tags fall back to 标签:....
    joined.users = {
        userJson(3001, QStringLiteral("男生"), 1),
        QJsonObject { { "id", 3002 }, { "nickname", QStringLiteral("无名") }, { "gender", 2 },
            { "tags", QString() } },
        userJson(3003, QStringLiteral("女生"), 0),
    };
    auto* screen = show(new ParticipatorViewController(kEvent));
    const struct
    {
        int row;
        const char* name;
        const char* tags;
        const char* gender;
        const char* city;
    } cases[] {
        { 0, "男生", "标签:旅行 摄影", "profile_gender_male.png", "北京市" },
        { 1, "无名", "标签:...", "", "" },
        { 2, "女生", "标签:旅行 摄影", "profile_gender_female.png", "北京市" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticipatorListCell* cell = cellAt(screen, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->nameLabel()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(
            BidiIsolation::withoutIsolates(cell->tagsLabel()->text()), QString::fromUtf8(c.tags));
        EXPECT_EQ(cell->genderView()->imageName(), QString::fromUtf8(c.gender));
        EXPECT_EQ(cell->cityLabel()->text(), QString::fromUtf8(c.city));
        EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath { 0, c.row }).height(), 70);
    }
    // One cell filled with a man and then with someone of no given gender shows no icon.
    ParticipatorListCell reused;
    reused.setObject(TableObjectItem<QXUser>::itemWithObject(
        QXUser::fromJson(userJson(1, QStringLiteral("甲"), 1))));
    reused.setObject(TableObjectItem<QXUser>::itemWithObject(
        QXUser::fromJson(userJson(2, QStringLiteral("乙"), 5))));
    // Filling the cell with gender 5 after gender 1 must clear the icon set by the first fill.
    EXPECT_EQ(reused.genderView()->imageName(), QString());
}

TEST_F(ParticipatorTest, ARefreshedFirstPageReplacesTheListEvenWhenNobodyIsLeft)
{
    joined.fill(3001, 3, QStringLiteral("报名者"));
    auto* screen = show(new ParticipatorViewController(kEvent));
    EXPECT_EQ(userRows(screen), 3);
    withoutUsers = true;
    screen->reload();
    // The reloaded first page has a zero count and still replaces the three rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return userRows(screen) == 0; }, 5000));
    EXPECT_TRUE(rows(screen).isEmpty()) << "no rows at all, no empty-list row";
}

TEST_F(ParticipatorTest, AnEventWithoutParticipantsShowsAnEmptyTable)
{
    // Nothing is filled, so the served list is empty.
    auto* screen = show(new ParticipatorViewController(kEvent));
    EXPECT_TRUE(rows(screen).isEmpty());
}

TEST_F(ParticipatorTest, TheRouteOpensTheListOfABigEventId)
{
    installEvents();
    joined.fill(3001, 2, QStringLiteral("报名者"));
    window->makeKeyAndVisible();
    // Opened through the applyUser URL without animation. The id reaches the screen only through
    // the URL text.
    Screen* opened = AppMap::map()->openUrl(
        QStringLiteral("qx://applyUser/%1").arg(kParticipatorViewControllerBigEvent), false);
    auto* screen = qobject_cast<ParticipatorViewController*>(opened);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->activityId(), kParticipatorViewControllerBigEvent);
    waitIdle(screen);
    EXPECT_EQ(userRows(screen), 2);
    EXPECT_EQ(requestsTo(QStringLiteral("events/")).first().apiPath,
        QStringLiteral("events/%1/followers.cn.json").arg(kParticipatorViewControllerBigEvent));
}

} // namespace
