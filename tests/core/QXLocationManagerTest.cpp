/*
 * Tests QXLocationManager, which receives device fixes from a LocationProvider and shifts them
 * with shiftToMapDatum. Each accepted fix becomes latestLocation, with the old object kept as
 * previousLocation, is saved to UserDefaults and is reported to listeners and then the delegate.
 * The manager then looks the address up with a GET and, for a signed-in account, uploads it with a
 * PUT to users/<id>.cn.json, subject to a distance and time throttle. The fixture points requests
 * at a FakeServer and freezes time with FakeClock. A FixedLocationProvider that answers only when
 * pushed makes each fix arrive synchronously. Later tests cover the shared instance, launch
 * options and the sign-in hook.
 */
#include "core/location/QXLocationManager.h"

#include "AppStateTestFixture.h"
#include "core/app/CoreHooks.h"
#include "core/app/LaunchOptions.h"
#include "core/location/QXLocationService.h"
#include "core/model/QXModelHooks.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/device/FixedLocationProvider.h"
#include "platform/device/NmeaReplayProvider.h"
#include "platform/device/QtLocationProvider.h"
#include "platform/kit/FakeClock.h"
#include "tests/support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// The token holds '&' and '=', so it comes back unchanged in the session query value only if it is
// encoded.
const QString kToken = QStringLiteral("tok&1=2");
constexpr qint64 kUserId = 1001;
// Metres per degree of latitude on the sphere the distances are measured on.
const double kMetresPerDegree = 6371008.8 * 3.14159265358979323846 / 180.0;

// A missing fixture is reported as a test failure and yields empty bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(DUV_FIXTURES_DIR "/core/location/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// Builds a location holding only the shifted coordinates, as the manager would store them.
QXLocation shiftedAt(double latitude, double longitude)
{
    const auto c = QXLocationManager::shiftToMapDatum(latitude, longitude);
    QXLocation location;
    location.setLatitude(c.latitude);
    location.setLongitude(c.longitude);
    return location;
}

// The device position north of (lat, lon) whose shifted position lies `metres`
// from the shifted (lat, lon): the throttle measures in the map datum.
LocationFix northAtShiftedDistance(double lat, double lon, double metres)
{
    // This is a bisection between the unshifted latitude, which is 0 m away, and twice the wanted
    // distance north. For 1000 m, high starts about 2000 / 111195 ≈ 0.018° north. Eighty halvings
    // shrink the gap far below double precision.
    const QXLocation origin = shiftedAt(lat, lon);
    double low = lat;
    double high = lat + 2 * metres / kMetresPerDegree;
    for (int i = 0; i < 80; ++i) {
        const double mid = (low + high) / 2;
        if (origin.distanceFromLocation(shiftedAt(mid, lon)) < metres)
            low = mid;
        else
            high = mid;
    }
    // It returns high, which always lies at or beyond the distance. That lets 1000.001 land just
    // past a 1000 m limit and 999.99 just short of it.
    return LocationFix::at(high, lon, 10.0);
}

// Records what a delegate or listener is told, in order.
class Recorder final : public QObject, public QXLocationManagerDelegate
{
public:
    // Each note goes into calls. With a shared list, it is also appended there as "name:call", so
    // several recorders show one common order.
    explicit Recorder(QString name = {}, QStringList* shared = nullptr)
        : m_name(std::move(name))
        , m_shared(shared)
    { }

    void locationUpdatedTo(const LocationFix& to, const LocationFix& from) override
    {
        note(QStringLiteral("updatedTo"));
        this->to = to;
        this->from = from;
    }
    void locationUpdateError(LocationProvider::Error error) override
    {
        note(QStringLiteral("updateError"));
        this->error = error;
    }
    void locationDidFinish(const QXLocationPtr& location) override
    {
        note(QStringLiteral("locationDidFinish"));
        finished = location;
    }
    void addressUpdatedTo(const QXLocationPtr& location) override
    {
        note(QStringLiteral("addressUpdatedTo"));
        address = location;
    }
    void addressUpdateError(const Geocoder::Error& error) override
    {
        note(QStringLiteral("addressUpdateError"));
        addressError = error;
    }
    void addressDidFinish(const QXLocationPtr& location) override
    {
        note(QStringLiteral("addressDidFinish"));
        addressFinished = location;
    }

    // Each of the following fields holds the argument of the last call of its kind.
    QStringList calls;
    LocationFix to;
    LocationFix from;
    std::optional<LocationProvider::Error> error;
    QXLocationPtr finished;
    QXLocationPtr address;
    std::optional<Geocoder::Error> addressError;
    QXLocationPtr addressFinished;

private:
    void note(const QString& call)
    {
        calls.append(call);
        if (m_shared)
            m_shared->append(m_name + QLatin1Char(':') + call);
    }

