/*
 * Tests Geocoder reverse lookups against a FakeServer. The fixture points the geocoder at the
 * server with serviceUrlOnHostOf, answers on kGeocodePath, and spies on placemarkFound and
 * lookupFailed. The cases check parsed placemark fields, query parameters and encoding, the
 * failure kind for each bad answer, time-outs, replaced and cancelled lookups, URL building and
 * street parsing.
 */
#include "platform/services/Geocoder.h"

#include "platform/kit/FakeClock.h"
#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"
#include "support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = Geocoder::Error::Kind;

// A missing fixture records a failure but returns empty bytes, so the test goes on and fails on
// its own checks.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(DUV_FIXTURES_DIR "/services/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

const QString kGeocodePath = QStringLiteral("/maps/api/geocode/json");

class GeocoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server listens before its origin is used, so the service URL gets a real port.
        ASSERT_TRUE(server.listen());
        geocoder.setRequestQueue(&queue);
        geocoder.setServiceUrl(Geocoder::serviceUrlOnHostOf(QUrl(server.origin())));
    }

    void answerWith(const FakeServerReply& reply) { server.route("GET", kGeocodePath, reply); }

    // Waits for the lookup's outcome, then lets what it queued run, to catch a second one.
    bool waitForOutcome(int ms = 5000)
    {
        // Waits for either signal, then runs queued events once, so a stray second signal shows up
        // in counts the tests expect to be exactly 1.
        const bool ended = QTest::qWaitFor([&] { return found.count() + failed.count() > 0; }, ms);
        QCoreApplication::processEvents();
        return ended;
    }

    // Waits until the server has seen a lookup of `latitude`; its target, to ask again.
    [[nodiscard]] QUrl seenLookup(const char* latitude)
    {
        QUrl seen;
        (void)QTest::qWaitFor(
            [&] {
                for (const FakeServerRequest& r : server.requests()) {
                    if (r.queryValue(QStringLiteral("latlng")).startsWith(QLatin1String(latitude)))
                        seen = QUrl(server.origin() + QString::fromUtf8(r.target));
                }
                return seen.isValid();
            },
            5000);
        return seen;
    }

    // Reads the first emission's first argument, so it is only valid after the spy has fired.
    [[nodiscard]] Placemark placemark() const { return found.at(0).at(0).value<Placemark>(); }
    [[nodiscard]] Geocoder::Error error() const
    {
        return failed.at(0).at(0).value<Geocoder::Error>();
    }

    FakeServer server;
    RequestQueue queue;
    Geocoder geocoder;
    // The spies are declared after geocoder, and members are built in declaration order, so they
    // attach to a constructed object.
    QSignalSpy found { &geocoder, &Geocoder::placemarkFound };
    QSignalSpy failed { &geocoder, &Geocoder::lookupFailed };
};

TEST_F(GeocoderTest, FindsTheFirstResultsAddress)
{
    answerWith(FakeServerReply::json(fixture("geocode-beijing.json")));
    geocoder.reverseGeocode(39.901404, 116.406243);
    // isRunning is true straight after reverseGeocode and false once the outcome arrives.
    EXPECT_TRUE(geocoder.isRunning());
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(geocoder.isRunning());

    const Placemark p = placemark();
    EXPECT_EQ(p.country, QStringLiteral("中国"));
    EXPECT_EQ(p.state, QStringLiteral("北京市"));
    EXPECT_EQ(p.city, QStringLiteral("北京市"));
    EXPECT_EQ(p.district, QStringLiteral("东城区"));
    EXPECT_EQ(p.street, QStringLiteral("东长安街 4"));
    EXPECT_EQ(p.formattedAddress, QStringLiteral("中国北京市东城区东长安街4号"));

    ASSERT_EQ(server.requestCount(), 1);
    const FakeServerRequest request = server.lastRequest();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.path, kGeocodePath);
    // Coordinates are sent with six decimals, joined by a comma that the raw query shows encoded
    // as %2C. By default sensor is true, language is zh_CN, and no key is sent.
    EXPECT_EQ(request.queryValue(QStringLiteral("latlng")), QStringLiteral("39.901404,116.406243"));
    EXPECT_EQ(request.queryValue(QStringLiteral("sensor")), QStringLiteral("true"));
    EXPECT_EQ(request.queryValue(QStringLiteral("language")), QStringLiteral("zh_CN"));
    EXPECT_FALSE(request.hasQueryItem(QStringLiteral("key")));
    EXPECT_TRUE(request.rawQuery.contains("latlng=39.901404%2C116.406243"))
        << request.rawQuery.constData();
}

