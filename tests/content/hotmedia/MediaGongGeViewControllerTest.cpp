/*
 * Tests for MediaGongGeViewController, a grid of hot photos three to a row, paged from
 * media/photos.cn.json. The fixture sends each request to served, a ServedMedia whose settings the
 * tests change before showing the grid. It also registers the MediaListViewController route so
 * that opening it only records "list <type>" in opened. Tests read the loaded photos from
 * photoSource and the rows, the more row included, from gridDataSource. The page numbers the
 * server was asked for come from served.pagesAsked.
 */
#include "content/hotmedia/MediaGongGeViewController.h"

#include "content/hotmedia/MediaGongDelegate.h"
#include "content/hotmedia/MediaGongGeDataSource.h"
#include "content/hotmedia/MediaGongGeModel.h"
#include "core/model/QXUtilities.h"
#include "shell/photowall/WelcomeFooterView.h"
#include "shell/photowall/WelcomePhotoView.h"
#include "shell/photowall/WelcomePhotosCell.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/content/hotmedia/HotMediaTestSupport.h"

namespace {

using contenttest::ContentScreenFixture;
using contenttest::ServedMedia;

class MediaGridTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        AppMap::map()->registerScreen(QStringLiteral("MediaListViewController"),
            QStringLiteral("initWithType:"), [this](qint64 type) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("list %1").arg(type);
                return nullptr;
            });
        server.route("GET", QStringLiteral("media/photos.cn.json"),
            [this](const FakeServerRequest& request) {
                // While held is true every request fails with 500 before served sees it, so such
                // requests are not in pagesAsked.
                if (held)
                    return FakeServerReply::json("{}", 500);
                return served.page(request);
            });
    }

    int rowCount(MediaGongGeViewController* grid)
    {
        return grid->gridDataSource()->numberOfRowsInSection(0);
    }

    // Two offsets: first two row heights above the end, but not below 0, and then the end itself.
    // The table sees a move down onto the end rather than a single jump.
    void scrollToEnd(MediaGongGeViewController* grid)
    {
        // From a little above, as a finger moving down to the end.
        TableView* table = grid->tableView();
        const qreal end = table->contentSize().height() - table->height();
        table->setContentOffset(
            QPointF(0, qMax<qreal>(0, end - 2 * MediaGongDelegate::kRowHeight)));
        table->setContentOffset(QPointF(0, end));
        QCoreApplication::processEvents();
    }

    ServedMedia served;
    bool held = false;
};

TEST_F(MediaGridTest, TheGridClaimsAScreenOfFramesUntilTheFirstPage)
{
    // Neither model has loaded a page. model gives the frame read below, and the data source is
    // built over a new model of its own.
    MediaGongGeModel model;
    MediaGongGeDataSource source(new MediaGongGeModel());
    // Nine placeholder rows before the first page, and no more row since nothing is known to be
    // left.
    EXPECT_EQ(source.numberOfRowsInSection(0), 9);
    EXPECT_FALSE(source.hasMoreToLoad());
    const WelcomePhotoPtr frame = model.photoAtIndex(3);
    EXPECT_EQ(frame->media(), nullptr);
    EXPECT_EQ(frame->index(), 3);
    EXPECT_TRUE(frame->urlForVersion().isEmpty());
}

TEST_F(MediaGridTest, SevenPhotosOfFortyGiveThreeRowsAndARowMore)
{
    served.total = 40;
    // The first page brings only seven.
    server.route("GET", QStringLiteral("media/photos.cn.json"), [this](const FakeServerRequest&) {
        QJsonArray items;
        for (int i = 0; i < 7; ++i)
            items.append(contenttest::mediumJson(100 + i, 1, QStringLiteral("照片%1").arg(i)));
        return FakeServerReply::json(
            QJsonDocument(QJsonObject { { "@count", 40 }, { "medium", items } }).toJson());
    });
    auto* grid = show(new MediaGongGeViewController());
    EXPECT_EQ(grid->title(), QStringLiteral("咕来看"));
    // Seven photos fill ceil(7 / 3) = 3 rows, and a fourth, more row follows because 7 is short of
    // the count of 40.
    EXPECT_EQ(rowCount(grid), 4);
    const FakeServerRequest asked = requestsTo(QStringLiteral("media/photos.cn.json")).first();
    EXPECT_EQ(asked.queryValue("pageOrder"), QStringLiteral("hot==desc"));
    EXPECT_EQ(asked.queryValue("pageSize"), QStringLiteral("25"));
    EXPECT_EQ(asked.queryValue("session"), kToken);
    auto* cell = qobject_cast<WelcomePhotosCell*>(
        grid->tableView()->cellForRowAtIndexPath(IndexPath { .section = 0, .row = 2 }));
    ASSERT_NE(cell, nullptr);
    // The third row: the seventh photo, then two empty frames.
    ASSERT_NE(cell->photoAt(0)->media(), nullptr);
    EXPECT_EQ(cell->photoAt(0)->media()->id(), 106);
    EXPECT_EQ(cell->photoAt(0)->urlForVersion(),
        QXUtilities::imagePath(QStringLiteral("/media/photo-106.jpg"), QXImageQuality(4)));
    EXPECT_EQ(cell->photoAt(1)->media(), nullptr);
}

