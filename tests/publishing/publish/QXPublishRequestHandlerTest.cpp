/*
 * Drives QXPublishRequestHandler against the fixture's fake server and records each delegate
 * callback as one line in a shared log, so tests compare the request sent with the text heard.
 * Parameterised form cases check path, session, content type and JSON body for moods, photos,
 * events and wall posts. Other tests cover where an event's city comes from, parsing replies into
 * media or activities, the per-account publish counters, failure codes, and a handler with no
 * delegate or one destroyed mid-request. run() waits for the log to grow, so each operation is
 * expected to end in a delegate callback.
 */
#include "publishing/publish/QXPublishRequestHandler.h"

#include "core/ServerTestFixture.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXActivity.h"
#include "core/model/QXLocation.h"
#include "core/model/QXMedia.h"
#include "platform/net/NetError.h"
#include "tests/support/LaterReply.h"

#include <QJsonDocument>
#include <functional>

namespace {

using Call = std::function<void(QXPublishRequestHandler&)>;

// Turns each callback into a log line of request type plus entity kind and id, or request type
// plus error codes, and keeps the last finished entity. The log is shared by pointer with the
// fixture, which reads it once the handler has called back.
class LogPublishDelegate final : public QObject, public QXPublishRequestDelegate
{
public:
    explicit LogPublishDelegate(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity) override
    {
        // Kinds other than Media and Activity log as "entity", a word none of the expected lines
        // contains.
        const char* kind = entity->kind() == QXEntity::Kind::Media
            ? "media"
            : (entity->kind() == QXEntity::Kind::Activity ? "activity" : "entity");
        *m_log << QStringLiteral("finish type %1 %2 %3")
                      .arg(handler->requestType())
                      .arg(QLatin1String(kind))
                      .arg(entity->id());
        // Kept so a test can downcast it to QXMedia or QXActivity and check the id parsed from the
        // reply.
        last = entity;
    }
    void requestHandlerDidFailPublishRequest(
        QXPublishRequestHandler* handler, const QXError& error) override
    {
        *m_log << QStringLiteral("fail type %1 code %2 sub %3")
                      .arg(handler->requestType())
                      .arg(error.code())
                      .arg(error.subCode());
    }

    QXEntityPtr last;

private:
    std::shared_ptr<QStringList> m_log;
};

QDateTime utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Every field but remark and detail address is set, and both coordinates are nonzero so the
// coordinate object is sent.
QXPublishPlace beijing()
{
    QXPublishPlace place;
    place.country = QStringLiteral("中国");
    place.state = QStringLiteral("北京市");
    place.city = QStringLiteral("北京");
    place.district = QStringLiteral("东城区");
    // The optional is engaged even though the string is null, which is what puts "street":"" into
    // the expected mood body.
    place.street = QString(); // an empty text is still sent
    place.latitude = 39.9087;
    place.longitude = 116.3975;
    return place;
}

// The remark and detail address are joined with two spaces into the body's mark. The times 1000
// and 7201000 ms are two hours apart and go out as plain millisecond numbers.
QXPublishEvent hike()
{
    QXPublishEvent event;
    event.place.remark = QStringLiteral("香山公园");
    event.place.detailAddress = QStringLiteral("北京市海淀区买卖街40号");
    event.place.city = QStringLiteral("北京");
    event.place.latitude = 39.99;
    event.place.longitude = 116.19;
    event.startTime = utc(1000);
    event.endTime = utc(7201000);
    return event;
}

class PublishHandlerTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Counters start at 5 emotions, 8 photos and 2 events, so each counted success moves one
        // of them by exactly one.
        AppAccount::account().setCreateEmotionsSize(5);
        AppAccount::account().setCreatePhotosSize(8);
        AppAccount::account().setPublishEventsSize(2);
        // Every method on every path gets id 9000000000123, which does not fit in 32 bits, so a
        // finish line only matches if the id survives as a 64-bit value.
        server.route("*", QStringLiteral("**"), FakeServerReply::json(R"({"id":9000000000123})"));
    }

    // Runs one operation and returns what the delegate heard.
    QString run(const Call& call)
    {
        // Remembers the log size so it can wait for a new line and return only what this call
        // added. If nothing arrives, the EXPECT fails and an empty string comes back.
        const qsizetype before = log->size();
        call(*handler);
        EXPECT_TRUE(waitForLog(before));
        return log->size() > before ? log->last() : QString();
    }

    // Members initialise in declaration order: the delegate shares the fixture's log, then the
    // handler is built with it. Swapping the two declarations would read the delegate before it
    // exists.
    std::unique_ptr<LogPublishDelegate> delegate = std::make_unique<LogPublishDelegate>(log);
    std::unique_ptr<QXPublishRequestHandler> handler
        = std::make_unique<QXPublishRequestHandler>(delegate.get());
};

