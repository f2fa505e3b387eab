/*
 * Tests the guest's welcome wall of home-page photos against a fake server. The server's
 * photos.cn.json route answers each pageNumber from the fixture's fields (total, photos added on
 * top, its own page size, a fixed reply, failing pages) and records every page asked for in
 * `pages`. openWall() opens the wall through its route and waits for the model's first load.
 * scrollPastHalf() moves the table to three quarters of its scrollable height, which makes the
 * wall ask for its next page. The tests cover the data source's row arithmetic, paging and where
 * it ends, duplicate photos, walls too short to scroll, failures and retries, taps, the detail
 * route's lifetime and caption cleaning.
 */
#include "account/onboarding/welcome/QXWelcomeViewController.h"
#include "account/onboarding/welcome/WelcomeActionView.h"
#include "account/onboarding/welcome/WelcomeDataSource.h"
#include "shell/photowall/WelcomeFooterView.h"
#include "account/onboarding/welcome/WelcomeModel.h"
#include "shell/photowall/WelcomePhotoView.h"
#include "shell/photowall/WelcomePhotosCell.h"
#include "account/onboarding/welcome/WelocmeDelegate.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/ScreenDriver.h"
#include "tests/account/onboarding/OnboardingTestSupport.h"

namespace {

class WelcomeWallTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        server.route("GET", QStringLiteral("media/photos.cn.json"),
            [this](const FakeServerRequest& request) {
                const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
                pages << page;
                // A failing page answers status 500 with an empty object, before any fixed reply
                // is considered.
                if (failingPages.contains(page))
                    return FakeServerReply::json("{}", 500);
                if (!fixedReply.isEmpty())
                    return FakeServerReply::json(fixedReply);
                // Photos added on top after the first page push the later ones down.
                const int added = page > 1 ? addedOnTop : 0;
                const int size = ownPageSize > 0 ? ownPageSize : int(WelcomeModel::kPageSize);
                // Worked with size 25, total 60 and addedOnTop 1: page 2 gives first = 25 - 1 = 24
                // and sends ids 25–49 with a count of 61, so it starts with page 1's last photo;
                // page 3 sends ids 50–60, and page 4 gets first = 74.
                const int first = (page - 1) * size - added;
                // qBound keeps count between 0 and the page size; past the end (page 4 above gives
                // 60 - 74 < 0) it yields an empty page.
                const int count = qBound(0, total - first, size);
                return FakeServerReply::json(photoPage(first + 1, count, total + added));
            });
    }

    // Opens the wall as the start-up flow does and waits for its first page.
    QXWelcomeViewController* openWall()
    {
        auto* wall = qobject_cast<QXWelcomeViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://welcome"), false));
        EXPECT_NE(wall, nullptr);
        if (wall)
            waitForLoad(wall);
        return wall;
    }

    void waitForLoad(QXWelcomeViewController* wall)
    {
        // The wall counts as loaded once its model stops loading, within 5 s; settle() then lets
        // the table lay out the new rows.
        EXPECT_TRUE(QTest::qWaitFor([wall] { return !wall->welcomeModel()->isLoading(); }, 5000));
        settle();
    }

    // Scrolls the wall past half of what it holds, as a finger would.
    static void scrollPastHalf(QXWelcomeViewController* wall)
    {
        TableView* table = wall->tableView();
        const qreal scrollable = table->contentSize().height() - table->height();
        // Three quarters of the scrollable height is well past the half mark; for example, a
        // content height of 2000 in a 480-high table gives an offset of 1140.
        table->setContentOffset(QPointF(0, scrollable * 0.75));
    }

    static WelocmeDelegate* delegateOf(QXWelcomeViewController* wall)
    {
        // Returns null when the table's delegate is not a WelocmeDelegate, which the tests assert
        // against before using it.
        return qobject_cast<WelocmeDelegate*>(wall->tableDelegate());
    }

    // The number of photos the server holds before any are added on top.
    int total = 60;
    int addedOnTop = 0; // new photos the pages after the first count before photo 1
    int ownPageSize = 0; // the server's own page size, whatever is asked (0: as asked)
    QByteArray fixedReply; // answers every page when set
    // Page numbers in the order the server was asked for them, repeats included.
    QList<int> pages;
    QSet<int> failingPages;
};