TEST_F(MediaGridTest, ScrollingToTheEndBringsTheNextPageOnce)
{
    // Pages of 25 from 60. Page 1 gives 25 photos in 9 rows plus the more row, 10 in all; page 2
    // brings 50; page 3 brings the last 10.
    served.total = 60;
    auto* grid = show(new MediaGongGeViewController());
    EXPECT_EQ(rowCount(grid), 10); // 25 photos and a row more
    scrollToEnd(grid);
    // This scroll comes while page 2 is loading and must not ask for page 2 again.
    scrollToEnd(grid); // a second pull while the page loads asks for nothing more
    waitIdle(grid);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2 }));
    EXPECT_EQ(grid->photoSource()->items().size(), 50);
    scrollToEnd(grid);
    waitIdle(grid);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3 }));
    // 60 photos make 20 full rows with no more row, since the count is reached; the last scroll
    // below asks for nothing.
    EXPECT_EQ(rowCount(grid), 20);
    EXPECT_FALSE(grid->gridDataSource()->hasMoreToLoad());
    scrollToEnd(grid);
    waitIdle(grid);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3 }));
}

// Short pages may leave nothing to scroll: the grid reads on by itself until its rows fill
// the screen. A page that adds nothing ends it, and a failed one is not asked again and
// again; the grid then waits for a finger.
TEST_F(MediaGridTest, AGridThatDoesNotFillTheScreenReadsOnUntilItDoes)
{
    // Each case sets the server's own page size to 6, so the first page fills only two rows, too
    // few for the screen.
    const struct
    {
        const char* name;
        bool firstPageAlways;
        QSet<int> failingPages;
        QList<int> pages;
        int photos;
        bool more;
    } cases[] {
        { "pages of 6 of 60", false, {}, { 1, 2 }, 12, true },
        { "a server that serves its first page again", true, {}, { 1, 2 }, 6, false },
        { "page 2 fails", false, { 2 }, { 1, 2 }, 6, true },
    };
    // With pages of 6, page 2 brings the count to 12 and the rows fill the screen, so page 3 is
    // not asked. A server that serves page 1 again adds no new photo, which ends the paging with
    // no more row. A failed page 2 leaves six photos and a more row, and it is not asked again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // served is reset for each case, so pagesAsked starts empty for each new grid.
        served = {};
        served.total = 60;
        served.ownPageSize = 6;
        served.firstPageAlways = c.firstPageAlways;
        served.failingPages = c.failingPages;
        auto* grid = show(new MediaGongGeViewController());
        waitIdle(grid);
        QCoreApplication::processEvents();
        EXPECT_EQ(served.pagesAsked, c.pages);
        EXPECT_EQ(grid->photoSource()->items().size(), c.photos);
        EXPECT_EQ(grid->gridDataSource()->hasMoreToLoad(), c.more);
        EXPECT_EQ(grid->tableView()->contentOffset().y(), 0) << "no finger moved it";
        const qreal content = grid->tableView()->contentSize().height();
        // The screen-filling check is made only for the case that reaches 12 photos.
        if (c.photos == 12) {
            EXPECT_GT(content, grid->tableView()->height()) << "the rows fill the screen";
        }
        // Two empty frames at most: no row of them stays without more to come.
        EXPECT_EQ(rowCount(grid), (c.photos + 2) / 3 + (c.more ? 1 : 0));
    }
}