// One publish operation with the API path, JSON body, request type number and entity kind it must
// produce. The call receives the handler, so each case can pick its own publish method and
// arguments.
struct FormCase
{
    const char* name;
    Call call;
    QString path;
    QByteArray body;
    int type;
    const char* kind;
};

// Names the case by its label, so gtest output shows that instead of the lambda and byte array.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

class PublishFormTest : public PublishHandlerTest, public ::testing::WithParamInterface<FormCase>
{
};

// Every case first sets the location service's latest city to 上海; only the event cases send it,
// inside the event's location.
TEST_P(PublishFormTest, SendsTheBodyAndHandsBackTheCreatedObject)
{
    const FormCase& c = GetParam();
    auto latest = std::make_shared<QXLocation>();
    latest->setCity(QStringLiteral("上海"));
    QXLocationManager::sharedLocationManager().setLatestLocation(latest);

    const QString heard = run(c.call);
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.apiPath, c.path);
    // The token the fixture signed in with travels as the session query parameter, not in the
    // body.
    EXPECT_EQ(sent.queryValue("session"), kToken);
    EXPECT_EQ(sent.header("content-type"), "application/json; charset=UTF-8");
    // Bodies are compared as parsed JSON objects, so key order and whitespace in the expected
    // strings do not matter. The raw body is printed on mismatch.
    EXPECT_EQ(sent.jsonBody(), QJsonDocument::fromJson(c.body).object()) << sent.body.toStdString();
    // Across the cases the reported types are 1 for a mood, 2 for a photo, 3 for an event and 4
    // for a wall post.
    EXPECT_EQ(heard,
        QStringLiteral("finish type %1 %2 9000000000123").arg(c.type).arg(QLatin1String(c.kind)));
}