// One data-source state: what the model holds, the server's total and the rows section 1 must
// show.
struct RowCase
{
    const char* name;
    int photos; // loaded, -1: nothing arrived yet
    int count; // the server's total
    // Section 0 takes the first 9 frames as 3 rows of 3; section 1 shows the rest three to a row.
    int sectionOneRows;
    QList<int> emptyFramesOfLastRow; // columns without a medium in section 1's last row
};

} // namespace

TEST_F(WelcomeWallTest, RowsFollowThePhotosHeldAndTheServersTotal)
{
    // Traced: 25 placeholders leave 16 frames after section 0, which makes 6 rows with one frame
    // in the last. Ten of ten gives one row holding photo 10. Twelve of forty gives one full row
    // plus an empty placeholder row, while nine of forty fills section 0 alone and gets no row.
    const QList<RowCase> cases {
        { "before the first reply: 25 placeholders", -1, 0, 6, { 0, 1, 2 } },
        { "nine photos, more on the server", 9, 40, 0, {} },
        { "five photos", 5, 5, 0, {} },
        { "ten photos of ten", 10, 10, 1, { 1, 2 } },
        { "twelve of forty: a placeholder row", 12, 40, 2, { 0, 1, 2 } },
        { "twenty-five of twenty-five", 25, 25, 6, { 1, 2 } },
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* model = new WelcomeModel();
        WelcomeDataSource source(model);
        if (c.photos >= 0) {
            fixedReply = photoPage(1, c.photos, c.count);
            // A network load of the single fixed reply; the model's total becomes the reply's
            // count.
            model->load(RequestModel::kCachePolicyNetwork, false);
            ASSERT_TRUE(QTest::qWaitFor([model] { return !model->isLoading(); }, 5000));
            ASSERT_FALSE(model->hasError());
        }
        EXPECT_EQ(source.numberOfSections(), 2);
        // Section 0 keeps 3 rows in every case, even before any reply, so the top frames show at
        // once.
        EXPECT_EQ(source.numberOfRowsInSection(0), 3);
        EXPECT_EQ(source.numberOfRowsInSection(1), c.sectionOneRows);
        if (c.sectionOneRows == 0)
            continue;
        // The last row of section 1, the row whose empty columns are checked.
        const IndexPath last { .section = 1, .row = c.sectionOneRows - 1 };
        const auto first
            = std::dynamic_pointer_cast<WelcomePhoto>(source.objectForRowAtIndexPath(last));
        ASSERT_TRUE(first);
        // The row's first photo sits at index 3 × (row + 3) because section 0 holds 3 rows; for
        // twelve of forty, row 1 gives index 12, past the 12 loaded, so all three columns are
        // empty.
        EXPECT_EQ(first->index(), 3 * (c.sectionOneRows - 1 + 3));
        EXPECT_EQ(source.indexPathForObject(first), last);
        QList<int> empty;
        for (int column = 0; column < 3; ++column) {
            // photoAtIndex returns a frame even past the loaded photos, and a frame without media
            // counts as empty.
            if (!model->photoAtIndex(first->index() + column)->media())
                empty << column;
        }
        EXPECT_EQ(empty, c.emptyFramesOfLastRow);
    }
}

TEST_F(WelcomeWallTest, FirstPageAsksForTheHomePagePhotosWithTheGuestSession)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->title(), QStringLiteral("欢迎"));
    EXPECT_TRUE(wall->hidesNavigationBar());
    // Opening the wall sends exactly one request, for page 1.
    ASSERT_EQ(server.requestCount(), 1);
    const FakeServerRequest& request = server.requests().first();
    EXPECT_EQ(request.queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")), QStringLiteral("type==homePage"));
    EXPECT_EQ(request.queryValue(QStringLiteral("pageOrder")), QStringLiteral("createTime==desc"));
    // The guest token goes out as the anonymous session of the request.
    EXPECT_EQ(request.queryValue(QStringLiteral("anonymitySession")), kGuestToken);

    // What a guest sees: captions of the photos, the two buttons, nothing loading.
    ScreenDriver driver(window.get());
    // Photo captions are found on screen by the text photoPage gives them.
    EXPECT_TRUE(driver.isShowing(QStringLiteral("照片1")));
    EXPECT_TRUE(driver.isShowing(QStringLiteral("登录")));
    EXPECT_TRUE(driver.isShowing(QStringLiteral("注册")));
    EXPECT_EQ(wall->welcomeModel()->items().size(), 25);
    // items() holds the 25 photos received, while numberOfPhotos() reports the server's total of
    // 60.
    EXPECT_EQ(wall->welcomeModel()->numberOfPhotos(), 60);
}

