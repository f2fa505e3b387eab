/*
 * Tests PlaceSearch against a local FakeServer that answers the places search path from JSON
 * fixtures or from replies built in each test. The fixture points the search at the server's host
 * through a RequestQueue with a test key, and two QSignalSpy objects record the placesFound and
 * searchFailed signals. Each test starts a search, waits for either signal, and then checks the
 * parsed result or error kind and the query the server received. Proving that no request went out
 * relies on waitForALaterReplyFrom: a later request is answered only after any earlier one would
 * have reached the server.
 */
#include "platform/services/PlaceSearch.h"

#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"
#include "support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using SearchErrorKind = PlaceSearch::Error::Kind;

const QString kPath = QStringLiteral("/maps/api/place/search/json");
constexpr double kLat = 39.9042;
constexpr double kLon = 116.4074;

class PlaceSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // listen must succeed before origin() is read. Otherwise the service URL would point at
        // nothing.
        ASSERT_TRUE(server.listen());
        // The fixture folder answers GET /maps/api/place/search/json like a real host.
        search.setRequestQueue(&queue);
        search.setServiceUrl(PlaceSearch::serviceUrlOnHostOf(QUrl(server.origin())));
        search.setApiKey(QStringLiteral("test-key-1"));
    }

    void answerWithFixture(const char* name, int status = 200)
    {
        // The fixture folder comes from a build-time macro joined to the literal. An ASSERT here
        // leaves only this helper, so a missing file makes the test fail without stopping it.
        QFile file(QStringLiteral(DUV_FIXTURES_DIR "/services/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        server.route("GET", kPath, FakeServerReply::json(file.readAll(), status));
    }

    bool waitForOutcome(int ms = 5000)
    {
        // Waits until either spy has fired. The following processEvents lets a second queued
        // emission land, so the count checks can catch a doubled outcome.
        const bool ended = QTest::qWaitFor([&] { return found.count() + failed.count() > 0; }, ms);
        QCoreApplication::processEvents(); // a second outcome queued with it would show now
        return ended;
    }

    [[nodiscard]] PlaceSearch::Result result() const
    {
        // First emission, first argument. Call this only after found has at least one entry.
        return found.at(0).at(0).value<PlaceSearch::Result>();
    }
    [[nodiscard]] PlaceSearch::Error error() const
    {
        return failed.at(0).at(0).value<PlaceSearch::Error>();
    }

    FakeServer server;
    RequestQueue queue;
    PlaceSearch search;
    // The spies are declared after search, so they attach to a constructed object and are
    // destroyed before it.
    QSignalSpy found { &search, &PlaceSearch::placesFound };
    QSignalSpy failed { &search, &PlaceSearch::searchFailed };
};

TEST_F(PlaceSearchTest, NearbyAsksAroundTheCentreAndReadsThePlaces)
{
    answerWithFixture("places-nearby.json");
    ASSERT_TRUE(search.nearby(kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    const PlaceSearch::Result r = result();
    EXPECT_EQ(r.status, QStringLiteral("OK"));
    EXPECT_FALSE(r.byName);
    ASSERT_EQ(r.places.size(), 2);
    const PlaceSearch::Place& first = r.places.at(0);
    EXPECT_EQ(first.id, QStringLiteral("p-001"));
    EXPECT_EQ(first.name, QStringLiteral("老舍茶馆"));
    EXPECT_EQ(first.vicinity, QStringLiteral("前门西大街3号"));
    EXPECT_EQ(first.types, QStringList({ "cafe", "restaurant" }));
    EXPECT_DOUBLE_EQ(first.rating.toDouble(), 4.4);
    EXPECT_DOUBLE_EQ(first.latitude, 39.899512);
    EXPECT_DOUBLE_EQ(first.longitude, 116.393911);
    // The distance is measured from the search centre to the place, within 40 m of 1270 m.
    EXPECT_NEAR(first.distanceMeters, 1270, 40) << "from the search centre";
    EXPECT_TRUE(r.places.at(1).rating.isUndefined());

    const FakeServerRequest request = server.lastRequest();
    EXPECT_EQ(request.path, kPath);
    // The centre is sent as latitude,longitude with six decimals.
    EXPECT_EQ(request.queryValue("location"), QStringLiteral("39.904200,116.407400"));
    EXPECT_EQ(request.queryValue("radius"), QStringLiteral("250"));
    EXPECT_EQ(request.queryValue("types"), PlaceSearch::placeTypes().join('|'));
    // The raw query must carry the separator as %7C, not a bare |.
    EXPECT_TRUE(request.rawQuery.contains("airport%7Camusement_park%7C")) << "| is encoded";
    EXPECT_EQ(PlaceSearch::placeTypes().size(), 29);
    EXPECT_FALSE(request.hasQueryItem("name"));
    EXPECT_EQ(request.queryValue("sensor"), QStringLiteral("true"));
    EXPECT_EQ(request.queryValue("key"), QStringLiteral("test-key-1"));
    EXPECT_EQ(request.queryValue("language"), QStringLiteral("zh_CN"));
}

TEST_F(PlaceSearchTest, NameSearchEncodesTheTextAndTakesASingleResult)
{
    answerWithFixture("places-single.json");
    const QString name = QStringLiteral("太古里 & 咖啡#1");
    // The name contains a space, & and #. Each must be percent-encoded, or the server would split
    // the value or cut the query.
    ASSERT_TRUE(search.search(name, kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(found.count(), 1);
    const PlaceSearch::Result r = result();
    EXPECT_TRUE(r.byName);
    EXPECT_EQ(r.name, name);
    ASSERT_EQ(r.places.size(), 1);
    EXPECT_EQ(r.places.at(0).name, QStringLiteral("三里屯太古里"));
    EXPECT_EQ(r.places.at(0).types, QStringList { "shopping_mall" });

    const FakeServerRequest request = server.lastRequest();
    // A name search uses a 5000 m radius, where a nearby search uses 250 m.
    EXPECT_EQ(request.queryValue("radius"), QStringLiteral("5000"));
    EXPECT_EQ(request.queryValue("name"), name) << "one value, not split at & or #";
    EXPECT_FALSE(request.rawQuery.contains("&#")) << request.rawQuery.constData();
    // The raw query starts with the name's UTF-8 bytes percent-encoded, followed by the space, &
    // and space as %20%26%20.
    EXPECT_TRUE(request.rawQuery.contains("name=%E5%A4%AA%E5%8F%A4%E9%87%8C%20%26%20"));
}

TEST_F(PlaceSearchTest, NothingIsAskedWithoutACentreOrForBlankText)
{
    answerWithFixture("places-nearby.json");
    // (0, 0) counts as no centre, so both calls are refused at once. Blank or whitespace-only text
    // is refused as well.
    EXPECT_FALSE(search.nearby(0, 0));
    EXPECT_FALSE(search.search(QStringLiteral("咖啡"), 0, 0));
    EXPECT_FALSE(search.search(QStringLiteral(" \t "), kLat, kLon));
    EXPECT_FALSE(search.search(QString(), kLat, kLon));
    // A request of those would have reached the server before a later one is answered.
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(server.requestCount(), 1) << "only the later one";
    EXPECT_EQ(found.count() + failed.count(), 0);
}

TEST_F(PlaceSearchTest, StatusesAndBrokenRepliesEndAsAnswersOrFailures)
{
    struct Case
    {
        const char* label;
        FakeServerReply reply;
        bool answered;
        SearchErrorKind kind;
        int places;
    };
    // ZERO_RESULTS is an answer with no places. Refusal statuses, non-JSON bodies, a missing
    // status, a results value that is not a list, and HTTP 500 are failures of the listed kinds.
    const QList<Case> cases {
        { "zero results", FakeServerReply::json(R"({"status":"ZERO_RESULTS","results":[]})"), true,
            {}, 0 },
        { "denied", FakeServerReply::json(R"({"status":"REQUEST_DENIED","results":[]})"), false,
            SearchErrorKind::Refused, 0 },
        { "quota", FakeServerReply::json(R"({"status":"OVER_QUERY_LIMIT"})"), false,
            SearchErrorKind::Refused, 0 },
        { "not json", FakeServerReply::json("<html>busy</html>"), false,
            SearchErrorKind::BadResponse, 0 },
        { "no status", FakeServerReply::json(R"({"results":[]})"), false,
            SearchErrorKind::BadResponse, 0 },
        { "results not a list", FakeServerReply::json(R"({"status":"OK","results":{}})"), false,
            SearchErrorKind::BadResponse, 0 },
        { "http 500", FakeServerReply::json("{}", 500), false, SearchErrorKind::HttpStatus, 0 },
    };
    for (const Case& c : cases) {
        // Routes and spies are reset for each case, so every case sees only its own reply and its
        // own single outcome.
        server.clearRoutes();
        server.route("GET", kPath, c.reply);
        found.clear();
        failed.clear();
        ASSERT_TRUE(search.nearby(kLat, kLon));
        ASSERT_TRUE(waitForOutcome()) << c.label;
        EXPECT_EQ(found.count() + failed.count(), 1) << c.label;
        if (c.answered) {
            ASSERT_EQ(found.count(), 1) << c.label;
            EXPECT_EQ(result().places.size(), c.places) << c.label;
        } else {
            ASSERT_EQ(failed.count(), 1) << c.label;
            EXPECT_EQ(error().kind, c.kind) << c.label;
        }
    }
}

TEST_F(PlaceSearchTest, ANetworkFailureAndATimeOutAreFailures)
{
    // Closing the connection without a reply must be reported as Network, not as a bad response.
    server.route("GET", kPath, [](const FakeServerRequest&) {
        FakeServerReply reply;
        reply.dropConnection = true;
        return reply;
    });
    ASSERT_TRUE(search.nearby(kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(error().kind, SearchErrorKind::Network);

    failed.clear();
    server.clearRoutes();
    FakeServerReply hang;
    hang.hang = true;
    server.route("GET", kPath, hang);
    // With a 300 ms timeout and a server that never replies, the outcome is Timeout, and
    // afterwards the search reports that it is no longer running.
    search.setTimeoutMs(300);
    ASSERT_TRUE(search.nearby(kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(error().kind, SearchErrorKind::Timeout);
    EXPECT_FALSE(search.isRunning());
}

TEST_F(PlaceSearchTest, ASecondSearchDropsTheFirst)
{
    FakeServerReply slow = FakeServerReply::json(R"({"status":"OK","results":[{"name":"慢"}]})");
    slow.delayMs = 300;
    // Only the request named by the first search is delayed by 300 ms. Any other name gets the
    // fast reply.
    server.route("GET", kPath, [slow](const FakeServerRequest& request) {
        if (request.queryValue("name") == QStringLiteral("第一"))
            return slow;
        return FakeServerReply::json(R"({"status":"OK","results":[{"name":"快"}]})");
    });
    ASSERT_TRUE(search.search(QStringLiteral("第一"), kLat, kLon));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    // Rebuilds the first search's exact URL so a repeat of it can be sent later.
    const QUrl first(server.origin() + QString::fromUtf8(server.lastRequest().target));
    ASSERT_TRUE(search.search(QStringLiteral("第二"), kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    // A repeat of the first URL is answered after the delayed original. Once it returns, the
    // dropped search's reply has arrived and must have been ignored.
    ASSERT_TRUE(waitForALaterReply(first)); // the dropped search's answer is in
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(result().name, QStringLiteral("第二"));
    EXPECT_EQ(result().places.at(0).name, QStringLiteral("快"));
}

TEST_F(PlaceSearchTest, NoKeyIsSentWhenNoneIsSet)
{
    // With an empty key the request omits the key item entirely, not key=.
    search.setApiKey(QString());
    answerWithFixture("places-zero.json");
    ASSERT_TRUE(search.nearby(kLat, kLon));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(server.lastRequest().hasQueryItem("key"));
}

} // namespace