INSTANTIATE_TEST_SUITE_P(Operations, PublishFormTest,
    ::testing::Values(
        FormCase { "MoodAlone",
            [](auto& h) { h.publishMood(QStringLiteral("心情不错"), std::nullopt, std::nullopt); },
            "users/1001/emotions.cn.json", R"({"medium":{"description":"心情不错"}})", 1, "media" },
        FormCase { "MoodWithPlaceAndSina",
            [](auto& h) {
                // QXPublishShare { true } sets only the first flag, which shows up as sinaStatus
                // 1. Unset flags are left out of connect.
                h.publishMood(QStringLiteral("到北京了"), beijing(), QXPublishShare { true });
            },
            "users/1001/emotions.cn.json",
            R"({"medium":{"description":"到北京了","location":{"country":"中国","state":"北京市",
                "city":"北京","district":"东城区","street":"",
                "coordinate":{"latitude":39.9087,"longitude":116.3975}},
                "connect":{"sinaStatus":1}}})",
            1, "media" },
        FormCase { "MoodWithEmptyPlaceAndNoShares",
            [](auto& h) {
                // An empty place and an all-false share add neither location nor connect, so the
                // body matches the one with both absent.
                h.publishMood(QStringLiteral("hi"), QXPublishPlace {}, QXPublishShare {});
            },
            "users/1001/emotions.cn.json", R"({"medium":{"description":"hi"}})", 1, "media" },
        FormCase { "PlaceOnTheEquator",
            [](auto& h) {
                QXPublishPlace place = beijing();
                // A zero latitude drops the whole coordinate object even though longitude is still
                // set, while the text fields stay.
                place.latitude = 0;
                h.publishMood(QStringLiteral("hi"), place, std::nullopt);
            },
            "users/1001/emotions.cn.json",
            R"({"medium":{"description":"hi","location":{"country":"中国","state":"北京市",
                "city":"北京","district":"东城区","street":""}}})",
            1, "media" },
        FormCase { "PhotoWithoutText",
            [](auto& h) {
                // A null description still goes out as "description":"". The flags false, true,
                // true become tencentStatus and renrenStatus, with no sinaStatus.
                h.publishPhoto(QString(), QXPublishPhoto { QStringLiteral("/9j/AAE="), "jpg" },
                    std::nullopt, QXPublishShare { false, true, true });
            },
            "users/1001/photos.cn.json",
            R"({"medium":{"description":"","data":"/9j/AAE=","mimeType":"jpg",
                "connect":{"tencentStatus":1,"renrenStatus":1}}})",
            2, "media" },
        FormCase { "EventWithEverything",
            [](auto& h) {
                // The remark and detail address are joined by two spaces into mark, and the
                // event's own city 北京 gives way to the service's 上海. The photo goes under medium
                // without a description, and both times are sent as epoch milliseconds.
                h.publishEvent(QStringLiteral("爬山"),
                    QXPublishPhoto { QStringLiteral("/9j/AAE="), "jpg" }, hike(),
                    QXPublishShare { true, true });
            },
            "events.cn.json",
            R"({"event":{"description":"爬山","medium":{"data":"/9j/AAE=","mimeType":"jpg"},
                "location":{"mark":"香山公园  北京市海淀区买卖街40号","city":"上海",
                "coordinate":{"latitude":39.99,"longitude":116.19}},
                "startTime":1000,"endTime":7201000,
                "connect":{"sinaStatus":1,"tencentStatus":1}}})",
            3, "activity" },
        FormCase { "EventWithRemarkAlone",
            [](auto& h) {
                QXPublishEvent event = hike();
                // Without a detail address, mark is the remark alone. The zero latitude drops only
                // the coordinate, and city still comes from the location service.
                event.place.detailAddress.reset();
                event.place.city.reset();
                event.place.latitude = 0;
                h.publishEvent(QStringLiteral("爬山"), std::nullopt, event, std::nullopt);
            },
            "events.cn.json",
            R"({"event":{"description":"爬山","location":{"mark":"香山公园","city":"上海"},
                "startTime":1000,"endTime":7201000}})",
            3, "activity" },
        FormCase { "EventWithoutEndTime",
            [](auto& h) {
                QXPublishEvent event = hike();
                // An invalid end time removes both startTime and endTime from the body, not just
                // the missing one.
                event.endTime = QDateTime();
                h.publishEvent(QStringLiteral("爬山"), std::nullopt, event, std::nullopt);
            },
            "events.cn.json",
            R"({"event":{"description":"爬山","location":{"mark":"香山公园  北京市海淀区买卖街40号",
                "city":"上海","coordinate":{"latitude":39.99,"longitude":116.19}}}})",
            3, "activity" },
        FormCase { "EventWithoutEventValue",
            [](auto& h) {
                // With no event value only the description is sent; no location or times are made
                // up.
                h.publishEvent(QStringLiteral("爬山"), std::nullopt, std::nullopt, std::nullopt);
            },
            "events.cn.json", R"({"event":{"description":"爬山"}})", 3, "activity" },
        FormCase { "WallPostOnALongId",
            [](auto& h) {
                // The id 8589934593 does not fit in 32 bits and appears unchanged in the path,
                // which is keyed on this id rather than on the signed-in member 1001.
                h.publishWallPost(
                    QStringLiteral("到此一游"), std::nullopt, std::nullopt, 8589934593LL);
            },
            "users/8589934593/doodles.cn.json", R"({"medium":{"description":"到此一游"}})", 4,
            "media" }),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a latest location with no city and no latest location at all. In both, hike() still sets