    QString m_name;
    QStringList* m_shared;
};

// A listener that is no QObject: it must take itself off before it dies.
class PlainListener final : public QXLocationManagerDelegate
{
public:
    // Counts finished-location calls, so the test can check whether a removed listener is still
    // told.
    void locationDidFinish(const QXLocationPtr&) override { ++count; }
    int count = 0;
};

class QXLocationManagerTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // The base URL provider sends every request handler to the fake server. Geocode lookups
        // get the fixture, and uploads get a reply carrying an id.
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        server.route("GET", QStringLiteral("/maps/api/geocode/json"),
            FakeServerReply::json(fixture("geocode-street.json")));
        server.route(
            "PUT", QStringLiteral("users/*.cn.json"), FakeServerReply::json(R"({"id":1001})"));
    }

    void TearDown() override
    {
        // The manager goes before the base URL is cleared, so none of its requests outlive the
        // fake server setup.
        manager.reset();
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppStateTestFixture::TearDown();
    }

    static void signIn()
    {
        // Uploads need an own-type account with an id and a token; the guest test leaves this out.
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(kUserId);
        account.setBackendToken(kToken);
    }

    QXLocationManager& make()
    {
        provider = new FixedLocationProvider;
        // The provider reports only what push() or pushError() hands it, so each step is under the
        // test's control.
        provider->setAnswersAutomatically(false);
        manager = std::make_unique<QXLocationManager>(provider);
        manager->setDelegate(&recorder);
        return *manager;
    }

    void push(const LocationFix& fix) { provider->push(fix); }
    void push(double lat, double lon) { push(LocationFix::at(lat, lon, 10.0)); }

    [[nodiscard]] QList<FakeServerRequest> requests(const QByteArray& method) const
    {
        QList<FakeServerRequest> list;
        for (const FakeServerRequest& r : server.requests()) {
            if (r.method == method)
                list.append(r);
        }
        return list;
    }

    bool waitForAddress()
    {
        // addressDidFinish comes after both a successful and a failed lookup; the wait gives up
        // after 5 s.
        return QTest::qWaitFor(
            [&] { return recorder.calls.contains(QStringLiteral("addressDidFinish")); }, 5000);
    }
    bool waitForUpload()
    {
        return QTest::qWaitFor([&] { return !manager->isUploading(); }, 5000);
    }
    // Whether the last fix started an upload (the attempt is stamped at once).
    [[nodiscard]] bool uploadedAt(const QDateTime& when) const
    {
        // The fake clock moves only on advance(), so this can only tell fixes apart across an
        // advance.
        return manager->lastUpdatedDate() == when;
    }

    static void forgetPosition()
    {
        // Clears the four saved keys and the account's place, as for a first launch.
        UserDefaults::standard().remove(
            QStringList { QXLocationManager::kLatitudeKey, QXLocationManager::kLongitudeKey,
                QXLocationManager::kCityKey, QXLocationManager::kStreetKey });
        AppAccount::account().setLocation(nullptr);
    }

    // Writes what an earlier launch would have saved: coordinates and city, but no street.
    static void storePosition(const QXLocation& location, const QString& city)
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QXLocationManager::kLatitudeKey, location.latitude());
        defaults.setValue(QXLocationManager::kLongitudeKey, location.longitude());
        defaults.setValue(QXLocationManager::kCityKey, city);
    }

    FakeClock clock;
    FakeServer server;
    FixedLocationProvider* provider = nullptr;
    std::unique_ptr<QXLocationManager> manager;
    Recorder recorder;
};

// The shift applies to every fix, inside China or not. A tolerance of 5e-7° is about 5.6 cm of
// latitude.
TEST(QXLocationManagerDatum, EveryFixIsShiftedWithTheSeriesArithmetic)
{
    struct Case
    {
        double lat, lon, expectedLat, expectedLon;
    };
    const Case cases[] = {
        { 39.9, 116.4, 39.901404, 116.406243 },
        { 48.85, 2.35, 48.848475, 2.366613 }, // outside China: shifted all the same
    };
    for (const Case& c : cases) {
        const auto shifted = QXLocationManager::shiftToMapDatum(c.lat, c.lon);
        EXPECT_NEAR(shifted.latitude, c.expectedLat, 5e-7) << c.lat << "," << c.lon;
        EXPECT_NEAR(shifted.longitude, c.expectedLon, 5e-7) << c.lat << "," << c.lon;
    }
}

