/*
 * Tests for MediaListViewController, a list of hot media per kind. Type 0 pages from
 * media/emotions.cn.json and type 1 from media/photos.cn.json, both served here by the one
 * ServedMedia. The fixture's grid route only records "grid" in opened. rows turns the data
 * source's items into id strings and the more row's text. loadMore asks the model for its next
 * page from the network and waits for it.
 */
#include "content/hotmedia/MediaListViewController.h"

#include "content/hotmedia/MediaDataSource.h"
#include "content/hotmedia/MediaModel.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/content/hotmedia/HotMediaTestSupport.h"

namespace {

using contenttest::ContentScreenFixture;
using contenttest::ServedMedia;

class MediaListTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        // Returns no screen, so toThumbs pushes nothing and the test reads opened.
        AppMap::map()->registerScreen(
            QStringLiteral("MediaGongGeViewController"), [this](qint64) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("grid");
                return nullptr;
            });
        for (const char* word : { "photos", "emotions" }) {
            const QString path = QStringLiteral("media/%1.cn.json").arg(QLatin1String(word));
            server.route("GET", path,
                [this](const FakeServerRequest& request) { return served.page(request); });
        }
    }

    // Rows that are neither entity rows nor the more row are left out.
    static QStringList rows(MediaListViewController* screen)
    {
        QStringList out;
        for (const TableItemPtr& item : screen->mediaDataSource()->items()) {
            if (const auto* row = dynamic_cast<const QXEntityTableViewItem*>(item.get()))
                out << QString::number(row->object()->id());
            else if (const auto* more = dynamic_cast<const TableMoreButtonItem*>(item.get()))
                out << more->text();
        }
        return out;
    }

    void loadMore(MediaListViewController* screen)
    {
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        waitIdle(screen);
    }

    static QXBarButtonItem* barItem(QWidget* item) { return qobject_cast<QXBarButtonItem*>(item); }

    ServedMedia served;
};

TEST_F(MediaListTest, EachKindHasItsTitleWordAndButtons)
{
    struct Case
    {
        int type;
        QString title;
        QString path;
        bool thumbs;
    };
    for (const Case& c : { Case { 0, "咕来说", "media/emotions.cn.json", false },
             Case { 1, "咕来看", "media/photos.cn.json", true } }) {
        SCOPED_TRACE(c.type);
        // Cleared for each case so each kind's requests are counted alone.
        server.clearRequests();
        served.total = 3;
        auto* screen = show(new MediaListViewController(c.type));
        EXPECT_EQ(screen->title(), c.title);
        const QList<FakeServerRequest> asked = requestsTo(c.path);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().queryValue("pageOrder"), QStringLiteral("hot==desc"));
        EXPECT_EQ(asked.first().queryValue("pageNumber"), QStringLiteral("1"));
        EXPECT_EQ(asked.first().queryValue("pageSize"), QStringLiteral("25"));
        EXPECT_EQ(asked.first().queryValue("session"), kToken);
        ASSERT_NE(barItem(screen->leftBarItem()), nullptr);
        EXPECT_EQ(barItem(screen->leftBarItem())->kind(), QXBarButtonKindBack);
        // Only the photo kind has a right bar item, and it leads to the grid.
        EXPECT_EQ(barItem(screen->rightBarItem()) != nullptr, c.thumbs);
        if (c.thumbs) {
            EXPECT_EQ(barItem(screen->rightBarItem())->kind(), QXBarButtonKindThumbs);
            screen->toThumbs();
            EXPECT_EQ(opened.last(), QStringLiteral("grid"));
        }
    }
}

TEST_F(MediaListTest, PagesEndWithTheMoreRowUntilTheCountIsReached)
{
    served.total = 30;
    auto* screen = show(new MediaListViewController(1));
    QStringList shown = rows(screen);
    // 30 in pages of 25: 25 rows from id 100 and the more row, 26 in all.
    ASSERT_EQ(shown.size(), 26);
    EXPECT_EQ(shown.first(), QStringLiteral("100"));
    EXPECT_EQ(shown.last(), QStringLiteral("更多"));
    loadMore(screen);
    shown = rows(screen);
    EXPECT_EQ(shown.size(), 30);
    // Page 2 brings ids 125 to 129; with the count reached there is no more row.
    EXPECT_EQ(shown.last(), QStringLiteral("129"));
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2 }));
}

TEST_F(MediaListTest, AMediumAlreadyShownIsNotAddedTwice)
{
    served.total = 30;
    // Page 2 runs from index 23 to the end at 29: seven media, two of them already shown, so 25 +
    // 5 = 30.
    served.repeatAcrossPages = true;
    auto* screen = show(new MediaListViewController(1));
    loadMore(screen);
    const QStringList shown = rows(screen);
    EXPECT_EQ(shown.size(), QSet<QString>(shown.begin(), shown.end()).size());
    EXPECT_EQ(screen->mediaDataSource()->mediaModel()->items().size(), 30);
}

TEST_F(MediaListTest, AFailedPageIsAskedForAgainAndAFailedRefreshKeepsTheRows)
{
    served.total = 60;
    auto* screen = show(new MediaListViewController(0));
    // Page 1 has loaded already, so only the next page fails.
    served.failingPages = { 2 };
    loadMore(screen);
    EXPECT_EQ(rows(screen).size(), 26);
    served.failingPages.clear();
    loadMore(screen);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2 }));
    // 50 rows and the more row, since 60 are counted.
    EXPECT_EQ(rows(screen).size(), 51);

    // The refresh fails on page 1, and the 51 rows from before stay.
    served.failingPages = { 1 };
    screen->reload();
    waitIdle(screen);
    EXPECT_EQ(rows(screen).size(), 51);
}

TEST_F(MediaListTest, ARowOpensItsMediumOfTheListsKind)
{
    for (const int type : { 1, 0 }) {
        SCOPED_TRACE(type);
        opened.clear();
        served.total = 2;
        served.type = type;
        auto* screen = show(new MediaListViewController(type));
        // The row "热门2" is index 1 of the page, so id 101.
        ASSERT_TRUE(driver->tap(QStringLiteral("热门2")).ok) << str(driver->describeWindow());
        EXPECT_EQ(
            opened, QStringList { type == 1 ? "initWithPhotoId:101" : "initWithFeelingId:101" });
        Q_UNUSED(screen);
    }
    // Type 2 gives the generic media route with the medium's id, 7 here.
    EXPECT_EQ(MediaListViewController::routeForMedium(2, 7), QStringLiteral("qx://media/7"));
}

TEST_F(MediaListTest, TheBackButtonReturnsToTheRootOfTheStack)
{
    served.total = 1;
    auto* screen = show(new MediaListViewController(1), 3);
    ASSERT_EQ(stack->screens().size(), 4);
    screen->cancel();
    // Cancel pops to the root, allowing up to 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->screens().size() == 1; }, 3000));
    EXPECT_EQ(stack->screens().first(), root);
}

TEST_F(MediaListTest, AnEmptyListHasNoRows)
{
    served.total = 0;
    auto* screen = show(new MediaListViewController(1));
    EXPECT_TRUE(rows(screen).isEmpty());
    // With no rows, the data source still has an image to show for the empty list.
    EXPECT_FALSE(screen->mediaDataSource()->imageForEmpty().isEmpty());
}

} // namespace
