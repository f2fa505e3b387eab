/*
 * Tests the square screen, which fetches picture tiles from "systems/square.cn.json" and lays them
 * out two to a row. The fixture serves the JSON built by setTiles on that route, or a 500 while
 * failing is set. It records the media list route as "list <type>" in opened instead of showing a
 * screen. rowSizes reads the tile count of each row from the data source, and cellAt fetches the
 * drawn cell of a row in section 0, so tests can check both the model and the layout. The tests
 * cover reply parsing, the request query, tile geometry, taps, cell reuse and a failed refresh.
 */
#include "content/square/QXSquareViewController.h"

#include "content/square/QXSquareCell.h"
#include "content/square/QXSquareDataSource.h"
#include "content/square/QXSquareModel.h"
#include "content/square/QXSquareRowItem.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Control.h"
#include "tests/content/square/ContentScreenFixture.h"

namespace {

using contenttest::ContentScreenFixture;

// Adds the link key only when link is not null. A default QString() gives a tile with no link at
// all, while an empty but non-null string would still add the key.
QJsonObject tile(int type, const QString& url, const QString& link = QString())
{
    QJsonObject entry { { "type", type }, { "url", url } };
    if (!link.isNull())
        entry.insert("iPhoneDirectTo", link);
    return entry;
}

class QXSquareTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        // Runs after the base SetUp, so a tapped link that resolves to the media list appends
        // "list" and its type to opened. The factory returns no screen, so nothing is pushed.
        AppMap::map()->registerScreen(QStringLiteral("MediaListViewController"),
            QStringLiteral("initWithType:"), [this](qint64 type) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("list %1").arg(type);
                return nullptr;
            });
        // The reply is chosen at request time from reply and failing, so a test can change either
        // after show and the next reload sees the change.
        server.route(
            "GET", QStringLiteral("systems/square.cn.json"), [this](const FakeServerRequest&) {
                return failing ? FakeServerReply::json("{}", 500) : FakeServerReply::json(reply);
            });
    }

    // Wraps the tiles under "squareItem" as the whole reply body. It must be called before show,
    // because show waits for the first load.
    void setTiles(const QJsonArray& tiles)
    {
        reply = QJsonDocument(QJsonObject { { "squareItem", tiles } }).toJson();
    }

    // Relies on every item in the data source being a QXSquareRowItem. For example, five tiles
    // give {2, 2, 1}.
    static QList<int> rowSizes(QXSquareViewController* screen)
    {
        QList<int> sizes;
        for (const TableSection& section : screen->squareDataSource()->sections()) {
            for (const TableItemPtr& item : section.items)
                sizes << int(static_cast<const QXSquareRowItem*>(item.get())->tiles().size());
        }
        return sizes;
    }

    // qobject_cast gives null when the cell is not a QXSquareCell, so callers assert non-null
    // before using it.
    QXSquareCell* cellAt(QXSquareViewController* screen, int row)
    {
        return qobject_cast<QXSquareCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath { .section = 0, .row = row }));
    }

    // The raw body served on success; it stays empty until setTiles is called.
    QByteArray reply;
    bool failing = false;
};

struct TileCase
{
    const char* name;
    QByteArray reply;
    QStringList pictures;
};

// Calls the static parser directly, with no screen shown. In the first case types 0, 3 and 1 are
// kept and type 5 is dropped, so the result is /a, /b, /d. squareItem may be an array or a single
// object, a missing key gives no tiles, and a type written as the text "1" is kept while "4" is
// dropped.
TEST_F(QXSquareTest, EveryTileOfAKnownKindIsKeptInOrder)
{
    const QList<TileCase> cases {
        // An unknown kind is passed over; the tiles after it still show.
        { "unknown kind in the middle",
            R"({"squareItem":[{"type":0,"url":"/a"},{"type":3,"url":"/b"},{"type":5,"url":"/c"},{"type":1,"url":"/d"}]})",
            { "/a", "/b", "/d" } },
        { "one tile as an object", R"({"squareItem":{"type":2,"url":"/one"}})", { "/one" } },
        { "one tile of an unknown kind", R"({"squareItem":{"type":9,"url":"/x"}})", {} },
        { "no squareItem", R"({"@count":0})", {} },
        { "type as text", R"({"squareItem":[{"type":"1","url":"/t"},{"type":"4","url":"/u"}]})",
            { "/t" } },
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList pictures;
        for (const QXSquarePtr& square :
            QXSquareModel::tilesOfReply(QJsonDocument::fromJson(c.reply).object()))
            pictures << square->iconUrl();
        EXPECT_EQ(pictures, c.pictures);
    }
}