TEST_F(QXLocationManagerTest, FirstFixIsShiftedSavedGeocodedAndUploaded)
{
    signIn();
    QXLocationManager& m = make();
    // Even before any fix the manager hands out a location object, which is not yet available.
    const QXLocationPtr before = m.latestLocation();
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->isAvailable());

    m.startWithUpdateOnce();
    EXPECT_TRUE(m.isRunning());
    EXPECT_TRUE(m.isUpdateOnce());
    // A pushed fix is handled synchronously, so the checks below can run straight away.
    push(39.9, 116.4);

    // Accepted: shifted, the old object became the previous one, saved, told.
    const QXLocationPtr latest = m.latestLocation();
    EXPECT_NEAR(latest->latitude(), 39.901404, 5e-7);
    EXPECT_NEAR(latest->longitude(), 116.406243, 5e-7);
    // Accepting a fix replaces the pointer; the earlier object itself becomes previousLocation.
    EXPECT_EQ(m.previousLocation(), before) << "the same object, not a copy";
    EXPECT_EQ(
        UserDefaults::standard().doubleValue(QXLocationManager::kLatitudeKey), latest->latitude());
    EXPECT_EQ(recorder.calls.mid(0, 2),
        (QStringList { QStringLiteral("updatedTo"), QStringLiteral("locationDidFinish") }));
    EXPECT_EQ(recorder.finished, latest);
    EXPECT_DOUBLE_EQ(recorder.to.latitude, latest->latitude());
    // With no earlier device fix, from is the shift of (0, 0).
    const auto origin = QXLocationManager::shiftToMapDatum(0, 0);
    EXPECT_DOUBLE_EQ(recorder.from.latitude, origin.latitude) << "no earlier device fix";
    EXPECT_FALSE(m.isRunning()) << "one fix, then stop";
    EXPECT_FALSE(m.isUpdateOnce());

    // The address of the shifted position fills the same object and is saved.
    ASSERT_TRUE(waitForAddress());
    // A single lookup is sent, carrying the shifted coordinates with 6 decimals in latlng.
    const auto lookups = requests("GET");
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups[0].queryValue(QStringLiteral("latlng")),
        QStringLiteral("%1,%2")
            .arg(latest->latitude(), 0, 'f', 6)
            .arg(latest->longitude(), 0, 'f', 6));
    EXPECT_EQ(m.latestLocation(), latest);
    EXPECT_EQ(latest->city(), QStringLiteral("北京市"));
    EXPECT_EQ(latest->street(), QStringLiteral("建国门内大街 12"));
    EXPECT_EQ(latest->district(), QStringLiteral("东城区"));
    EXPECT_EQ(latest->detailAddress(), QStringLiteral("中国北京市东城区建国门内大街12号"));
    EXPECT_EQ(recorder.calls.mid(2),
        (QStringList { QStringLiteral("addressUpdatedTo"), QStringLiteral("addressDidFinish") }));
    EXPECT_EQ(UserDefaults::standard().stringValue(QXLocationManager::kStreetKey),
        QStringLiteral("建国门内大街 12"));

    // No position before: uploaded at once, with the address but no detail or mark.
    ASSERT_TRUE(waitForUpload());
    const auto uploads = requests("PUT");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].apiPath, QStringLiteral("users/1001.cn.json"));
    EXPECT_EQ(uploads[0].queryValue(QStringLiteral("session")), kToken);
    EXPECT_EQ(uploads[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    const QJsonObject sent
        = uploads[0].jsonBody().value("user").toObject().value("location").toObject();
    EXPECT_DOUBLE_EQ(
        sent.value("coordinate").toObject().value("latitude").toDouble(), latest->latitude());
    EXPECT_EQ(sent.value("city").toString(), QStringLiteral("北京市"));
    EXPECT_EQ(sent.value("country").toString(), QStringLiteral("中国"));
    EXPECT_FALSE(sent.contains("detailAddress"));
    EXPECT_FALSE(sent.contains("mark"));
    EXPECT_EQ(m.lastUpdatedDate(), clock.now());

    // The account holds a copy of what the server now has.
    const QXLocationPtr stored = AppAccount::account().location();
    ASSERT_TRUE(stored);
    EXPECT_NE(stored, latest);
    EXPECT_EQ(stored->street(), latest->street());
}

TEST_F(QXLocationManagerTest, AGuestNeverUploads)
{
    QXLocationManager& m = make();
    m.startWithUpdateOnce();
    push(39.9, 116.4);
    ASSERT_TRUE(waitForAddress());
    // A member's upload starts as the address comes in.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.isUploading());
    EXPECT_TRUE(requests("PUT").isEmpty());
    EXPECT_FALSE(m.lastUpdatedDate().isValid());
}

TEST_F(QXLocationManagerTest, NoFixEndsTheWaitWithTheOldPosition)
{
    signIn();
    QXLocationManager& m = make();
    const QXLocationPtr before = m.latestLocation();
    m.startWithUpdateOnce();
    provider->pushError(LocationProvider::Error::AccessDenied);

    // A device error is reported and then finishes the wait with the unchanged object. No fix was
    // accepted, so there is no previous location, no lookup and no upload.
    EXPECT_EQ(recorder.calls,
        (QStringList { QStringLiteral("updateError"), QStringLiteral("locationDidFinish") }));
    EXPECT_EQ(recorder.error, LocationProvider::Error::AccessDenied);
    EXPECT_EQ(recorder.finished, before);
    EXPECT_FALSE(m.isRunning());
    EXPECT_FALSE(m.previousLocation());
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.isUploading());
    EXPECT_EQ(server.requestCount(), 0) << "no lookup, no upload";

    // Continuous updates go on after an error.
    m.start();
    provider->pushError(LocationProvider::Error::Timeout);
    EXPECT_TRUE(m.isRunning());
}

