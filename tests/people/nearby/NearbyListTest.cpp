// The nearby list as a member uses it: 25 rows a page with "更多", rows that show
// tags, distance, gender and login time, failures that keep what was shown, and a
// row that opens a profile.

#include "core/model/QXUtilities.h"
#include "people/nearby/NearbyListCell.h"
#include "people/nearby/NearbyListModel.h"
#include "people/nearby/NearbyListViewController.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/people/nearby/NearbyTestSupport.h"
#include "tests/support/MovedPages.h"

namespace {

using namespace nearbytest;

class NearbyListTest : public NearbyScreenTest
{
protected:
    NearbyListViewController* openList(int type = 2)
    {
        Screen* screen
            = AppMap::map()->openUrl(QStringLiteral("qx://nearbyList/grid/%1").arg(type), false);
        auto* list = qobject_cast<NearbyListViewController*>(screen);
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        settle();
        EXPECT_TRUE(waitUntilIdle(list->model()));
        settle();
        return list;
    }

    static int rows(NearbyListViewController* list)
    {
        return list->tableView()->numberOfRowsInSection(0);
    }

    static NearbyListCell* cellAt(NearbyListViewController* list, int row)
    {
        TableView* table = list->tableView();
        table->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        return qobject_cast<NearbyListCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    static bool endsWithMore(NearbyListViewController* list)
    {
        const auto more = std::dynamic_pointer_cast<TableMoreButtonItem>(
            list->dataSource()->objectForRowAtIndexPath({ 0, rows(list) - 1 }));
        return more && more->text() == QStringLiteral("更多");
    }

    void loadMore(NearbyListViewController* list)
    {
        tapRow(list->tableView(), rows(list) - 1);
        EXPECT_TRUE(waitUntilIdle(list->model()));
        settle();
    }
};

TEST_F(NearbyListTest, AsksForTheListFieldsTwentyFiveAPage)
{
    NearbyListViewController* list = openList(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), QStringLiteral("女"));
    ASSERT_FALSE(server.requests().isEmpty());
    const FakeServerRequest& request = server.requests().first();
    EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_TRUE(request.queryValue(QStringLiteral("pageFilter")).startsWith(u"gender==0;map_"));
    EXPECT_EQ(request.queryValue(QStringLiteral("fields")),
        QStringLiteral("id,url,gender,loginTime,nickname,tags,distance,isPrimaryAuthenticate,"
                       "isAdvanceAuthenticate"));
}

TEST_F(NearbyListTest, TheMoreRowFollowsWhileTheServerHasMore)
{
    const struct
    {
        int count;
        int rows;
        bool more;
    } cases[] = { { 25, 25, false }, { 26, 26, true }, { 3, 3, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        serve(people(c.count));
        NearbyListViewController* list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(rows(list), c.rows);
        EXPECT_EQ(endsWithMore(list), c.more);
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

// Users without an id are no rows; counted out, they leave no "更多" after the last page.
TEST_F(NearbyListTest, UsersWithoutAnIdAreLeftOutAndLeaveNoMoreRowBehind)
{
    QList<NearbyPerson> world = people(30);
    world[3].id = 0;
    world[27].id = -4;
    serve(world);
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 25);
    EXPECT_TRUE(endsWithMore(list));
    loadMore(list);
    EXPECT_EQ(rows(list), 28);
    EXPECT_FALSE(endsWithMore(list));
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2" }));
}

// Pages capped at 20 while 25 are asked: "更多" stays until all 100 around are read.
TEST_F(NearbyListTest, PagesCappedBelowTheSizeAskedAreReadToTheCount)
{
    serve(people(100));
    ownPageSize = 20;
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 21);
    EXPECT_TRUE(endsWithMore(list));
    for (int i = 0; i < 10 && endsWithMore(list); ++i)
        loadMore(list);
    EXPECT_EQ(rows(list), 100);
    EXPECT_FALSE(endsWithMore(list));
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "3", "4", "5" }));
}

TEST_F(NearbyListTest, PagesThroughAndAFailedPageIsAskedForAgain)
{
    serve(people(60));
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 26);
    failing = { 2 };
    loadMore(list);
    EXPECT_EQ(rows(list), 26);
    EXPECT_TRUE(endsWithMore(list));
    loadMore(list);
    EXPECT_EQ(rows(list), 51);
    loadMore(list);
    EXPECT_EQ(rows(list), 60);
    EXPECT_FALSE(endsWithMore(list));
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "2", "3" }));

    // A failed refresh keeps all sixty.
    failing = { 1 };
    list->reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagesAsked().size() == 5; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(list->model()));
    settle();
    EXPECT_EQ(rows(list), 60);
    EXPECT_TRUE(list->errorBanner());
}