TEST_F(WelcomeWallTest, ScrollingPastHalfLoadsTheNextPageUntilTheLastOne)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    WelocmeDelegate* delegate = delegateOf(wall);
    ASSERT_NE(delegate, nullptr);
    ASSERT_NE(delegate->footerView(), nullptr);
    EXPECT_EQ(pages, QList<int> { 1 });

    // A scroll that stays in the upper half asks for nothing.
    wall->tableView()->setContentOffset(QPointF(0, 10));
    settle();
    // An offset of 10 stays in the upper half, so no page 2 is asked for.
    EXPECT_EQ(pages, QList<int> { 1 });

    scrollPastHalf(wall);
    // The footer spins as soon as page 2 is requested, before its reply arrives.
    EXPECT_TRUE(delegate->footerView()->activityIndicator()->isAnimating());
    waitForLoad(wall);
    EXPECT_EQ(pages, (QList<int> { 1, 2 }));
    EXPECT_FALSE(delegate->footerView()->activityIndicator()->isAnimating());
    EXPECT_EQ(wall->welcomeModel()->items().size(), 50);
    // pageNumber is the last page received.
    EXPECT_EQ(wall->welcomeModel()->pageNumber(), 2);

    scrollPastHalf(wall);
    waitForLoad(wall);
    EXPECT_EQ(pages, (QList<int> { 1, 2, 3 }));
    // Page 3 brings the last 10 photos: 25 + 25 + 10 = 60, so hasMore turns false.
    EXPECT_EQ(wall->welcomeModel()->items().size(), 60);
    EXPECT_FALSE(wall->welcomeModel()->hasMore());

    // All 60 photos are held: scrolling on asks the server for nothing more.
    for (int i = 0; i < 3; ++i) {
        scrollPastHalf(wall);
        settle();
    }
    EXPECT_EQ(pages, (QList<int> { 1, 2, 3 }));
    EXPECT_FALSE(wall->welcomeModel()->isLoading());
}

// The model alone refuses a next page while a load runs; the footer turns only for a next
// page on its way, not for a first page read again.
TEST_F(WelcomeWallTest, AScrollWhileTheWallReloadsAsksNothingMoreAndTheFooterStaysStill)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    WelocmeDelegate* delegate = delegateOf(wall);
    ASSERT_NE(delegate, nullptr);
    // A reload of page 1 starts while the wall is idle, so the scroll that follows meets a load
    // already running.
    wall->welcomeModel()->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(wall->welcomeModel()->isLoading());
    scrollPastHalf(wall);
    // The footer stays still because no next page was requested; the running load is a first page
    // read again.
    EXPECT_FALSE(delegate->footerView()->activityIndicator()->isAnimating());
    waitForLoad(wall);
    // Only the two page-1 reads reach the server; the scroll during the reload adds nothing.
    EXPECT_EQ(pages, (QList<int> { 1, 1 }));
}

TEST_F(WelcomeWallTest, AnEmptyNextPageEndsTheWallWhateverTheCountSays)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    // The server claims 60 photos but has no second page.
    fixedReply = photoPage(26, 0, 60);
    // Page 2 will arrive empty although its count still says 60.
    scrollPastHalf(wall);
    waitForLoad(wall);
    EXPECT_EQ(pages, (QList<int> { 1, 2 }));
    EXPECT_FALSE(wall->welcomeModel()->hasMore());
    // 25 photos leave 16 after section 0, which makes 6 rows, and no placeholder row follows
    // because the model has stopped.
    EXPECT_EQ(wall->dataSource()->numberOfRowsInSection(1), 6) << "no placeholder row";
    wall->tableView()->setContentOffset(QPointF(0, 0));
    scrollPastHalf(wall);
    settle();
    // Once the wall has ended, a fresh scroll past half asks nothing more.
    EXPECT_EQ(pages, (QList<int> { 1, 2 }));
}