TEST_F(QXLocationManagerTest, AFixWithNegativeAccuracyChangesNothing)
{
    QXLocationManager& m = make();
    m.startWithUpdateOnce();
    // A negative accuracy means the fix is not used. Nothing is reported, and the one-shot wait
    // goes on.
    push(LocationFix::at(39.9, 116.4, -1.0));
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_FALSE(m.latestLocation()->isAvailable());
    EXPECT_TRUE(m.isRunning());
}

TEST_F(QXLocationManagerTest, AFailedLookupStillUploadsTheCoordinates)
{
    // A 500 from the lookup gives addressUpdateError and then addressDidFinish. No city is saved,
    // and the upload still goes out with the coordinate alone.
    server.route("GET", QStringLiteral("/maps/api/geocode/json"), FakeServerReply::json("", 500));
    signIn();
    QXLocationManager& m = make();
    m.startWithUpdateOnce();
    push(39.9, 116.4);
    ASSERT_TRUE(waitForAddress());
    EXPECT_EQ(recorder.calls.mid(2),
        (QStringList { QStringLiteral("addressUpdateError"), QStringLiteral("addressDidFinish") }));
    ASSERT_TRUE(recorder.addressError);
    EXPECT_EQ(recorder.addressError->kind, Geocoder::Error::Kind::HttpStatus);
    EXPECT_FALSE(UserDefaults::standard().contains(QXLocationManager::kCityKey));
    ASSERT_TRUE(waitForUpload());
    ASSERT_EQ(requests("PUT").size(), 1);
    const QJsonObject sent
        = requests("PUT")[0].jsonBody().value("user").toObject().value("location").toObject();
    EXPECT_EQ(sent.keys(), QStringList { QStringLiteral("coordinate") });
}