// Five linked tiles must split into rows of 2, 2 and 1. The screen must send exactly one request
// whose raw query begins with the session parameter.
TEST_F(QXSquareTest, TilesShowTwoARowAndAskWithTheSessionWithoutCache)
{
    QJsonArray tiles;
    for (int i = 1; i <= 5; ++i)
        tiles.append(tile(1, QStringLiteral("/media/tile-%1.jpg").arg(i), "qx://square/media/1"));
    setTiles(tiles);
    auto* screen = show(new QXSquareViewController());
    EXPECT_EQ(screen->title(), QStringLiteral("vez"));
    EXPECT_EQ(rowSizes(screen), (QList<int> { 2, 2, 1 }));
    const QList<FakeServerRequest> asked = requestsTo(QStringLiteral("systems/square.cn.json"));
    ASSERT_EQ(asked.size(), 1);
    // Checks the raw query rather than the parsed values, so this also requires session to come
    // first with a leading ampersand.
    EXPECT_TRUE(asked.first().rawQuery.startsWith("&session=")) << asked.first().rawQuery.data();
    EXPECT_EQ(asked.first().queryValue(QStringLiteral("session")), kToken);

    QXSquareCell* first = cellAt(screen, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QXSquareCell::rowHeightForObject(screen->tableView(), first->object()), 118);
    // The second tile's left edge is 7 + 150 + 6 = 163, and the top 6 plus the height 112 equals
    // the row height of 118.
    EXPECT_EQ(first->imageViewAt(0)->geometry(), QRect(7, 6, 150, 112));
    EXPECT_EQ(first->imageViewAt(1)->geometry(), QRect(163, 6, 150, 112));
    EXPECT_EQ(first->imageViewAt(1)->urlPath(),
        QXUtilities::imageFullPathWithoutTrafficControl("/media/tile-2.jpg"));
    QXSquareCell* last = cellAt(screen, 2);
    ASSERT_NE(last, nullptr);
    // A row with one tile keeps the first image visible and hides the second image and its link.
    EXPECT_TRUE(last->imageViewAt(0)->isVisible());
    EXPECT_FALSE(last->imageViewAt(1)->isVisible());
    EXPECT_FALSE(last->linkAt(1)->isVisible());
}

TEST_F(QXSquareTest, ATapOnATileOpensItsLinkAndATileWithoutOneOpensNothing)
{
    setTiles({ tile(1, "/a.jpg", "qx://square/media/0"), tile(1, "/b.jpg") });
    auto* screen = show(new QXSquareViewController());
    QXSquareCell* row = cellAt(screen, 0);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->linkAt(0), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { "list 0" });
    QTest::mouseClick(row->linkAt(1), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { "list 0" });
    EXPECT_FALSE(row->linkAt(1)->isEnabled());
}

// Uses the cell with no table. Setting a one-tile row after a two-tile row must clear the second
// slot's url and hide both its image and its link.
TEST_F(QXSquareTest, AReusedRowShowsOnlyItsOwnTiles)
{
    QXSquareCell cell;
    cell.setObject(std::make_shared<QXSquareRowItem>(
        QList<QXSquarePtr> { std::make_shared<QXSquare>("/a.jpg", "qx://a"),
            std::make_shared<QXSquare>("/b.jpg", "qx://b") }));
    cell.setObject(std::make_shared<QXSquareRowItem>(
        QList<QXSquarePtr> { std::make_shared<QXSquare>("/c.jpg", "qx://c") }));
    ASSERT_EQ(cell.tiles().size(), 1);
    EXPECT_TRUE(cell.imageViewAt(1)->urlPath().isEmpty());
    EXPECT_TRUE(cell.imageViewAt(1)->isHidden());
    EXPECT_TRUE(cell.linkAt(1)->isHidden());
}

// After rows {2, 1} are shown, failing makes the server answer 500. The reload still makes a
// second request, but the model keeps its three tiles and the rows stay as they were.
TEST_F(QXSquareTest, AFailedRefreshKeepsTheTilesShown)
{
    setTiles({ tile(1, "/a.jpg", "qx://a"), tile(1, "/b.jpg", "qx://b"), tile(1, "/c.jpg") });
    auto* screen = show(new QXSquareViewController());
    ASSERT_EQ(rowSizes(screen), (QList<int> { 2, 1 }));
    failing = true;
    screen->reload();
    waitIdle(screen);
    EXPECT_EQ(requestsTo(QStringLiteral("systems/square.cn.json")).size(), 2);
    EXPECT_EQ(screen->squareDataSource()->squareModel()->squareItemArray().size(), 3);
    EXPECT_EQ(rowSizes(screen), (QList<int> { 2, 1 }));
}

} // namespace