// The lake fixture's city comes from a natural feature, and district and street stay null rather
// than empty. 36.9 is sent as 36.900000.
TEST_F(GeocoderTest, NaturalFeatureStandsInForTheCityAndMissingPartsStayNull)
{
    answerWith(FakeServerReply::json(fixture("geocode-lake.json")));
    geocoder.reverseGeocode(36.9, 100.2);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(found.count(), 1);
    const Placemark p = placemark();
    EXPECT_EQ(p.city, QStringLiteral("青海湖"));
    EXPECT_EQ(p.state, QStringLiteral("青海省"));
    EXPECT_TRUE(p.district.isNull());
    EXPECT_TRUE(p.street.isNull());
    EXPECT_EQ(server.lastRequest().queryValue(QStringLiteral("latlng")),
        QStringLiteral("36.900000,100.200000"));
}

// A key containing &, =, space and # must arrive intact, encoded in the raw query. A negative
// latitude keeps its sign.
TEST_F(GeocoderTest, KeyAndLanguageAreSettingsAndTravelEncoded)
{
    answerWith(FakeServerReply::json(fixture("geocode-beijing.json")));
    geocoder.setApiKey(QStringLiteral("k&y=1 2#"));
    geocoder.setLanguage(QStringLiteral("en"));
    geocoder.reverseGeocode(-33.8688, 151.2093);
    ASSERT_TRUE(waitForOutcome());
    const FakeServerRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue(QStringLiteral("key")), QStringLiteral("k&y=1 2#"));
    EXPECT_EQ(request.queryValue(QStringLiteral("language")), QStringLiteral("en"));
    EXPECT_EQ(
        request.queryValue(QStringLiteral("latlng")), QStringLiteral("-33.868800,151.209300"));
    EXPECT_TRUE(request.rawQuery.contains("key=k%26y%3D1%202%23")) << request.rawQuery.constData();
}

// One failure row: the reply, and the expected kind, code and service status text.
struct FailureCase
{
    const char* name;
    FakeServerReply reply;
    Kind kind;
    int code;
    const char* status;
};

// Each round clears routes and spies first. Status holds the service status text when the body has
// a readable one and is empty otherwise. "OK" with an empty list is NoResult, but "OK" with no
// list, a non-object result or a result without an address is BadResponse.
TEST_F(GeocoderTest, EveryBadAnswerIsAFailureNeverAnEmptyPlacemark)
{
    FakeServerReply dropped;
    dropped.dropConnection = true;
    const FailureCase cases[] = {
        { "zero results", FakeServerReply::json(fixture("geocode-zero.json")), Kind::NoResult, 0,
            "ZERO_RESULTS" },
        { "denied", FakeServerReply::json(fixture("geocode-denied.json")), Kind::Refused, 0,
            "REQUEST_DENIED" },
        { "OK without results", FakeServerReply::json(R"({"status":"OK","results":[]})"),
            Kind::NoResult, 0, "OK" },
        { "server error", FakeServerReply::json("{}", 500), Kind::HttpStatus, 500, "" },
        { "not found", FakeServerReply::json("", 404), Kind::HttpStatus, 404, "" },
        { "not JSON", FakeServerReply::json("<html>maintenance</html>"), Kind::BadResponse, 0, "" },
        { "empty body", FakeServerReply::json(""), Kind::BadResponse, 0, "" },
        { "array", FakeServerReply::json("[]"), Kind::BadResponse, 0, "" },
        { "no status", FakeServerReply::json(R"({"results":[{"formatted_address":"x"}]})"),
            Kind::BadResponse, 0, "" },
        { "status not text", FakeServerReply::json(R"({"status":1,"results":[]})"),
            Kind::BadResponse, 0, "" },
        { "OK without list", FakeServerReply::json(R"({"status":"OK"})"), Kind::BadResponse, 0,
            "OK" },
        { "result not object", FakeServerReply::json(R"({"status":"OK","results":[42]})"),
            Kind::BadResponse, 0, "OK" },
        { "result without address",
            FakeServerReply::json(R"({"status":"OK","results":[{"types":["route"]}]})"),
            Kind::BadResponse, 0, "OK" },
        { "truncated", FakeServerReply::json(fixture("geocode-beijing.json").left(200)),
            Kind::BadResponse, 0, "" },
        { "connection dropped", dropped, Kind::Network, 0, "" },
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRoutes();
        found.clear();
        failed.clear();
        answerWith(c.reply);
        geocoder.reverseGeocode(39.9, 116.4);
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(found.count(), 0);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(error().kind, c.kind);
        // For a dropped connection only the sign of the code is checked. Every other kind must
        // match exactly: the HTTP status or 0.
        if (c.kind == Kind::Network) {
            EXPECT_LT(error().code, 0);
        } else {
            EXPECT_EQ(error().code, c.code);
        }
        EXPECT_EQ(error().status, QString::fromLatin1(c.status));
        EXPECT_FALSE(geocoder.isRunning());
    }
}