TEST_F(QXLocationManagerTest, TheThrottleNeedsDistanceAndTime)
{
    struct Case
    {
        const char* name;
        double metres; // from the stored position
        bool uploads;
    };
    // The limit is 1000 m from the stored position, so 999.99 m stays below it and 1000.001 m
    // passes.
    const Case cases[] = {
        { "short of the distance", 999.99, false },
        { "at the distance", 1000.001, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A later launch: the stored position is the previous one, the account's
        // place has a city.
        storePosition(shiftedAt(31.23, 121.47), QStringLiteral("上海市"));
        signIn();
        auto place = std::make_shared<QXLocation>(shiftedAt(31.23, 121.47));
        place->setCity(QStringLiteral("上海市"));
        AppAccount::account().setLocation(place);
        QXLocationManager& m = make();
        m.start();
        push(northAtShiftedDistance(31.23, 121.47, c.metres));
        EXPECT_EQ(uploadedAt(clock.now()), c.uploads);
        // Letting any upload finish keeps it from running into the next case's manager.
        ASSERT_TRUE(waitForUpload());
    }
}

TEST_F(QXLocationManagerTest, UploadsAtMostEveryFiveMinutes)
{
    signIn();
    QXLocationManager& m = make();
    m.start();
    push(39.9, 116.4); // no earlier position: at once
    EXPECT_TRUE(uploadedAt(clock.now()));
    ASSERT_TRUE(waitForUpload());

    // 5 km away after 200 s: too soon.
    clock.advance(200'000);
    const LocationFix far = northAtShiftedDistance(39.9, 116.4, 5000);
    push(far);
    EXPECT_FALSE(uploadedAt(clock.now()));

    // Once the interval has passed, the next fix sends the move held back, even
    // though it lies close to the fix before.
    clock.advance(400'000);
    const LocationFix near = northAtShiftedDistance(far.latitude, far.longitude, 100);
    push(near);
    EXPECT_TRUE(uploadedAt(clock.now()));
    ASSERT_TRUE(waitForUpload());

    // 10 minutes on: 900 m from what was sent is not far enough; 1000 m is.
    clock.advance(600'000);
    push(northAtShiftedDistance(near.latitude, near.longitude, 900));
    EXPECT_FALSE(uploadedAt(clock.now()));
    push(northAtShiftedDistance(near.latitude, near.longitude, 1000.001));
    EXPECT_TRUE(uploadedAt(clock.now()));
    ASSERT_TRUE(waitForUpload());
    EXPECT_EQ(requests("PUT").size(), 3);
}

TEST_F(QXLocationManagerTest, ShortMovesAddUpFromTheLastUploadedPosition)
{
    signIn();
    QXLocationManager& m = make();
    m.start();
    push(39.9, 116.4);
    ASSERT_TRUE(waitForUpload());
    LocationFix at = LocationFix::at(39.9, 116.4, 10.0);
    // Each step waits 600 s, so time never holds an upload back and only the summed distance from
    // the sent position decides.
    for (int step = 1; step <= 2; ++step) {
        clock.advance(600'000);
        at = northAtShiftedDistance(at.latitude, at.longitude, 600);
        push(at);
        // 600 m from the last fix each time, but 1200 m from what the server has.
        EXPECT_EQ(uploadedAt(clock.now()), step == 2) << "step " << step;
    }
    ASSERT_TRUE(waitForUpload());
    EXPECT_EQ(requests("PUT").size(), 2);
}

TEST_F(QXLocationManagerTest, AFailedUploadIsRetriedAfterTheInterval)
{
    // Every upload fails with a 503, and a failed upload leaves the account's place empty.
    server.route("PUT", QStringLiteral("users/*.cn.json"), FakeServerReply::json("{}", 503));
    signIn();
    QXLocationManager& m = make();
    m.start();
    push(39.9, 116.4);
    ASSERT_TRUE(waitForUpload());
    EXPECT_FALSE(AppAccount::account().location()) << "a failure changes nothing";

    clock.advance(100'000);
    const LocationFix step = northAtShiftedDistance(39.9, 116.4, 50);
    push(step);
    // The failed attempt is still stamped, so 100 s later a 50 m move waits for the interval.
    EXPECT_FALSE(uploadedAt(clock.now())) << "the attempt counts for the interval";

    clock.advance(300'000);
    push(northAtShiftedDistance(step.latitude, step.longitude, 50));
    // 400 s after the failed attempt, even a small move is sent, because the account still has no
    // place.
    EXPECT_TRUE(uploadedAt(clock.now())) << "the server has nothing from us yet";
    ASSERT_TRUE(waitForUpload());
}

TEST_F(QXLocationManagerTest, AnAddressTheServerLacksIsSentAtOnce)
{
    for (const bool serverHasCity : { false, true }) {
        SCOPED_TRACE(serverHasCity ? "server has a city" : "server has no city or street");
        forgetPosition();
        recorder.calls.clear();
        signIn();
        QXLocationManager& m = make();
        m.startWithUpdateOnce();
        push(39.9, 116.4);
        ASSERT_TRUE(waitForAddress());
        ASSERT_TRUE(waitForUpload());

        // The account's place is edited after the first upload to lack a street, and in the first
        // pass a city as well.
        auto place = std::make_shared<QXLocation>(*AppAccount::account().location());
        place->setCity(serverHasCity ? QStringLiteral("北京市") : QString());
        place->setStreet(QString());
        AppAccount::account().setLocation(place);

        clock.advance(200'000);
        recorder.calls.clear();
        m.startWithUpdateOnce();
        // 200 s is under the interval, yet once the address arrives it is sent at once, but only
        // when the account's place has no city.
        push(northAtShiftedDistance(39.9, 116.4, 5000));
        ASSERT_TRUE(waitForAddress());
        EXPECT_EQ(uploadedAt(clock.now()), !serverHasCity);
        ASSERT_TRUE(waitForUpload());
        recorder.calls.clear();
    }
}

TEST_F(QXLocationManagerTest, TheUploadBodyCarriesPresentFieldsOnly)
{
    signIn();
    QXLocationManager& m = make();
    auto place = std::make_shared<QXLocation>(shiftedAt(30.66, 104.07));
    // An empty street is kept and sent as "". State is sent too, while remark and detailAddress
    // never appear in the body.
    place->setStreet(QStringLiteral("")); // named, but empty
    place->setState(QStringLiteral("四川"));
    place->setRemark(QStringLiteral("家"));
    place->setDetailAddress(QStringLiteral("四川成都"));
    m.setLatestLocation(place);
    // This upload ignores the throttle.
    m.updateLocationToServerImmediately();
    ASSERT_TRUE(waitForUpload());
    ASSERT_EQ(requests("PUT").size(), 1);
    const QJsonObject sent
        = requests("PUT")[0].jsonBody().value("user").toObject().value("location").toObject();
    QStringList keys = sent.keys();
    keys.sort();
    EXPECT_EQ(keys,
        (QStringList {
            QStringLiteral("coordinate"), QStringLiteral("state"), QStringLiteral("street") }));
    EXPECT_EQ(sent.value("street").toString(), QString());

    // Nothing to send without a position.
    m.clean();
    const QDateTime stamp = m.lastUpdatedDate();
    clock.advance(1000);
    m.updateLocationToServerImmediately();
    EXPECT_EQ(m.lastUpdatedDate(), stamp);
}

TEST_F(QXLocationManagerTest, TheStoredPositionIsSharedByEveryInstance)
{
    QXLocationManager& m = make();
    auto city = std::make_shared<QXLocation>();
    city->setState(QStringLiteral("四川"));
    city->setCity(QStringLiteral("成都"));
    city->setStreet(QStringLiteral(""));
    city->setLatitude(30.66);
    city->setLongitude(104.07);
    city->setRemark(QStringLiteral("not kept"));
    m.setLatestLocation(city);
    m.save();

    UserDefaults& defaults = UserDefaults::standard();
    // Saving removes the key of a null field but keeps an empty one. The remark is not saved at
    // all.
    EXPECT_FALSE(defaults.contains(QXLocationManager::kCountryKey))
        << "a null field removes its key";
    EXPECT_TRUE(defaults.contains(QXLocationManager::kStreetKey)) << "an empty one is kept";

    // A private instance, and the next launch, start from it.
    QXLocationManager other(new FixedLocationProvider);
    EXPECT_DOUBLE_EQ(other.latestLocation()->latitude(), 30.66);
    EXPECT_EQ(other.latestLocation()->city(), QStringLiteral("成都"));
    EXPECT_TRUE(other.latestLocation()->country().isNull());
    EXPECT_TRUE(other.latestLocation()->remark().isEmpty());
    restart();
    QXLocationManager later(new FixedLocationProvider);
    EXPECT_EQ(later.latestLocation()->state(), QStringLiteral("四川"));

    // Forgetting stores zero coordinates and no texts; readers still get an object.
    m.clean();
    restart();
    QXLocationManager cleaned(new FixedLocationProvider);
    ASSERT_TRUE(cleaned.latestLocation());
    EXPECT_FALSE(cleaned.latestLocation()->isAvailable());
    EXPECT_FALSE(UserDefaults::standard().contains(QXLocationManager::kCityKey));
    m.setLatestLocation(nullptr);
    EXPECT_TRUE(m.latestLocation());
}

TEST_F(QXLocationManagerTest, AChosenCityIsThePreviousPositionOfTheNextFix)
{
    signIn();
    QXLocationManager& m = make();
    auto city = std::make_shared<QXLocation>();
    city->setCity(QStringLiteral("成都"));
    city->setLatitude(30.66);
    city->setLongitude(104.07);
    m.setLatestLocation(city);
    m.start();
    push(30.66, 104.07);
    // A chosen city becomes the previous location. The fix that replaces it brings coordinates
    // only, so no city.
    EXPECT_EQ(m.previousLocation(), city);
    EXPECT_EQ(m.latestLocation()->city(), QString()) << "a fix carries no address";
}

TEST_F(QXLocationManagerTest, PauseAndResumeKeepTheMode)
{
    QXLocationManager& m = make();
    // Pause and resume do nothing while the manager is stopped.
    m.pause();
    EXPECT_FALSE(m.isPaused()) << "nothing to pause";
    m.resume();
    EXPECT_FALSE(m.isRunning()) << "nothing to resume";

    m.startWithUpdateOnce();
    // Pausing keeps the one-shot mode, and while paused pushed fixes are dropped.
    m.pause();
    EXPECT_TRUE(m.isPaused());
    EXPECT_FALSE(m.isRunning());
    EXPECT_TRUE(m.isUpdateOnce());
    push(39.9, 116.4);
    EXPECT_TRUE(recorder.calls.isEmpty()) << "a paused device delivers nothing";

    // After resume the next fix completes the one-shot wait and stops the manager. The test then
    // waits for the lookup so it does not outlive the test.
    m.resume();
    EXPECT_FALSE(m.isPaused());
    EXPECT_TRUE(m.isRunning());
    EXPECT_TRUE(m.isUpdateOnce());
    push(39.9, 116.4);
    EXPECT_TRUE(recorder.calls.contains(QStringLiteral("locationDidFinish")));
    EXPECT_FALSE(m.isRunning());
    ASSERT_TRUE(waitForAddress());

    // A continuous start survives pause and resume in continuous mode. stop() clears all three
    // states.
    m.start();
    m.pause();
    m.resume();
    EXPECT_TRUE(m.isRunning());
    EXPECT_FALSE(m.isUpdateOnce());
    m.stop();
    EXPECT_FALSE(m.isRunning() || m.isPaused() || m.isUpdateOnce());
}

TEST_F(QXLocationManagerTest, ListenersComeBeforeTheDelegateAndAreNotKeptAlive)
{
    QStringList order;
    Recorder delegate(QStringLiteral("delegate"), &order);
    auto first = std::make_unique<Recorder>(QStringLiteral("first"), &order);
    Recorder second(QStringLiteral("second"), &order);
    PlainListener plain;
    QXLocationManager& m = make();
    m.setDelegate(&delegate);
    m.addLocationUpdateListener(first.get());
    m.addLocationUpdateListener(&second);
    // A second add of the same listener is ignored, so first, second and plain give a count of 3.
    m.addLocationUpdateListener(&second); // once only
    m.addLocationUpdateListener(&plain);
    m.addAddressUpdateListener(&second);
    EXPECT_EQ(m.locationUpdateListenerCount(), 3);

    m.start();
    push(39.9, 116.4);
    // Each listener gets both calls before the next one starts, in the order added, and the
    // delegate comes last.
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("first:updatedTo"), QStringLiteral("first:locationDidFinish"),
            QStringLiteral("second:updatedTo"), QStringLiteral("second:locationDidFinish"),
            QStringLiteral("delegate:updatedTo"), QStringLiteral("delegate:locationDidFinish") }));
    EXPECT_EQ(plain.count, 1);

    // A destroyed listener is skipped, a removed one is not told.
    first.reset();
    m.removeLocationUpdateListener(&plain);
    EXPECT_EQ(m.locationUpdateListenerCount(), 1);
    order.clear();
    push(39.95, 116.4);
    EXPECT_EQ(order.first(), QStringLiteral("second:updatedTo"));
    EXPECT_EQ(plain.count, 1);
    // The device's previous fix, shifted, comes with the new one.
    EXPECT_NEAR(second.from.latitude, 39.901404, 5e-7);

    m.removeAllLocationUpdateListener();
    m.removeAllAddressUpdateListener();
    EXPECT_EQ(m.locationUpdateListenerCount(), 0);
    EXPECT_EQ(m.addressUpdateListenerCount(), 0);
}

TEST_F(QXLocationManagerTest, ADestroyedManagerHearsNothingMore)
{
    signIn();
    // The 200 ms delay keeps the upload in flight while the manager is destroyed.
    server.route("PUT", QStringLiteral("users/*.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json("{}");
        reply.delayMs = 200;
        return reply;
    });
    QXLocationManager& m = make();
    m.start();
    push(39.9, 116.4);
    EXPECT_TRUE(m.isUploading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("PUT").size() == 1; }, 5000));
    manager.reset();
    ASSERT_TRUE(
        waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("users/1.cn.json")), "PUT"));
    // The reply's answer never reaches the account, so its place stays null.
    EXPECT_FALSE(AppAccount::account().location()) << "the upload was dropped with its manager";
}

TEST_F(QXLocationManagerTest, TheSharedInstanceUsesTheInstalledSource)
{
    // The factory must be installed before the first call to sharedLocationManager. That call then
    // returns the same instance every time.
    QXLocationManager::setProviderFactory([] { return new FixedLocationProvider(39.9, 116.4); });
    QXLocationManager& shared = QXLocationManager::sharedLocationManager();
    EXPECT_EQ(&shared, &QXLocationManager::sharedLocationManager());
    ASSERT_TRUE(qobject_cast<FixedLocationProvider*>(shared.provider()));
    shared.startWithUpdateOnce();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared.latestLocation()->isAvailable(); }, 2000));
    EXPECT_NEAR(shared.latestLocation()->latitude(), 39.901404, 5e-7);
    // Waiting for the lookup keeps it from outliving the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared.geocoder()->isRunning(); }, 5000));
}