TEST_F(MediaGridTest, AFailedPageKeepsTheGridAndIsAskedForAgain)
{
    served.total = 60;
    // Page 2 starts at index 23 instead of 25, so ids 123 and 124 come again.
    served.repeatAcrossPages = true;
    auto* grid = show(new MediaGongGeViewController());
    // Set after the first page has loaded, so only the next page fails.
    served.failingPages = { 2 };
    scrollToEnd(grid);
    waitIdle(grid);
    // The failed page leaves the 25 photos and 10 rows as they were.
    EXPECT_EQ(grid->photoSource()->items().size(), 25);
    EXPECT_EQ(rowCount(grid), 10);
    served.failingPages.clear();
    scrollToEnd(grid);
    waitIdle(grid);
    // Page 2 is asked for again on the next scroll rather than skipped for page 3.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2 }));
    // The two repeated photos are not held twice; every index is its place.
    const QList<MediaGongGePhotoPtr>& photos = grid->photoSource()->items();
    // Page 2 brings indices 23 to 49, 27 photos of which two repeat, so 25 + 25 = 50.
    EXPECT_EQ(photos.size(), 50);
    for (int i = 0; i < photos.size(); ++i)
        EXPECT_EQ(photos.at(i)->index(), i);
}

TEST_F(MediaGridTest, AThumbnailOpensItsMediumAndAnEmptyFrameNothing)
{
    // Two photos: row 0 holds ids 100 and 101 and an empty third frame.
    served.total = 2;
    auto* grid = show(new MediaGongGeViewController());
    auto* cell = qobject_cast<WelcomePhotosCell*>(
        grid->tableView()->cellForRowAtIndexPath(IndexPath { .section = 0, .row = 0 }));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->photoViews().at(1), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { "initWithMediaId:101" });
    // Clicking the empty third frame adds nothing to opened.
    QTest::mouseClick(cell->photoViews().at(2), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { "initWithMediaId:101" });
}

TEST_F(MediaGridTest, APhotoWithoutAnIdIsLeftOut)
{
    // Three media, the middle one without an id.
    server.route("GET", QStringLiteral("media/photos.cn.json"), [](const FakeServerRequest&) {
        QJsonObject unnamed = contenttest::mediumJson(0, 1, QStringLiteral("无号"));
        unnamed.remove("id");
        const QJsonArray items { contenttest::mediumJson(100, 1, QStringLiteral("照片0")), unnamed,
            contenttest::mediumJson(102, 1, QStringLiteral("照片2")) };
        return FakeServerReply::json(
            QJsonDocument(QJsonObject { { "@count", 3 }, { "medium", items } }).toJson());
    });
    auto* grid = show(new MediaGongGeViewController());
    // The photo without an id is dropped, leaving two.
    EXPECT_EQ(grid->photoSource()->items().size(), 2);
    auto* cell = qobject_cast<WelcomePhotosCell*>(
        grid->tableView()->cellForRowAtIndexPath(IndexPath { .section = 0, .row = 0 }));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->photoAt(1)->media(), nullptr);
    // Id 102 moves into index 1, next to 100, so the frames have no gap.
    EXPECT_EQ(cell->photoAt(1)->index(), 1);
    QTest::mouseClick(cell->photoViews().at(1), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { "initWithMediaId:102" });
}

TEST_F(MediaGridTest, TheBarLeadsToTheListAndBackToTheRoot)
{
    served.total = 3;
    auto* grid = show(new MediaGongGeViewController(), 2);
    auto* left = qobject_cast<QXBarButtonItem*>(grid->leftBarItem());
    auto* right = qobject_cast<QXBarButtonItem*>(grid->rightBarItem());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->kind(), QXBarButtonKindBack);
    EXPECT_EQ(right->kind(), QXBarButtonKindList);
    // Opens the list of type 1, the photo kind this grid shows.
    grid->toList();
    EXPECT_EQ(opened, QStringList { "list 1" });
    auto* delegate = qobject_cast<MediaGongDelegate*>(grid->tableDelegate());
    ASSERT_NE(delegate, nullptr);
    ASSERT_NE(delegate->footerView(), nullptr);
    // The delegate's footer is a WelcomeFooterView of its fixed height.
    EXPECT_EQ(delegate->footerView()->height(), WelcomeFooterView::kHeight);
    grid->cancel();
    // Cancel leaves only the root on the stack; the wait allows up to 3 seconds for the screens to
    // close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->screens() == QList<Screen*> { root }; }, 3000));
}

} // namespace
