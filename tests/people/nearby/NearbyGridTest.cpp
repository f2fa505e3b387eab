// The nearby grid as a member uses it: tiles four a row, paging with the last row,
// pull-to-refresh, failures that keep what was shown, and a tile that opens a profile.

#include "people/nearby/NearByUserSource.h"
#include "people/nearby/QXThumbView.h"
#include "people/nearby/QXThumbsDataSource.h"
#include "people/nearby/QXThumbsTableViewCell.h"
#include "people/nearby/QXThumbsViewController.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/people/nearby/NearbyTestSupport.h"

#include <QUrlQuery>

namespace {

using namespace nearbytest;

// Helpers that open a grid and read its rows and tiles. Each helper that loads waits for the photo
// source to stop loading and settles events, so the checks see the finished table.
class NearbyGridTest : public NearbyScreenTest
{
protected:
    // Opens the grid of `type` as the only screen and waits for its first page.
    QXThumbsViewController* openGrid(int type = 2)
    {
        Screen* screen
            = AppMap::map()->openUrl(QStringLiteral("qx://nearby/grid/%1").arg(type), false);
        auto* grid = qobject_cast<QXThumbsViewController*>(screen);
        EXPECT_TRUE(grid);
        if (!grid)
            return nullptr;
        // Settle once so the queued work from opening runs. Then wait until the photo source is
        // idle, then settle again so the rows built from the answer are laid out.
        settle();
        EXPECT_TRUE(waitUntilIdle(grid->photoSource()));
        settle();
        return grid;
    }

    static int rows(QXThumbsViewController* grid)
    {
        // Counts section 0 only. This includes the load-more row when it is shown, so 24 users
        // read as 6 tile rows plus 1.
        return grid->tableView()->numberOfRowsInSection(0);
    }