TEST_F(WelcomeWallTest, EachPhotoShowsOnceWhateverThePagesRepeat)
{
    const auto twice = [](const QByteArray& page) {
        QJsonObject reply = QJsonDocument::fromJson(page).object();
        QJsonArray media = reply.value("medium").toArray();
        // Appends a copy of each item to a second array, so the reply lists every photo twice, in
        // order.
        for (const QJsonValue& medium : reply.value("medium").toArray())
            media.append(medium);
        reply.insert("medium", media);
        return QJsonDocument(reply).toJson();
    };
    // Case one is traced in the server route above and ends with ids 1–60 after four pages. Case
    // two serves ids 1–25 for every page, so page 2 adds nothing and ends the wall. Case three
    // lists 25 photos twice on a single page whose total is 25.
    const struct
    {
        const char* name;
        int addedOnTop;
        QByteArray fixedReply;
        int photos; // held at the end: ids 1..photos
        QList<int> pages;
    } cases[] {
        { "a photo added on top: page 2 starts with page 1's last", 1, {}, 60, { 1, 2, 3, 4 } },
        { "the same page again", 0, photoPage(1, 25, 60), 25, { 1, 2 } },
        { "a page that lists its photos twice", 0, twice(photoPage(1, 25, 25)), 25, { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addedOnTop = c.addedOnTop;
        fixedReply = c.fixedReply;
        pages.clear();
        QXWelcomeViewController* wall = openWall();
        ASSERT_NE(wall, nullptr);
        // The guest scrolls down again and again, past the end.
        for (int i = 0; i < 8; ++i) {
            // Returning to the top first makes each pass a new scroll past half.
            wall->tableView()->setContentOffset(QPointF(0, 0));
            scrollPastHalf(wall);
            waitForLoad(wall);
        }
        EXPECT_EQ(pages, c.pages);
        const WelcomeModel* model = wall->welcomeModel();
        QList<qint64> ids;
        QList<int> indexes;
        for (const WelcomePhotoPtr& photo : model->items()) {
            ids << photo->media()->id();
            indexes << photo->index();
        }
        QList<qint64> expectedIds;
        QList<int> expectedIndexes;
        for (int i = 0; i < c.photos; ++i) {
            expectedIds << i + 1;
            expectedIndexes << i;
        }
        EXPECT_EQ(ids, expectedIds);
        EXPECT_EQ(indexes, expectedIndexes);
        EXPECT_FALSE(model->hasMore());
        // Section 1 rows follow ceil((photos − 9) / 3): 60 photos give (51 + 2) / 3 = 17, and 25
        // give (16 + 2) / 3 = 6.
        EXPECT_EQ(model->numberOfPhotos(), c.photos);
        // Nine photos in the first section, three a row after them; no placeholder row.
        EXPECT_EQ(wall->dataSource()->numberOfRowsInSection(1), (c.photos - 9 + 2) / 3);
        // Closing every screen deletes this wall, so the next case opens a fresh one.
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

// Short pages may leave nothing to scroll: the wall reads on by itself until its rows fill
// the screen. A page that adds nothing ends it, and a failed one is not asked again and
// again; the wall then waits for a finger.
TEST_F(WelcomeWallTest, AWallThatDoesNotFillTheScreenReadsOnUntilItDoes)
{
    // With pages of 6, page 1 holds too few rows to scroll, so the wall asks for page 2 by itself.
    // Twelve photos fill the screen; a repeated page 1 adds nothing and ends the wall; a failed
    // page 2 is tried once and hasMore stays true.
    const struct
    {
        const char* name;
        QByteArray fixedReply;
        QSet<int> failingPages;
        QList<int> pages;
        int photos;
        bool more;
    } cases[] {
        { "pages of 6 of 60", {}, {}, { 1, 2 }, 12, true },
        { "a server that serves its first page again", photoPage(1, 6, 60), {}, { 1, 2 }, 6,
            false },
        { "page 2 fails", {}, { 2 }, { 1, 2 }, 6, true },
    };
    // The server ignores the requested size of 25 and answers with six photos per page: page p
    // sends ids from (p − 1) × 6 + 1.
    ownPageSize = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixedReply = c.fixedReply;
        failingPages = c.failingPages;
        pages.clear();
        QXWelcomeViewController* wall = openWall();
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(pages, c.pages);
        const WelcomeModel* model = wall->welcomeModel();
        EXPECT_EQ(model->items().size(), c.photos);
        EXPECT_EQ(model->hasMore(), c.more);
        TableView* table = wall->tableView();
        // An offset of 0 shows that page 2 was read without any scroll.
        EXPECT_EQ(table->contentOffset().y(), 0) << "no finger moved it";
        // Only the first case stops because its rows fill the table; the others stop on a page
        // that adds nothing or fails.
        if (c.photos == 12) {
            EXPECT_GT(table->contentSize().height(), table->height()) << "the rows fill it";
        }
        EXPECT_FALSE(delegateOf(wall)->footerView()->activityIndicator()->isAnimating());
        ScreenDriver driver(window.get());
        EXPECT_TRUE(driver.isShowing(QStringLiteral("照片6")));
        // Photo 7 shows only when page 2 was added.
        EXPECT_EQ(driver.isShowing(QStringLiteral("照片7")), c.photos > 6);
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(WelcomeWallTest, AFailedPageIsAskedForAgainAndTheFooterStops)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    failingPages = { 2 };
    scrollPastHalf(wall);
    waitForLoad(wall);
    EXPECT_EQ(pages, (QList<int> { 1, 2 }));
    // After the failure the model stays on page 1, so the next request asks for page 2 again.
    EXPECT_EQ(wall->welcomeModel()->pageNumber(), 1) << "a failed page is not skipped";
    EXPECT_EQ(wall->welcomeModel()->items().size(), 25);
    EXPECT_FALSE(delegateOf(wall)->footerView()->activityIndicator()->isAnimating());
    ASSERT_NE(wall->errorBanner(), nullptr) << "the failure shows";
    // The banner's text includes the tap-to-retry phrase.
    EXPECT_TRUE(wall->errorBanner()->text().contains(QStringLiteral("点击重试")));

    // The guest scrolls on: the same page is asked for again.
    failingPages.clear();
    // Scrolling back to the top and then past half again starts a new request for the next page.
    wall->tableView()->setContentOffset(QPointF(0, 0));
    scrollPastHalf(wall);
    waitForLoad(wall);
    // Page 2 is asked for a second time and now brings 25 more photos: 25 + 25 = 50.
    EXPECT_EQ(pages, (QList<int> { 1, 2, 2 }));
    EXPECT_EQ(wall->welcomeModel()->items().size(), 50);
}

TEST_F(WelcomeWallTest, AFailedFirstLoadShowsEmptyFramesAndARetryNotASpinner)
{
    failingPages = { 1 };
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    // A failed first load leaves neither the loading state nor a loading view behind.
    EXPECT_NE(wall->viewState(), TableScreen::ViewState::Loading);
    EXPECT_EQ(wall->loadingView(), nullptr);
    EXPECT_FALSE(delegateOf(wall)->footerView()->activityIndicator()->isAnimating());
    // The three rows of section 0 stay as empty frames instead of vanishing with the failure.
    EXPECT_EQ(wall->dataSource()->numberOfRowsInSection(0), 3) << "the frames stay";
    ScreenDriver driver(window.get());
    EXPECT_TRUE(driver.isShowing(QStringLiteral("注册")));
    ASSERT_NE(wall->errorBanner(), nullptr);

    // The retry strip loads the wall again.
    failingPages.clear();
    // The banner is tapped by its own text, which reloads page 1.
    const DriverResult retried = driver.tap(wall->errorBanner()->text());
    EXPECT_TRUE(retried.ok) << retried.message.toStdString();
    waitForLoad(wall);
    EXPECT_EQ(wall->welcomeModel()->items().size(), 25);
    EXPECT_TRUE(driver.isShowing(QStringLiteral("照片1")));
}

TEST_F(WelcomeWallTest, ATappedPhotoOpensItsDetailAndAnEmptyFrameNothing)
{
    // Only 10 photos exist, so every frame from index 10 onward is empty.
    total = 10;
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    ScreenDriver driver(window.get());
    const DriverResult tapped = driver.tap(QStringLiteral("照片2"));
    EXPECT_TRUE(tapped.ok) << tapped.message.toStdString();
    settle();
    EXPECT_EQ(opened, QStringList { "WelcomeDetailViewController 2" });

    // The twelfth frame of the wall is empty: its tap opens nothing.
    opened.clear();
    // Called directly because an empty frame has no caption for the driver to find.
    wall->thumbnailSelected(wall->welcomeModel()->photoAtIndex(11));
    auto* cell = qobject_cast<WelcomePhotosCell*>(
        wall->tableView()->cellForRowAtIndexPath(IndexPath { .section = 0, .row = 0 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->photoViews().size(), 3);
    // The middle of the row's three frames: 100×100 at x 110, y 5.
    EXPECT_EQ(cell->photoViews().at(1)->geometry(), QRect(110, 5, 100, 100));
    settle();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WelcomeWallTest, TheButtonsOpenSignInAndSignUp)
{
    QXWelcomeViewController* wall = openWall();
    ASSERT_NE(wall, nullptr);
    WelcomeActionView* block = delegateOf(wall)->actionView();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->height(), WelcomeActionView::kHeight);
    // The two buttons are each 94×38 and sit side by side: 115 + 94 = 209, and the next starts 6
    // points later at 215.
    EXPECT_EQ(block->signinButton()->geometry(), QRect(115, 55, 94, 38));
    EXPECT_EQ(block->signupButton()->geometry(), QRect(215, 55, 94, 38));
    ScreenDriver driver(window.get());
    ASSERT_TRUE(driver.tap(QStringLiteral("登录")).ok);
    settle();
    EXPECT_EQ(opened, QStringList { "SigninViewController" });
}

TEST_F(WelcomeWallTest, TheDetailRouteLivesOnceWithTheWall)
{
    Navigator* navigator = AppMap::map()->navigator();
    const QString detail(AppMap::kWelcomeDetailRoute);
    // The detail route exists only while a wall does; opening the first wall adds it.
    EXPECT_FALSE(navigator->hasRoute(detail));
    QPointer<QXWelcomeViewController> wall = openWall();
    ASSERT_TRUE(wall);
    EXPECT_TRUE(navigator->hasRoute(detail));
    const int before = int(navigator->patterns().count(detail));
    EXPECT_EQ(before, 1);

    // A second wall (a sign-out while one lives) adds no second route.
    auto* second = new QXWelcomeViewController();
    // Loading the second wall's view is the step that would register the route a second time.
    second->loadViewIfNeeded();
    EXPECT_EQ(navigator->patterns().count(detail), 1);
    delete second;
    // Deleting the second wall leaves the route that belongs to the first.
    EXPECT_TRUE(navigator->hasRoute(detail)) << "the first wall's route stays";

    navigator->closeAllScreens();
    settle();
    EXPECT_FALSE(wall);
    // Closing every screen deletes the wall, which takes the route with it.
    EXPECT_FALSE(navigator->hasRoute(detail)) << "the route goes with the wall";
}

TEST_F(WelcomeWallTest, AMemberIsNotLeftOnTheGuestsWall)
{
    signInMember();
    // The route refuses a signed-in member, returning null without sending a request.
    EXPECT_EQ(AppMap::map()->openUrl(QStringLiteral("qx://welcome"), false), nullptr);
    EXPECT_EQ(server.requestCount(), 0);
}

struct CaptionCase
{
    QString given;
    QString shown;
};

TEST_F(WelcomeWallTest, CaptionsLoseOnlyTheOldPrivateUseEmoji)
{
    // Cases one to four keep plain text and drop code points from the stripped ranges. The fifth
    // takes code points just outside each range edge and keeps them all, and the last keeps a
    // dash, an em dash and an emoji outside the private-use area.
    const QList<CaptionCase> cases {
        { u"晚霞"_qs, u"晚霞"_qs },
        { u"好\uE001看\uE05A"_qs, u"好看"_qs },
        { u"\uE101\uE15A\uE201\uE257\uE301\uE34D\uE401\uE5DF"_qs, u""_qs },
        { u"\uE63E\uE757\uEA80\uEB88\uEC40\uECFC\uED40\uED80\uEF4B"_qs, u""_qs },
        // Just outside the ranges, and ordinary punctuation, stay.
        { u"\uE000\uE05B\uE100\uE63D\uEF4A\uEF4C"_qs, u"\uE000\uE05B\uE100\uE63D\uEF4A\uEF4C"_qs },
        { u"a-b — c😀"_qs, u"a-b — c😀"_qs },
    };
    for (const CaptionCase& c : cases)
        EXPECT_EQ(WelcomePhotoView::strippedCaption(c.given), c.shown) << c.given.toStdString();

    WelcomePhotoView view;
    view.resize(100, 100);
    // setCaption applies the same stripping before the caption is shown.
    view.setCaption(u"山\uE001顶"_qs);
    EXPECT_EQ(view.caption(), u"山顶"_qs);
}
