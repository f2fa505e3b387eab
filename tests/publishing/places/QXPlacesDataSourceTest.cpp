/*
 * Tests the nearby-list and name-search data sources for places against PlacesTest's fake server.
 * rowTexts turns a source's rows into one text per row. settled waits until a model's search has
 * stopped and no spinner row remains. Tests then call tableViewDidLoadModel to rebuild the rows
 * before reading them. The cases cover a list that waits for a centre, results, empty answers and
 * failures, a key and service URL taken from user defaults, a search that always offers the typed
 * text as a place, blank and superseded searches, and the typed row's height and bidi-safe
 * subtitle.
 */
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/store/UserDefaults.h"
#include "publishing/places/QXEventPlacesCell.h"
#include "publishing/places/QXPlaceSearchSettings.h"
#include "publishing/places/QXPlaces.h"
#include "publishing/places/QXPlacesListDataSource.h"
#include "publishing/places/QXPlacesListModel.h"
#include "publishing/places/QXPlacesSearchDataSource.h"
#include "publishing/places/QXPlacesSearchModel.h"
#include "tests/publishing/places/PlacesTestSupport.h"
#include "tests/support/BidiTestSupport.h"

namespace {

// What a list of rows shows, one text per row: a place by its name, a text row by
// its text, the loading row as "<spinner>".
QStringList rowTexts(const QList<TableItemPtr>& rows)
{
    QStringList texts;
    for (const TableItemPtr& row : rows) {
        // Place rows are recognised first, by objectOf finding a QXPlaces. Text rows come next and
        // the activity row last; anything else reads as "<other>".
        if (const QXPlacesPtr places = TableObjectItem<QXPlaces>::objectOf(row))
            texts << places->name();
        else if (auto* text = dynamic_cast<TableTextItem*>(row.get()))
            texts << text->text();
        else if (dynamic_cast<TableActivityItem*>(row.get()))
            texts << QStringLiteral("<spinner>");
        else
            texts << QStringLiteral("<other>");
    }
    return texts;
}

class PlacesDataSourceTest : public PlacesTest
{
protected:
    // Waits until the model has neither a search running nor a spinner row.
    static bool settled(QXPlacesModel* model)
    {
        // Returns false when the model is still busy after 5000 ms, which the callers assert on.
        return QTest::qWaitFor(
            [model] {
                return !model->placeSearch()->isRunning()
                    && !rowTexts(model->items()).contains(QStringLiteral("<spinner>"));
            },
            5000);
    }
};

} // namespace

TEST_F(PlacesDataSourceTest, NearbyListStartsSearchingAndWaitsForACentre)
{
    QXPlacesListDataSource source;
    // Before any load, the list shows a single text row.
    EXPECT_EQ(rowTexts(source.items()), QStringList { "查找中..." });
    EXPECT_TRUE(source.model()->isLoaded()) << "a list never loads it by itself";

    source.model()->load(RequestModel::kCachePolicyNetwork, false);
    // No table view is passed; the call only rebuilds the rows from the model.
    source.tableViewDidLoadModel(nullptr);
    EXPECT_EQ(rowTexts(source.items()), QStringList { "<spinner>" });
    // Waiting for a later reply from the server gives any stray request time to arrive before the
    // count is checked.
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(placeSearches(), 0) << "no centre, no request";
}