    static QXThumbsTableViewCell* rowCell(QXThumbsViewController* grid, int row)
    {
        TableView* table = grid->tableView();
        // Scroll the row into view before asking for its cell, so that rows far down, such as row
        // 7, can be read.
        table->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        settle();
        // qobject_cast gives null for any other cell type, such as the load-more row.
        return qobject_cast<QXThumbsTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    // The tiles of a row as "distance|shown", hidden ones as "-".
    static QStringList tiles(QXThumbsViewController* grid, int row)
    {
        QStringList list;
        QXThumbsTableViewCell* cell = rowCell(grid, row);
        // A missing cell gives a one-entry list that no expected tile list equals, so the
        // comparison fails with a readable value.
        if (!cell)
            return { QStringLiteral("no cell") };
        for (QXThumbView* tile : cell->thumbViews())
            list << (tile->isVisibleTo(cell) ? tile->labelView()->text() : QStringLiteral("-"));
        return list;
    }

    bool isMoreRow(QXThumbsViewController* grid, int row)
    {
        const auto more = std::dynamic_pointer_cast<TableMoreButtonItem>(
            grid->dataSource()->objectForRowAtIndexPath({ 0, row }));
        // The text check tells the grid's load-more row apart from any other TableMoreButtonItem.
        return more && more->text() == QStringLiteral("加载更多周边用户...");
    }

    void loadMore(QXThumbsViewController* grid)
    {
        // The last row is the load-more row whenever one is shown.
        tapRow(grid->tableView(), rows(grid) - 1);
        EXPECT_TRUE(waitUntilIdle(grid->photoSource()));
        settle();
    }
};

TEST_F(NearbyGridTest, AsksForTheUsersAroundThePositionByType)
{
    // Each case pairs a type with the title and gender filter it should produce. Type 5 is
    // expected to behave like type 2, with title 全部 and no gender prefix.
    const struct
    {
        int type;
        const char* title;
        const char* prefix;
    } cases[] = {
        { 2, "全部", "" },
        { 0, "女", "gender==0;" },
        { 1, "男", "gender==1;" },
        { 5, "全部", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Clear the log so first() is the first request of this case's grid.
        server.clearRequests();
        QXThumbsViewController* grid = openGrid(c.type);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->title(), QString::fromUtf8(c.title));
        ASSERT_FALSE(server.requests().isEmpty());
        const FakeServerRequest& request = server.requests().first();
        EXPECT_EQ(request.method, QByteArray("GET"));
        // 24 a page fills six rows of four tiles.
        EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("24"));
        EXPECT_EQ(request.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
        // The coordinates are those set by SetUp through here(39.9139, 116.4109), printed to six
        // decimals.
        EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")),
            QString::fromUtf8(c.prefix)
                + QStringLiteral("map_latitude==39.913900;map_longitude==116.410900;"
                                 "real_latitude==39.913900;real_longitude==116.410900;"
                                 "distance==100"));
        EXPECT_EQ(request.queryValue(QStringLiteral("pageOrder")), QStringLiteral("distance==asc"));
        EXPECT_EQ(request.queryValue(QStringLiteral("fields")),
            QStringLiteral("id,url,gender,loginTime,nickname,distance"));
        // The token needs escaping and arrives whole.
        EXPECT_EQ(request.queryValue(QStringLiteral("session")), kToken);
        // Close the grid so the next case opens a fresh one.
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(NearbyGridTest, PagesThroughWithTheLastRowAndARefreshStartsOver)
{
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    // 24 of 30: six rows of four and the load-more row.
    EXPECT_EQ(rows(grid), 7);
    EXPECT_TRUE(isMoreRow(grid, 6));
    EXPECT_EQ(tiles(grid, 0), (QStringList { "0.25km", "0.50km", "0.75km", "1.00km" }));

    loadMore(grid);
    // pagesAsked lists every users.cn.json request in order, failed ones included.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2" }));
    ASSERT_EQ(grid->photoSource()->users().size(), 30);
    // 30 users: eight rows, the last with two tiles, and no more row.
    EXPECT_EQ(rows(grid), 8);
    EXPECT_FALSE(isMoreRow(grid, 7));
    // Users 29 and 30 are at 0.25 × 29 = 7.25 km and 7.50 km.
    EXPECT_EQ(tiles(grid, 7), (QStringList { "7.25km", "7.50km", "-", "-" }));

    grid->reload();
    // reload answers asynchronously, so first wait for the third request and only then for idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagesAsked().size() == 3; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(grid->photoSource()));
    settle();
    EXPECT_EQ(pagesAsked().last(), QStringLiteral("1"));
    // The refresh starts over at page 1, so its 24 users replace the 30 held.
    EXPECT_EQ(grid->photoSource()->users().size(), 24);
    EXPECT_EQ(rows(grid), 7);
}

// A server that serves three a page: page 1 holds 3 of the 5 around, and the more row
// stays until all five are held.
TEST_F(NearbyGridTest, AShortPageKeepsTheMoreRowUntilTheCountIsHeld)
{
    serve(people(5));
    // The server answers three a page even though 24 are asked.
    ownPageSize = 3;
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->photoSource()->users().size(), 3);
    // Three users make one tile row, plus the load-more row.
    EXPECT_EQ(rows(grid), 2);
    EXPECT_TRUE(isMoreRow(grid, 1));

    loadMore(grid);
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2" }));
    EXPECT_EQ(grid->photoSource()->users().size(), 5);
    // Five users make two tile rows. With all five held, the @count of 5 is reached and the more
    // row is gone.
    EXPECT_EQ(rows(grid), 2);
    EXPECT_FALSE(isMoreRow(grid, 1));
    // Row 0 holds users 1 to 4. Row 1 holds only user 5, at 5 × 0.25 = 1.25 km.
    EXPECT_EQ(tiles(grid, 1), (QStringList { "1.25km", "-", "-", "-" }));
}

TEST_F(NearbyGridTest, AFailedPageIsAskedForAgainAndNothingShownGoesAway)
{
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    // With failOnce set, page 2 fails only on its first request and succeeds when asked again.
    failing = { 2 };
    loadMore(grid);
    // Nothing skipped: the rows stay and the more row still offers page 2.
    EXPECT_EQ(grid->photoSource()->users().size(), 24);
    EXPECT_EQ(rows(grid), 7);
    EXPECT_TRUE(isMoreRow(grid, 6));

    loadMore(grid);
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "2" }));
    EXPECT_EQ(grid->photoSource()->users().size(), 30);

    // A refresh that fails leaves the whole grid and says so in a strip.
    failing = { 1 };
    grid->reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagesAsked().size() == 4; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(grid->photoSource()));
    settle();
    EXPECT_EQ(grid->photoSource()->users().size(), 30);
    EXPECT_EQ(rows(grid), 8);
    // The banner is expected rather than the full error view, because rows are still shown.
    EXPECT_TRUE(grid->errorBanner());
    EXPECT_FALSE(grid->errorView());
}