TEST_F(QXLocationManagerTest, InstallPicksTheSourceFromTheLaunchOptions)
{
    QString error;
    // --location gives a FixedLocationProvider at those coordinates. --nmea gives an
    // NmeaReplayProvider, whose services are off when the log cannot be read. No option gives the
    // Qt provider.
    const auto fixed = LaunchOptions::parse(
        { QStringLiteral("--location"), QStringLiteral("30.5,104") }, &error);
    ASSERT_TRUE(fixed);
    const auto nmea = LaunchOptions::parse(
        { QStringLiteral("--nmea"), QStringLiteral("/nonexistent/log.nmea") }, &error);
    ASSERT_TRUE(nmea);

    std::unique_ptr<LocationProvider> p(QXLocationService::providerFactoryFor(*fixed)());
    auto* f = qobject_cast<FixedLocationProvider*>(p.get());
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->fix().latitude, 30.5);
    p.reset(QXLocationService::providerFactoryFor(*nmea)());
    EXPECT_TRUE(qobject_cast<NmeaReplayProvider*>(p.get()));
    EXPECT_FALSE(p->servicesEnabled()) << "a log that cannot be read";
    p.reset(QXLocationService::providerFactoryFor(LaunchOptions())());
    EXPECT_TRUE(qobject_cast<QtLocationProvider*>(p.get()));
    EXPECT_FALSE(qobject_cast<NmeaReplayProvider*>(p.get()));

    LaunchOptions::setCurrent(*fixed);
    // installLocation makes a QXLocationService the location hook. The model hook's device
    // location is the shared latest location, and the GPS type becomes 1.
    installLocation();
    EXPECT_TRUE(dynamic_cast<QXLocationService*>(&CoreHooks::location()));
    CoreHooks::location().startWithUpdateOnce();
    QXLocationManager& shared = QXLocationManager::sharedLocationManager();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared.latestLocation()->isAvailable(); }, 2000));
    EXPECT_EQ(QXModelHooks::deviceLocation(), shared.latestLocation());
    EXPECT_EQ(AppContext::context().deviceGpsType(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared.geocoder()->isRunning(); }, 5000));

    // The hooks and launch options are global, so they are reset for the next test.
    CoreHooks::resetForTests();
    QXModelHooks::reset();
    LaunchOptions::setCurrent(LaunchOptions());
}