// Someone comes near while the member reads the list: the next page repeats a user, who
// shows once, and the list still ends after the server's last page.
TEST_F(NearbyListTest, SomeoneComingNearWhileReadingShowsNobodyTwice)
{
    QList<NearbyPerson> world = people(60);
    serve(world);
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    world.prepend({ 1999, 1, 0.1, QStringLiteral("散步") });
    serve(world);
    for (int i = 0; i < 10 && endsWithMore(list); ++i)
        loadMore(list);
    QList<qint64> ids;
    const auto* model = qobject_cast<NearbyListModel*>(list->model());
    ASSERT_TRUE(model);
    for (const NearByUserPtr& user : model->users())
        ids << user->user()->id();
    QList<qint64> expected;
    for (qint64 id = kFirstId; id < kFirstId + 60; ++id)
        expected << id;
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(rows(list), 60);
    EXPECT_FALSE(endsWithMore(list));
    // The newcomer stands above the pages read: the empty page 4 ends the list.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "3", "4" }));
}

// The server's order moves between two pages: page 2 holds the third user again, who
// moved further away, before users 26 to 30. After the load-more row those five follow
// user 25 at the end, each user shows once, the distances read nearest first, and with
// the count held the load-more row is gone.
TEST_F(NearbyListTest, APageAfterTheOrderMovedAddsItsNewUsersAtTheEndNearestFirst)
{
    const QList<NearbyPerson> world = people(movedpages::kCount);
    serve(world);
    pageIndexes = movedpages::indexesOnPage;
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), movedpages::kFirstPage + 1);
    ASSERT_TRUE(endsWithMore(list));
    loadMore(list);

    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2" }));
    EXPECT_EQ(rows(list), movedpages::kCount);
    EXPECT_FALSE(endsWithMore(list));
    QStringList shown;
    QStringList expected;
    for (int row = 0; row < rows(list); ++row) {
        NearbyListCell* cell = cellAt(list, row);
        ASSERT_TRUE(cell) << row;
        shown << cell->nameLabel()->text() + u' ' + cell->distanceLabel()->text();
    }
    for (const int i : movedpages::readInOrder()) {
        const NearbyPerson& person = world.at(i);
        expected << QStringLiteral("用户%1 ").arg(person.id)
                + QXUtilities::formaterDistanceString(person.distance);
    }
    EXPECT_EQ(shown, expected) << "every user once, the distances in order";
}

TEST_F(NearbyListTest, ARowShowsTagsGenderDistanceAndLoginTime)
{
    QList<NearbyPerson> world = people(3);
    world[1].tags.clear();
    world[2].gender = 2;
    serve(world);
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    NearbyListCell* first = cellAt(list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("用户2001"));
    EXPECT_EQ(BidiIsolation::withoutIsolates(first->tagsLabel()->text()),
        QStringLiteral("标签:跑步 咖啡"));
    EXPECT_EQ(first->distanceLabel()->text(), QStringLiteral("0.25km"));
    EXPECT_EQ(first->genderView()->imageName(), QStringLiteral("profile_gender_female.png"));
    EXPECT_EQ(first->loginTimeLabel()->geometry().right() + 1, 310);

    NearbyListCell* second = cellAt(list, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tagsLabel()->text(), QStringLiteral("标签:..."));
    EXPECT_EQ(second->genderView()->imageName(), QStringLiteral("profile_gender_male.png"));

    // A user without a gender shows no icon, not the one of the row before.
    NearbyListCell* third = cellAt(list, 2);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->genderView()->imageName().isEmpty());
}

TEST_F(NearbyListTest, TheLoginTimeIsColouredByActivity)
{
    EXPECT_EQ(NearbyListCell::colorForActiveStatus(0), QColor(126, 169, 123));
    EXPECT_EQ(NearbyListCell::colorForActiveStatus(1), QColor(209, 173, 117));
    EXPECT_EQ(NearbyListCell::colorForActiveStatus(2), QColor(201, 111, 126));
    EXPECT_EQ(NearbyListCell::colorForActiveStatus(7), QColor(204, 204, 204));
}

TEST_F(NearbyListTest, ATouchedRowOpensThatUsersProfile)
{
    NearbyListViewController* list = openList();
    ASSERT_TRUE(list);
    // The name side of the row, away from the avatar.
    TableView* table = list->tableView();
    const QRectF row = table->rectForRowAtIndexPath({ 0, 3 });
    touch::tap(table, QPointF(200, row.center().y()) - table->contentOffset());
    settle();
    ASSERT_EQ(profiles.size(), 1);
    ASSERT_TRUE(profiles.first());
    EXPECT_EQ(profiles.first()->userId, kFirstId + 3);
}

} // namespace