TEST_F(NearbyGridTest, ATouchedTileOpensThatUsersProfile)
{
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    QXThumbsTableViewCell* second = rowCell(grid, 1);
    ASSERT_TRUE(second);
    // Row 1, tile 2 is index 1 × 4 + 2 = 6 in the list of users.
    tapWidget(second->thumbViews().at(2));
    ASSERT_EQ(profiles.size(), 1);
    ASSERT_TRUE(profiles.first());
    // Third tile of the second row: the user at index 6.
    EXPECT_EQ(profiles.first()->userId, kFirstId + 6);
}

TEST_F(NearbyGridTest, TilesShowTheUserOrTheGendersFaceAndHideWhenEmpty)
{
    QList<NearbyPerson> world = people(25);
    world[0].avatar = false; // a woman
    world[1].avatar = false; // a man
    world[2].avatar = false;
    // Gender 2 is what NearbyPerson uses for a gender that is not given.
    world[2].gender = 2;
    serve(world);
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    // Page 1 holds 24 users, so one loadMore brings in the 25th.
    loadMore(grid);
    // 25 of 25: seven rows, no more row, the last showing one tile.
    EXPECT_EQ(rows(grid), 7);
    EXPECT_FALSE(isMoreRow(grid, 6));
    // The 25th user is at 25 × 0.25 = 6.25 km.
    EXPECT_EQ(tiles(grid, 6), (QStringList { "6.25km", "-", "-", "-" }));

    QXThumbsTableViewCell* first = rowCell(grid, 0);
    ASSERT_TRUE(first);
    const QList<QXThumbView*>& thumbs = first->thumbViews();
    // Users without a url get a bundled face picked by gender. Gender 2 is expected to get the
    // female face and an empty icon.
    EXPECT_EQ(thumbs.at(0)->imageUrl(), QStringLiteral("bundle://common-avatar-female@2x.png"));
    EXPECT_EQ(thumbs.at(0)->gender(), 0);
    EXPECT_EQ(thumbs.at(1)->imageUrl(), QStringLiteral("bundle://common-avatar-male@2x.png"));
    EXPECT_EQ(thumbs.at(1)->gender(), 1);
    EXPECT_EQ(thumbs.at(2)->imageUrl(), QStringLiteral("bundle://common-avatar-female@2x.png"));
    EXPECT_EQ(thumbs.at(2)->gender(), 2);
    EXPECT_TRUE(thumbs.at(2)->iconView()->imageName().isEmpty());
    // Index 3 has id 2004 and keeps the url that pageBody built from its id.
    EXPECT_TRUE(thumbs.at(3)->imageUrl().endsWith(QStringLiteral("avatar-2004.jpg")))
        << thumbs.at(3)->imageUrl().toStdString();
}

TEST_F(NearbyGridTest, ALoneUserObjectIsAGridOfOne)
{
    // This route replaces the one from SetUp. It answers a single user object instead of an array,
    // and gives no distance.
    server.route("GET", QStringLiteral("users.cn.json"), [](const FakeServerRequest&) {
        return FakeServerReply::json(
            R"({"@count": 1, "user": {"id": 7, "nickname": "一个", "gender": 1}})");
    });
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(rows(grid), 1);
    // No distance given reads as the nearest there is.
    EXPECT_EQ(tiles(grid, 0), (QStringList { "0.01km", "-", "-", "-" }));
    ASSERT_EQ(grid->photoSource()->users().size(), 1);
    EXPECT_EQ(grid->photoSource()->users().first()->index(), 0);
}

TEST_F(NearbyGridTest, AnEmptyFirstPageOffersToLookAgain)
{
    // An empty world answers @count 0 with no users.
    serve({});
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(rows(grid), 0);
    ASSERT_TRUE(grid->emptyView());
    EXPECT_EQ(grid->viewState(), TableScreen::ViewState::Empty);
}

TEST_F(NearbyGridTest, WithoutAPositionNothingIsAskedAndTheGridSaysWhy)
{
    // Clear the latest location before the grid opens.
    QXLocationManager::sharedLocationManager().setLatestLocation(nullptr);
    QXThumbsViewController* grid = openGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(pagesAsked().isEmpty());
    ASSERT_TRUE(grid->errorView());
    EXPECT_EQ(grid->viewState(), TableScreen::ViewState::Error);
}

TEST(NearbyGridColumns, FourFitAPhoneScreen)
{
    // The three widths expect one column per 80 points, and a width of 79 still expects one column
    // rather than none.
    EXPECT_EQ(QXThumbsDataSource::columnCountForWidth(320), 4);
    EXPECT_EQ(QXThumbsDataSource::columnCountForWidth(480), 6);
    EXPECT_EQ(QXThumbsDataSource::columnCountForWidth(79), 1);
}

} // namespace