// 北京 on the event's place.
TEST_F(PublishHandlerTest, EventIsFiledOnlyUnderTheLocationServicesCity)
{
    // The event's own city is not where it is filed, even when the service knows none.
    for (const QXLocationPtr& latest : { std::make_shared<QXLocation>(), QXLocationPtr() }) {
        QXLocationManager::sharedLocationManager().setLatestLocation(latest);
        run([&](auto& h) {
            h.publishEvent(QStringLiteral("爬山"), std::nullopt, hike(), std::nullopt);
        });
        const QJsonObject location = server.lastRequest()
                                         .jsonBody()
                                         .value(u"event")
                                         .toObject()
                                         .value(u"location")
                                         .toObject();
        EXPECT_FALSE(location.contains(u"city")) << (latest ? "no city" : "no location");
        EXPECT_TRUE(location.contains(u"mark"));
    }
}

// With neither the event nor the location service giving a city, city is omitted while mark is
// still sent.
TEST_F(PublishHandlerTest, EventWithoutACityAnywhereSendsNoCity)
{
    QXLocationManager::sharedLocationManager().setLatestLocation(std::make_shared<QXLocation>());
    QXPublishEvent event = hike();
    event.place.city.reset();
    run([&](auto& h) {
        h.publishEvent(QStringLiteral("爬山"), std::nullopt, event, std::nullopt);
    });
    const QJsonObject location
        = server.lastRequest().jsonBody().value(u"event").toObject().value(u"location").toObject();
    EXPECT_FALSE(location.contains(u"city"));
    EXPECT_TRUE(location.contains(u"mark"));
}

// These per-path routes answer in place of SetUp's catch-all, so each publish parses its own id. A
// mood reply becomes QXMedia and an event reply QXActivity.
TEST_F(PublishHandlerTest, RepliesBecomeTheCreatedObjects)
{
    server.route("POST", QStringLiteral("users/*/emotions.cn.json"),
        FakeServerReply::json(R"({"id":7001,"mediumType":0,"description":"心情不错"})"));
    server.route("POST", QStringLiteral("events.cn.json"),
        FakeServerReply::json(R"({"id":8001,"description":"爬山","startTime":1000})"));
    run([](auto& h) { h.publishMood(QStringLiteral("心情不错"), std::nullopt, std::nullopt); });
    auto media = std::dynamic_pointer_cast<QXMedia>(delegate->last);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->id(), 7001);
    run([](auto& h) {
        h.publishEvent(QStringLiteral("爬山"), std::nullopt, hike(), std::nullopt);
    });
    auto activity = std::dynamic_pointer_cast<QXActivity>(delegate->last);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->id(), 8001);
}

// From SetUp's 5, 8 and 2, one mood makes emotions 6, one photo makes photos 9 and one event makes
// events 3. The wall post moves none of the three counters checked.
TEST_F(PublishHandlerTest, EachPublishCountsOnTheMembersAccount)
{
    const AppAccount& account = AppAccount::account();
    run([](auto& h) { h.publishMood(QStringLiteral("a"), std::nullopt, std::nullopt); });
    run([](auto& h) {
        h.publishPhoto(QString(), QXPublishPhoto { "x" }, std::nullopt, std::nullopt);
    });
    run([](auto& h) { h.publishEvent(QStringLiteral("b"), std::nullopt, hike(), std::nullopt); });
    run([](auto& h) { h.publishWallPost(QStringLiteral("c"), std::nullopt, std::nullopt, 1002); });
    EXPECT_EQ(account.createEmotionsSize(), 6);
    EXPECT_EQ(account.createPhotosSize(), 9);
    EXPECT_EQ(account.publishEventsSize(), 3);

    // A failed publish, or one answered after the account changed, counts nothing.
    server.route("POST", QStringLiteral("**"), FakeServerReply::error(500, 500));
    run([](auto& h) { h.publishMood(QStringLiteral("a"), std::nullopt, std::nullopt); });
    EXPECT_EQ(account.createEmotionsSize(), 6);
    // A reply delayed 200 ms leaves time to switch the member id to 2002 before it lands. The
    // success still reaches the delegate, since the log grows, but adds nothing to the counter.
    server.route("POST", QStringLiteral("**"), slowReply(R"({"id":1})", 200));
    const qsizetype before = log->size();
    handler->publishMood(QStringLiteral("a"), std::nullopt, std::nullopt);
    AppAccount::account().setId(2002);
    ASSERT_TRUE(waitForLog(before));
    EXPECT_EQ(account.createEmotionsSize(), 6);
}