TEST_F(GeocoderTest, ASilentServerTimesOut)
{
    FakeServerReply hang;
    hang.hang = true;
    answerWith(hang);
    // A 300 ms limit must end a hung lookup with Timeout and kTimedOut, leaving nothing running.
    geocoder.setTimeoutMs(300);
    geocoder.reverseGeocode(39.9, 116.4);
    ASSERT_TRUE(waitForOutcome(3000));
    EXPECT_FALSE(geocoder.isRunning()) << "nothing left to answer later";
    EXPECT_EQ(found.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(error().kind, Kind::Timeout);
    EXPECT_EQ(error().code, NetErrorCode::kTimedOut);
}

TEST_F(GeocoderTest, DefaultTimeOutIsTwentySecondsForTheWholeLookup)
{
    // With FakeClock in place, advancing it 19999 ms gives no failure and one more ms gives
    // Timeout, so the default 20000 ms limit is met exactly.
    FakeClock clock;
    FakeServerReply hang;
    hang.hang = true;
    answerWith(hang);
    EXPECT_EQ(geocoder.timeoutMs(), 20000);
    geocoder.reverseGeocode(39.9, 116.4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 3000));
    clock.advance(19999);
    EXPECT_EQ(failed.count(), 0);
    clock.advance(1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(error().kind, Kind::Timeout);
}

TEST_F(GeocoderTest, ANewLookupDropsTheRunningOne)
{
    // A lookup starting at 39. gets the Beijing fixture after 300 ms; any other gets the lake
    // fixture at once.
    server.route("GET", kGeocodePath, [](const FakeServerRequest& request) {
        const bool first = request.queryValue(QStringLiteral("latlng")).startsWith(u"39.");
        FakeServerReply reply
            = FakeServerReply::json(fixture(first ? "geocode-beijing.json" : "geocode-lake.json"));
        reply.delayMs = first ? 300 : 0;
        return reply;
    });
    geocoder.reverseGeocode(39.9, 116.4);
    const QUrl first = seenLookup("39.");
    ASSERT_TRUE(first.isValid());
    // The second lookup replaces the first. After the first reply arrives, only the lake placemark
    // has been reported, and there are no failures.
    geocoder.reverseGeocode(36.9, 100.2);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitForALaterReply(first)); // the dropped lookup's answer is in
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(placemark().city, QStringLiteral("青海湖"));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(GeocoderTest, CancelledOrDestroyedLookupsCallNobody)
{
    FakeServerReply slow = FakeServerReply::json(fixture("geocode-beijing.json"));
    slow.delayMs = 200;
    answerWith(slow);
    geocoder.reverseGeocode(39.9, 116.4);
    // A cancel right after reverseGeocode stops the lookup at once.
    geocoder.cancel();
    EXPECT_FALSE(geocoder.isRunning());

    auto doomed = std::make_unique<Geocoder>();
    doomed->setRequestQueue(&queue);
    doomed->setServiceUrl(geocoder.serviceUrl());
    int calls = 0;
    // Using server as the context keeps these connections alive after doomed is destroyed, so any
    // late emission would still be counted.
    QObject::connect(doomed.get(), &Geocoder::placemarkFound, &server, [&] { ++calls; });
    QObject::connect(doomed.get(), &Geocoder::lookupFailed, &server, [&] { ++calls; });
    doomed->reverseGeocode(31.2, 121.5);
    const QUrl doomedLookup = seenLookup("31.");
    ASSERT_TRUE(doomedLookup.isValid());
    // The geocoder is destroyed after the server has its request but before the 200 ms reply.
    doomed.reset();

    // Answered in order: both slow answers are in once a later one is.
    ASSERT_TRUE(waitForALaterReply(doomedLookup));
    EXPECT_EQ(found.count() + failed.count(), 0);
    EXPECT_EQ(calls, 0);
}

TEST(Geocoder, ServiceUrlFollowsTheHostItIsGiven)
{
    // serviceUrlOnHostOf keeps the scheme, host and port and replaces the path with the geocode
    // path.
    EXPECT_EQ(
        Geocoder::serviceUrlOnHostOf(QUrl(QStringLiteral("https://api.example.test:8443/api/")))
            .toString(),
        QStringLiteral("https://api.example.test:8443/maps/api/geocode/json"));
    EXPECT_EQ(
        Geocoder::serviceUrlOnHostOf(QUrl(QStringLiteral("http://127.0.0.1:5123/api/"))).toString(),
        QStringLiteral("http://127.0.0.1:5123/maps/api/geocode/json"));

    Geocoder geocoder;
    EXPECT_EQ(geocoder.serviceUrl().toString(), Geocoder::kDefaultServiceUrl);
    geocoder.setServiceUrl(QUrl(QStringLiteral("https://maps.example.test/geo?client=duv")));
    // lookupUrl keeps an existing query and adds latlng, sensor and language after it, for example
    // 1.5 and 2.25 give 1.500000%2C2.250000.
    EXPECT_EQ(geocoder.lookupUrl(1.5, 2.25).toString(QUrl::FullyEncoded),
        QStringLiteral("https://maps.example.test/geo?client=duv&latlng=1.500000%2C2.250000"
                       "&sensor=true&language=zh_CN"));
}

TEST(Geocoder, StreetIsRouteAndNumberWhicheverExist)
{
    // Wraps the given components in an OK reply and parses it. If parsing fails, the test fails
    // and "<failed>" is returned.
    const auto streetOf = [](const char* components) {
        const QByteArray body = QByteArray(R"({"status":"OK","results":[{"address_components":)")
            + components + "}]}";
        Geocoder::Error error;
        const auto placemark = Geocoder::parseReply(body, &error);
        EXPECT_TRUE(placemark.has_value()) << components;
        return placemark ? placemark->street : QStringLiteral("<failed>");
    };
    // Route and street number are joined by a space. Either one alone becomes the street, and with
    // neither the street is null.
    EXPECT_EQ(
        streetOf(
            R"([{"long_name":"长安街","types":["route"]},{"long_name":"1","types":["street_number"]}])"),
        QStringLiteral("长安街 1"));
    EXPECT_EQ(streetOf(R"([{"long_name":"长安街","types":["route"]}])"), QStringLiteral("长安街"));
    EXPECT_EQ(streetOf(R"([{"long_name":"1","types":["street_number"]}])"), QStringLiteral("1"));
    EXPECT_TRUE(streetOf(R"([{"long_name":"中国","types":["country"]}])").isNull());
    // A named but empty component is kept as empty, not as missing.
    const QString empty = streetOf(R"([{"long_name":"","types":["route"]}])");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

} // namespace