TEST_F(QXLocationManagerTest, TheHookGivesSignInWhatItNeeds)
{
    QXLocationManager::setProviderFactory([] {
        auto* device = new FixedLocationProvider;
        device->setAnswersAutomatically(false);
        return device;
    });
    QXLocationService hook;
    EXPECT_FALSE(hook.isLatestLocationAvailable());

    // The member's last position on the server, taken while the device has none.
    QXLocation known = shiftedAt(30.66, 104.07);
    known.setCity(QStringLiteral("成都"));
    // Adopting copies the known place into the shared manager and saves its city, so changing
    // known later has no effect.
    hook.adoptLatestLocation(known);
    QXLocationManager& shared = QXLocationManager::sharedLocationManager();
    EXPECT_TRUE(hook.isLatestLocationAvailable());
    EXPECT_EQ(shared.latestLocation()->city(), QStringLiteral("成都"));
    EXPECT_EQ(
        UserDefaults::standard().stringValue(QXLocationManager::kCityKey), QStringLiteral("成都"));
    known.setCity(QStringLiteral("changed"));
    EXPECT_EQ(shared.latestLocation()->city(), QStringLiteral("成都")) << "a copy";

    signIn();
    // Once signed in, the hook's immediate upload goes to the member's path.
    hook.updateLocationToServerImmediately();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared.isUploading(); }, 5000));
    ASSERT_EQ(requests("PUT").size(), 1);
    EXPECT_EQ(requests("PUT")[0].apiPath, QStringLiteral("users/1001.cn.json"));
}

TEST(LaunchOptionsPosition, NotANumberIsRefused)
{
    // Each NaN or infinite coordinate is refused and must come with an error text.
    for (const char* text : { "nan,116.4", "39.9,nan", "inf,1", "1,-inf", "NaN,NaN" }) {
        QString error;
        EXPECT_FALSE(LaunchOptions::parse(
            { QStringLiteral("--location"), QString::fromLatin1(text) }, &error))
            << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