// A fake server reply paired with the code and sub-code the delegate must report for it.
struct FailureCase
{
    const char* name;
    FakeServerReply reply;
    int code;
    int subCode;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class PublishFailureTest : public PublishHandlerTest,
                           public ::testing::WithParamInterface<FailureCase>
{
};

// A mood (type 1) and an event (type 3) must report the same codes, and neither failure moves the
// counters off their starting 5 and 2.
TEST_P(PublishFailureTest, ReachesTheDelegateAsAnError)
{
    const FailureCase& c = GetParam();
    server.route("POST", QStringLiteral("**"), c.reply);
    for (const auto& [type, call] : std::initializer_list<std::pair<int, Call>> {
             { 1, [](auto& h) { h.publishMood(QStringLiteral("a"), std::nullopt, std::nullopt); } },
             { 3,
                 [](auto& h) {
                     h.publishEvent(QStringLiteral("b"), std::nullopt, hike(), std::nullopt);
                 } },
         }) {
        EXPECT_EQ(run(call),
            QStringLiteral("fail type %1 code %2 sub %3").arg(type).arg(c.code).arg(c.subCode));
    }
    EXPECT_EQ(AppAccount::account().createEmotionsSize(), 5);
    EXPECT_EQ(AppAccount::account().publishEventsSize(), 2);
}

// An error reply reports its own code pair, and a bare status such as 304 or 500 becomes both code
// and sub-code. A body that is not a JSON object, or a dropped connection, becomes the network
// layer's own code.
INSTANTIATE_TEST_SUITE_P(Codes, PublishFailureTest,
    ::testing::Values(FailureCase { "Banned", FakeServerReply::error(400, 2024), 400, 2024 },
        FailureCase { "OtherRefusal", FakeServerReply::error(400, 2009), 400, 2009 },
        FailureCase { "Maintenance", FakeServerReply::json("", 304), 304, 304 },
        FailureCase { "NotAllowed", FakeServerReply::error(403, 403), 403, 403 },
        FailureCase { "ServerError", FakeServerReply::json("oops", 500), 500, 500 },
        FailureCase { "NotTheCreatedObject", FakeServerReply::json("[1,2]"),
            NetErrorCode::kBadServerResponse, NetErrorCode::kBadServerResponse },
        FailureCase { "NotJson", FakeServerReply::json("<html>"), NetErrorCode::kBadServerResponse,
            NetErrorCode::kBadServerResponse },
        FailureCase { "Dropped", ServerTestFixture::droppedReply(),
            NetErrorCode::kNetworkConnectionLost, NetErrorCode::kNetworkConnectionLost }),
    [](const auto& info) { return std::string(info.param.name); });

// With no delegate the request is still sent and finishes, which is detected through
// hasRequestsInFlight because no log line will come. Then a handler destroyed while a slow reply
// is pending must not reach the delegate when that reply arrives.
TEST_F(PublishHandlerTest, AHandlerThatIsGoneOrHasNoDelegateTellsNoOne)
{
    handler->setDelegate(nullptr);
    handler->publishMood(QStringLiteral("a"), std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.requestCount() == 1 && !handler->hasRequestsInFlight(); }, 5000))
        << "the reply came";
    EXPECT_TRUE(log->isEmpty());

    handler->setDelegate(delegate.get());
    server.route("POST", QStringLiteral("**"), slowReply(R"({"id":1})", 200));
    handler->publishMood(QStringLiteral("a"), std::nullopt, std::nullopt);
    handler.reset();
    // Waits until the delayed reply has actually been delivered, so the empty log shows the
    // destroyed handler ignored it rather than not having heard it yet.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("x")), "POST"));
    EXPECT_TRUE(log->isEmpty());
}

} // namespace