TEST_F(PlacesDataSourceTest, NearbyListShowsThePlacesAroundTheCentre)
{
    struct Case
    {
        const char* fixture;
        int status;
        QStringList rows;
        bool failed;
    };
    // Each case is a fixture, an HTTP status, the rows expected, and whether the model reports an
    // error.
    const QList<Case> cases {
        { "places-nearby.json", 200, { "老舍茶馆", "国家大剧院" }, false },
        { "places-single.json", 200, { "三里屯太古里" }, false },
        { "places-zero.json", 200, { "没有结果" }, false },
        // A refused key is a failure the list shows, not "nothing here".
        { "geocode-denied.json", 200, {}, true },
        { "places-nearby.json", 500, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        answerPlaces(c.fixture, c.status);
        // A fresh source per case, so no rows carry over between cases.
        QXPlacesListDataSource source;
        source.updateCoordinate(kLat, kLon);
        source.model()->load(RequestModel::kCachePolicyNetwork, false);
        auto* model = source.listModel();
        ASSERT_TRUE(settled(model));
        source.tableViewDidLoadModel(nullptr);
        EXPECT_EQ(rowTexts(source.items()), c.rows);
        EXPECT_EQ(model->hasError(), c.failed);
    }
    // The last request comes from the final case; every case sends the same query.
    const FakeServerRequest request = server.lastRequest();
    // The centre is sent as latitude,longitude with six decimal places.
    EXPECT_EQ(request.queryValue("location"), QStringLiteral("39.904200,116.407400"));
    // The nearby list searches within 250; the name search further down uses 5000.
    EXPECT_EQ(request.queryValue("radius"), QStringLiteral("250"));
    EXPECT_EQ(request.queryValue("language"), QStringLiteral("zh_CN"));
    EXPECT_FALSE(request.hasQueryItem("key")) << "no key is configured";
}

TEST_F(PlacesDataSourceTest, TheMapsKeyAndServiceComeFromTheSettings)
{
    answerPlaces("places-nearby.json");
    FakeServer maps;
    ASSERT_TRUE(maps.listen());
    // A second server answers empty at the same path; only it should be asked once the settings
    // point at it.
    maps.route("GET", kSearchPath, FakeServerReply::json(fixture("places-zero.json")));
    // The configured service URL replaces the default server entirely, so the default server
    // counts no searches.
    UserDefaults::standard().setValue(
        QXPlaceSearchSettings::kServiceUrlKey, maps.origin() + kSearchPath);
    UserDefaults::standard().setValue(QXPlaceSearchSettings::kApiKeyKey, QStringLiteral("k-42"));

    QXPlacesListDataSource source;
    source.updateCoordinate(kLat, kLon);
    source.model()->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(settled(source.listModel()));
    EXPECT_EQ(placeSearches(), 0);
    ASSERT_EQ(maps.requestCount(), 1);
    EXPECT_EQ(maps.lastRequest().queryValue("key"), QStringLiteral("k-42"));
}

TEST_F(PlacesDataSourceTest, NameSearchEndsWithTheTypedPlace)
{
    struct Case
    {
        const char* fixture;
        int status;
        QStringList rows;
        bool failed;
    };
    // Unlike the nearby list, a refused key here is no error, and the typed text still ends the
    // rows. Only an HTTP failure removes every row, the typed one included.
    const QList<Case> cases {
        { "places-nearby.json", 200, { "老舍茶馆", "国家大剧院", "茶馆 & 书#1" }, false },
        { "places-zero.json", 200, { "茶馆 & 书#1" }, false },
        { "geocode-denied.json", 200, { "茶馆 & 书#1" }, false },
        { "places-nearby.json", 503, {}, true },
    };
    // The ampersand and hash check that the name travels as one encoded query value.
    const QString text = QStringLiteral("茶馆 & 书#1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        answerPlaces(c.fixture, c.status);
        QXPlacesSearchDataSource source;
        source.updateCoordinate(kLat, kLon);
        source.search(text);
        ASSERT_TRUE(settled(source.searchModel()));
        source.tableViewDidLoadModel(nullptr);
        EXPECT_EQ(rowTexts(source.items()), c.rows);
        EXPECT_EQ(source.searchModel()->hasError(), c.failed);
    }
    const FakeServerRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue("name"), text) << "one encoded value";
    EXPECT_EQ(request.queryValue("radius"), QStringLiteral("5000"));

    // The lambda runs a zero-result search in its own scope and returns the model's typed place
    // after the source is gone.
    const QXPlacesPtr typed = [&] {
        answerPlaces("places-zero.json");
        QXPlacesSearchDataSource source;
        source.updateCoordinate(kLat, kLon);
        source.search(text);
        EXPECT_TRUE(settled(source.searchModel()));
        return source.searchModel()->places();
    }();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->name(), text);
    // The typed place has no vicinity and no id, and it takes the source's centre as its
    // coordinates.
    EXPECT_TRUE(typed->vicinity().isEmpty());
    EXPECT_DOUBLE_EQ(typed->latitude(), kLat);
    EXPECT_DOUBLE_EQ(typed->longitude(), kLon);
    EXPECT_TRUE(typed->id().isEmpty());
}

TEST_F(PlacesDataSourceTest, BlankTextSearchesNothingAndASecondSearchReplacesTheFirst)
{
    answerPlaces("places-nearby.json");
    QXPlacesSearchDataSource source;
    source.updateCoordinate(kLat, kLon);
    // Text of only blanks and a null string both send nothing.
    source.search(QStringLiteral("  \t "));
    source.search(QString());
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(placeSearches(), 0);

    source.search(QStringLiteral("第一"));
    // The second search starts before the first is answered and replaces it.
    source.search(QStringLiteral("第二"));
    ASSERT_TRUE(settled(source.searchModel()));
    // The first search's answer, had it been sent, is in before a later one.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.origin() + kSearchPath)));
    source.tableViewDidLoadModel(nullptr);
    // The typed row is last and carries only the second text.
    EXPECT_EQ(rowTexts(source.items()).last(), QStringLiteral("第二"));
    EXPECT_FALSE(rowTexts(source.items()).contains(QStringLiteral("第一")));
}

TEST_F(PlacesDataSourceTest, TypedPlaceRowIsTallEnoughForItsSentence)
{
    TableView table;
    table.resize(320, 400);
    auto typed = TableObjectItem<QXPlaces>::itemWithObject(
        std::make_shared<QXPlaces>(QStringLiteral("湖边"), QString(), kLat, kLon));
    auto found = TableObjectItem<QXPlaces>::itemWithObject(std::make_shared<QXPlaces>(
        QStringLiteral("湖边"), QStringLiteral("湖滨路1号"), kLat, kLon));
    const qreal typedHeight = QXEventPlacesCell::rowHeightForObject(&table, typed);
    // A typed row, with no vicinity, is as tall as a found row with a vicinity, and taller than
    // 40.
    EXPECT_DOUBLE_EQ(typedHeight, QXEventPlacesCell::rowHeightForObject(&table, found));
    EXPECT_GT(typedHeight, 40);
    // withoutIsolates strips the isolate marks that subtitleFor puts around the name, leaving the
    // plain sentence to compare.
    EXPECT_EQ(BidiIsolation::withoutIsolates(
                  QXEventPlacesCell::subtitleFor(*TableObjectItem<QXPlaces>::objectOf(typed))),
        QStringLiteral("没有找到?将\"湖边\"做为活动地址"));
}

// A typed place name with bidi controls reorders nothing of the sentence around it.
TEST(QXEventPlacesCellTest, AHostilePlaceNameKeepsTheSentenceInOrder)
{
    const auto subtitle = [](const QString& name) {
        // A place without a vicinity, so the subtitle is the typed-place sentence.
        return QXEventPlacesCell::subtitleFor(QXPlaces(name, QString(), 39.9, 116.4));
    };
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        // The sentence drawn 600 wide with the hostile name must match the one drawn with the name
        // it reads as.
        EXPECT_TRUE(BidiTestSupport::drawnLabel(subtitle(name.text), 600)
            == BidiTestSupport::drawnLabel(subtitle(name.readsAs), 600));
    }
}
