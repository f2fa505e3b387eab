/*
 * Checks AppContext, the shared holder of server addresses, traffic level, server-reported client
 * facts and device facts, against settings kept in UserDefaults and against server replies. Each
 * test starts from the fixture's fresh state and writes saved keys, then calls loadContext so the
 * context reads them; updateWithDictionary feeds it the "client" part of a reply. Run overrides
 * and setters are checked apart from saved settings. restart() stands for a new launch, which
 * shows what survives in settings and what lives only in memory. Device facts come from
 * replaceable provider callbacks, so the tests can pin them.
 */
#include "AppStateTestFixture.h"
#include "core/model/QXServerTime.h"
#include "platform/kit/FakeClock.h"

#include <QTimeZone>

namespace {

// Gives short access to the two singletons every test touches; both are looked up on each call
// rather than cached in a member.
class AppContextTest : public AppStateTestFixture
{
protected:
    AppContext& context() { return AppContext::context(); }
    UserDefaults& defaults() { return UserDefaults::standard(); }
};

// sdkServer falls back to this address whenever no saved, built-in or override address is well
// formed; note the trailing slash, which sdkServer adds to every accepted address.
const QString kDemoApi = QStringLiteral("http://127.0.0.1:8080/api/");

} // namespace

// With empty settings, loadContext yields level 2 and the demo API, with its media server on the
// same host and port. There is no XMPP port, no remote version and no clock offset. Documents live
// under the fixture's temporary directory, and the screen is 320 by 480.
TEST_F(AppContextTest, StartsFromTheDemoServerAndLevelTwoWithoutSavedKeys)
{
    context().loadContext();
    EXPECT_EQ(context().trafficControlLevel(), 2);
    EXPECT_EQ(str(context().sdkServer()), str(kDemoApi));
    EXPECT_EQ(str(context().mediaServer()), "http://127.0.0.1:8080");
    EXPECT_EQ(context().xmppPort(), 0);
    EXPECT_TRUE(context().remoteVersion().isEmpty());
    EXPECT_EQ(context().differentFromServerTimeSeconds(), 0);
    EXPECT_EQ(str(context().documentPath()), str(m_dir.path() + QStringLiteral("/Documents")));
    EXPECT_EQ(AppContext::screenSize(), QSize(320, 480));
}

TEST_F(AppContextTest, BuiltInServersAreSettings)
{
    defaults().setValue(
        AppContext::kDefaultApiServerKey, QStringLiteral("https://api.example.org/api"));
    defaults().setValue(
        AppContext::kDefaultMediaServerKey, QStringLiteral("https://media.example.org"));
    context().loadContext();
    EXPECT_EQ(str(context().sdkServer()), "https://api.example.org/api/");
    EXPECT_EQ(str(context().mediaServer()), "https://media.example.org");

    // No loadContext call follows, yet sdkServer already falls back to the demo address: the
    // built-in key is read and checked on each call, and a malformed value is ignored.
    defaults().setValue(AppContext::kDefaultApiServerKey, QStringLiteral("no url at all"));
    EXPECT_EQ(str(context().sdkServer()), str(kDemoApi));
}

// Levels 0 through 4 are taken as saved, while 7 and -1 fall outside and yield the default 2. A
// numeric string such as '3' is converted; 'high' cannot be and also yields 2.
TEST_F(AppContextTest, SavedTrafficLevelIsReadWhenInRange)
{
    const struct
    {
        QVariant saved;
        int expected;
    } cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 3, 3 },
        { 4, 4 },
        { 7, 2 },
        { -1, 2 },
        { QStringLiteral("3"), 3 },
        { QStringLiteral("high"), 2 },
    };
    // Each case overwrites the same key and reloads, so no case sees the level of the one before;
    // the trace names the saved value that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.saved.toString()));
        defaults().setValue(AppContext::kTrafficControlLevelKey, c.saved);
        context().loadContext();
        EXPECT_EQ(context().trafficControlLevel(), c.expected);
    }
}

TEST_F(AppContextTest, SavedServerChoiceIsHonouredOnlyWhenWellFormed)
{
    const struct
    {
        const char* saved;
        const char* expected;
    } cases[] = {
        { "https://api.example.org/api/", "https://api.example.org/api/" },
        { "http://127.0.0.1:9000/api", "http://127.0.0.1:9000/api/" },
        { "http://localhost:8080/api/", "http://localhost:8080/api/" },
        { "http://[::1]:8080/api/", "http://[::1]:8080/api/" },
        { " https://api.example.org/api/ ", "https://api.example.org/api/" },
        { "http://api.example.org/api/", "http://api.example.org/api/" },
        { "ftp://127.0.0.1/api/", "http://127.0.0.1:8080/api/" },
        { "https://user:pw@api.example.org/api/", "http://127.0.0.1:8080/api/" },
        { "https://api.example.org/api/?session=1", "http://127.0.0.1:8080/api/" },
        { "api.example.org", "http://127.0.0.1:8080/api/" },
        { "", "http://127.0.0.1:8080/api/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        defaults().setValue(AppContext::kCurrentServerAddressKey, QString::fromUtf8(c.saved));
        context().loadContext();
        EXPECT_EQ(str(context().sdkServer()), c.expected);
    }
}

// A run override set before loadContext beats the saved choice and is not written back: the saved
// key still holds the old address afterwards.
TEST_F(AppContextTest, RunOverrideWinsAndIsNeverSaved)
{
    defaults().setValue(
        AppContext::kCurrentServerAddressKey, QStringLiteral("https://saved.example.org/api/"));
    EXPECT_TRUE(context().setSdkServerOverride(QStringLiteral("http://192.168.1.5:8080/api")));
    context().loadContext();
    EXPECT_EQ(str(context().sdkServer()), "http://192.168.1.5:8080/api/");
    EXPECT_EQ(str(defaults().stringValue(AppContext::kCurrentServerAddressKey)),
        "https://saved.example.org/api/");

    // A malformed override returns false and leaves the current override in force.
    EXPECT_FALSE(context().setSdkServerOverride(QStringLiteral("not a url")));
    EXPECT_EQ(str(context().sdkServer()), "http://192.168.1.5:8080/api/");
    // An empty override is accepted and clears the override, which uncovers the saved address
    // again without a reload.
    EXPECT_TRUE(context().setSdkServerOverride(QString()));
    EXPECT_EQ(str(context().sdkServer()), "https://saved.example.org/api/");
}

// setSdkServer applies the same address checks as the override, and on failure it returns false
// and changes nothing.
TEST_F(AppContextTest, SetSdkServerRefusesMalformedAddresses)
{
    EXPECT_TRUE(context().setSdkServerOverride(QStringLiteral("http://127.0.0.1:1234/api/")));
    EXPECT_FALSE(context().setSdkServer(QStringLiteral("ftp://api.example.org/api/")));
    EXPECT_FALSE(context().setSdkServer(QStringLiteral("https://user:pw@api.example.org/api/")));
    EXPECT_EQ(str(context().sdkServer()), "http://127.0.0.1:1234/api/");

    // As the next read shows, a successful setSdkServer replaces the run override set at the start
    // of this test.
    EXPECT_TRUE(context().setSdkServer(QStringLiteral("https://api.example.org/api/")));
    EXPECT_EQ(str(context().sdkServer()), "https://api.example.org/api/");
    // An empty address removes the saved key altogether instead of storing an empty string. With
    // no override left, sdkServer drops to the demo API.
    EXPECT_TRUE(context().setSdkServer(QString()));
    EXPECT_EQ(str(context().sdkServer()), str(kDemoApi));
    EXPECT_FALSE(defaults().contains(AppContext::kCurrentServerAddressKey));
}

// cleanContext deletes only the context's own keys, here the traffic level and the server choice,
// and leaves unrelated keys in place.
TEST_F(AppContextTest, CleanContextRemovesSavedKeysAndKeepsThisRun)
{
    defaults().setValue(AppContext::kTrafficControlLevelKey, 0);
    defaults().setValue(
        AppContext::kCurrentServerAddressKey, QStringLiteral("https://saved.example.org/api/"));
    defaults().setValue(QStringLiteral("unrelated"), 1);
    context().loadContext();
    ASSERT_EQ(context().trafficControlLevel(), 0);

    context().cleanContext();
    EXPECT_FALSE(defaults().contains(AppContext::kTrafficControlLevelKey));
    EXPECT_FALSE(defaults().contains(AppContext::kCurrentServerAddressKey));
    EXPECT_TRUE(defaults().contains(QStringLiteral("unrelated")));
    // The guest session that follows was opened on the switched server: the run keeps
    // talking to it, at the same level, until the app starts again.
    EXPECT_EQ(context().trafficControlLevel(), 0);
    EXPECT_EQ(str(context().sdkServer()), "https://saved.example.org/api/");

    // The defaults return only after a restart and reload: level 2 and the demo API.
    restart();
    context().loadContext();
    EXPECT_EQ(context().trafficControlLevel(), 2);
    EXPECT_EQ(str(context().sdkServer()), str(kDemoApi));
}

// The run override is not a saved key, so cleanContext leaves it alone and the override still
// decides the address.
TEST_F(AppContextTest, CleanContextKeepsTheRunOverrideOfTheServer)
{
    ASSERT_TRUE(context().setSdkServerOverride(QStringLiteral("http://127.0.0.1:9/api/")));
    context().cleanContext();
    EXPECT_EQ(str(context().sdkServer()), "http://127.0.0.1:9/api/");
}

// The first call stores QXTrafficAutomatic, which reads back as 4. The casts to 5 and -1 name no
// known level and are refused, so the automatic level stays.
TEST_F(AppContextTest, TrafficLevelSetterRefusesUnknownLevels)
{
    context().setTrafficControlLevel(QXTrafficAutomatic);
    context().setTrafficControlLevel(QXTrafficControlLevel(5));
    context().setTrafficControlLevel(QXTrafficControlLevel(-1));
    EXPECT_EQ(context().trafficControlLevel(), 4);
}

TEST_F(AppContextTest, ClientPartFillsEveryServerFact)
{
    context().updateWithDictionary(json(R"({"client": {
        "stompServer": "stomp.example.org:61613", "xmppHost": "chat.example.org", "xmppPort": 5222,
        "xmppDomain": "duv.example.org", "mediaServer": "media.example.org", "defaultTags": "a,b,c",
        "version": "3.2.0", "versionDescription": "新版本"}})"));

    EXPECT_EQ(str(context().stompHost()), "stomp.example.org");
    EXPECT_EQ(str(context().stompPort()), "61613");
    EXPECT_EQ(str(context().xmppHost()), "chat.example.org");
    EXPECT_EQ(context().xmppPort(), 5222);
    EXPECT_EQ(str(context().xmppDomain()), "duv.example.org");
    EXPECT_EQ(str(context().xmppResource()), "iPhoneClient");
    EXPECT_EQ(str(context().mediaServer()), "http://media.example.org");
    EXPECT_EQ(str(context().defaultTags()), "a,b,c");
    EXPECT_EQ(str(context().remoteVersion()), "3.2.0");
    EXPECT_EQ(str(context().remoteDescription()), "新版本");
    EXPECT_EQ(context().remoteType(), 2);
}

// A first reply fills four fields, and every later reply must leave them as they were. Each of
// these is ignored field by field rather than clearing anything: a missing 'client', a 'client'
// that is null or text, keys under another top-level name, null values, a non-numeric port string,
// an empty media server, ports outside 0..65535 such as 70000 and -1, and a null version.
TEST_F(AppContextTest, MissingOddOrWrongKeysLeaveFieldsAlone)
{
    context().updateWithDictionary(
        json(R"({"client": {"xmppHost": "chat.example.org", "xmppPort": 5222,
        "mediaServer": "media.example.org", "version": "3.1.3"}})"));

    const QJsonObject replies[] = {
        json(R"({})"),
        json(R"({"client": null})"),
        json(R"({"client": "text"})"),
        json(R"({"session": {"xmppHost": "other"}})"),
        json(R"({"client": {"xmppHost": null, "xmppPort": "abc", "mediaServer": ""}})"),
        json(R"({"client": {"xmppPort": 70000}})"),
        json(R"({"client": {"xmppPort": -1}})"),
        json(R"({"client": {"version": null}})"),
    };
    for (const QJsonObject& reply : replies) {
        SCOPED_TRACE(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
        context().updateWithDictionary(reply);
        EXPECT_EQ(str(context().xmppHost()), "chat.example.org");
        EXPECT_EQ(context().xmppPort(), 5222);
        EXPECT_EQ(str(context().mediaServer()), "http://media.example.org");
        EXPECT_EQ(str(context().remoteVersion()), "3.1.3");
    }
}

// Some values are read leniently. A stompServer with no colon becomes the host with an empty port,
// and the port string '5223' is converted. A media server that already has https keeps it, and the
// number 4 as a version becomes the string '4'.
TEST_F(AppContextTest, LenientReadingsOfClientValues)
{
    context().updateWithDictionary(
        json(R"({"client": {"stompServer": "stomp-only", "xmppPort": "5223",
        "mediaServer": "https://media.example.org", "version": 4}})"));
    EXPECT_EQ(str(context().stompHost()), "stomp-only");
    EXPECT_TRUE(context().stompPort().isEmpty());
    EXPECT_EQ(context().xmppPort(), 5223);
    EXPECT_EQ(str(context().mediaServer()), "https://media.example.org");
    EXPECT_EQ(str(context().remoteVersion()), "4");
    // '4' is read as 4.0.0, which is ahead of 3.1.2 in the major part, so the remote type is 3.
    EXPECT_EQ(context().remoteType(), 3);
}

// The device clock is pinned at 09:41:00.500 UTC, half a second past a whole second, which makes
// truncation visible. The expected offsets match whole server seconds minus exact device seconds,
// cut toward zero. At 90 s ahead, server S+90 against device S+0.5 gives 89.5, so 89. At 90.6 s
// ahead, S+91 gives 90.5, so 90. In step gives -0.5, so 0, and 30 s behind gives -30.5, so -30.
TEST_F(AppContextTest, ServerClockOffsetIsWholeSecondsTruncated)
{
    const QDateTime device(QDate(2013, 5, 1), QTime(9, 41, 0, 500), QTimeZone::utc());
    // The clock is kept alive for the whole test, so every update below measures against the same
    // device time.
    FakeClock clock(device);
    const qint64 deviceMs = device.toMSecsSinceEpoch();
    const struct
    {
        const char* name;
        double serverMs;
        qint64 seconds;
        qint64 offset;
    } cases[] = {
        { "90 s ahead", double(deviceMs + 90'000), (deviceMs + 90'000) / 1000, 89 },
        { "90.6 s ahead", double(deviceMs + 90'600), (deviceMs + 90'600) / 1000, 90 },
        { "in step", double(deviceMs), deviceMs / 1000, 0 },
        { "30 s behind", double(deviceMs - 30'000), (deviceMs - 30'000) / 1000, -30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject client { { QStringLiteral("serverTime"), c.serverMs } };
        context().updateWithDictionary(QJsonObject { { QStringLiteral("client"), client } });
        EXPECT_EQ(context().serverTimeSeconds(), c.seconds);
        EXPECT_EQ(context().differentFromServerTimeSeconds(), c.offset);
        // The offset is also published through QXServerTime, so both reads must agree after each
        // update.
        EXPECT_EQ(QXServerTime::offsetSeconds(), c.offset);
    }

    // A reply with no serverTime, or with one that is not a number, keeps the offset of -30 left
    // by the last case above.
    context().updateWithDictionary(json(R"({"client": {"xmppHost": "h"}})"));
    EXPECT_EQ(context().differentFromServerTimeSeconds(), -30);
    context().updateWithDictionary(json(R"({"client": {"serverTime": "soon"}})"));
    EXPECT_EQ(context().differentFromServerTimeSeconds(), -30);
    // A clock value no server can have leaves the offset and the server time alone.
    for (const char* broken :
        { R"({"client": {"serverTime": 1e300}})", R"({"client": {"serverTime": -1e300}})",
            R"({"client": {"serverTime": 1e15}})", R"({"client": {"serverTime": 0}})" }) {
        // 1e300 and -1e300 lie far outside any date range, 1e15 milliseconds lies tens of
        // thousands of years ahead, and 0 is the epoch itself. None of them changes the offset or
        // the stored server seconds.
        context().updateWithDictionary(json(broken));
        EXPECT_EQ(context().differentFromServerTimeSeconds(), -30) << broken;
        EXPECT_EQ(context().serverTimeSeconds(), (deviceMs - 30'000) / 1000) << broken;
    }
}

TEST_F(AppContextTest, RemoteTypeComparesVersionsPartByPart)
{
    const struct
    {
        const char* remote;
        int expected;
    } cases[] = {
        { "4.0.0", 3 },
        { "3.2.0", 2 },
        { "3.1.3", 1 },
        { "3.1.2", 0 },
        { "3.0.9", 0 },
        { "2.9.9", 0 },
        { "", 0 },
        { "10.0.0", 3 },
        { "3.10.0", 2 },
        { "4", 3 },
        { "3", 0 },
        { "3.2", 2 },
        { "3.1", 0 },
        { "3.1.2.1", 0 },
        { "x.y.z", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(AppContext::remoteTypeFor(QStringLiteral("3.1.2"), QString::fromUtf8(c.remote)),
            c.expected);
    }
    // With no remote version received yet, the live context reports type 0.
    EXPECT_EQ(context().remoteType(), 0);
}

// Before any token outcome, the client info has no clientIdentifier key at all.
TEST_F(AppContextTest, PushTokenShapesTheClientIdentifierKey)
{
    EXPECT_FALSE(context().clientInfo().contains(QStringLiteral("clientIdentifier")));

    // nullopt stands for a failed registration, which still counts as a token outcome. The key
    // appears with an empty string; the 'absent' default proves it is a real value and not a
    // missing one.
    context().updateDeviceToken(std::nullopt);
    EXPECT_TRUE(context().hasDeviceToken());
    EXPECT_EQ(
        str(context().clientInfo().value(QStringLiteral("clientIdentifier")).toString("absent")),
        "");

    // Five raw bytes become ten lowercase hex digits with leading zeros kept, and the same text
    // serves as clientIdentifier.
    context().updateDeviceToken(QByteArray("\x0a\xbc\xde\xf0\x12", 5));
    EXPECT_EQ(str(context().deviceToken()), "0abcdef012");
    EXPECT_EQ(str(context().clientInfo().value(QStringLiteral("clientIdentifier")).toString()),
        "0abcdef012");
}

// Providers replace the device queries so clientInfo can be checked exactly. clientScreen is the
// 320 by 480 logical screen times scale 2, written height first as '960*640'. clientVersion is the
// app's own 3.1.2, and the device name is derived from the model identifier.
TEST_F(AppContextTest, ClientInfoDescribesThisClientThroughTheProviders)
{
    context().setSystemVersionProvider([] { return QStringLiteral("12.4"); });
    context().setModelIdentifierProvider([] { return QStringLiteral("iPhone3,1"); });
    context().setDeviceIdentifierProvider([] { return QStringLiteral("DEVICE-1"); });
    context().setNetworkTypeProvider([] { return 3; });
    context().setScreenScaleProvider([] { return 2.0; });

    const QJsonObject info = context().clientInfo();
    EXPECT_EQ(info.value(QStringLiteral("clientType")).toInt(), 4);
    EXPECT_EQ(str(info.value(QStringLiteral("clientOS")).toString()), "12.4");
    EXPECT_EQ(str(info.value(QStringLiteral("clientVersion")).toString()), "3.1.2");
    EXPECT_EQ(str(info.value(QStringLiteral("clientDeviceName")).toString()), "iPhone 4 (GSM)");
    EXPECT_EQ(str(info.value(QStringLiteral("clientDeviceId")).toString()), "DEVICE-1");
    EXPECT_EQ(str(info.value(QStringLiteral("clientScreen")).toString()), "960*640");
    EXPECT_EQ(str(info.value(QStringLiteral("clientChannel")).toString()), "Website");
    EXPECT_EQ(info.value(QStringLiteral("clientNetwork")).toInt(), 3);
    // There are exactly eight keys; clientIdentifier is absent because this test records no token
    // outcome.
    EXPECT_EQ(info.size(), 8);

    QJsonObject body { { QStringLiteral("account"), QStringLiteral("me") },
        { QStringLiteral("clientType"), 9 } };
    // insertClientInfo fills only the keys the body lacks: the caller's clientType 9 and account
    // survive, and the missing clientScreen is added.
    context().insertClientInfo(body);
    EXPECT_EQ(body.value(QStringLiteral("clientType")).toInt(), 9);
    EXPECT_EQ(str(body.value(QStringLiteral("account")).toString()), "me");
    EXPECT_EQ(str(body.value(QStringLiteral("clientScreen")).toString()), "960*640");
}

// Without providers, this platform's defaults apply: the platform name 'Linux', a non-empty OS
// string, and network, GPS and push types all 1.
TEST_F(AppContextTest, LinuxDefaultsOfTheDeviceFacts)
{
    EXPECT_EQ(str(context().clientPlatform()), "Linux");
    EXPECT_FALSE(context().clientOS().isEmpty());
    EXPECT_EQ(context().deviceNetworkType(), 1);
    EXPECT_EQ(context().deviceGpsType(), 1);
    EXPECT_EQ(context().devicePushType(), 1);
    context().setScreenScaleProvider([] { return 1.0; });
    EXPECT_EQ(str(context().clientDimension()), "480*320");
    // A scale of 0 is not used as is; the dimension stays the unscaled '480*320', the same as with
    // scale 1.
    context().setScreenScaleProvider([] { return 0.0; });
    EXPECT_EQ(str(context().clientDimension()), "480*320");
    // With location services reported off, the GPS type drops to 0.
    context().setLocationServicesProvider([] { return false; });
    EXPECT_EQ(context().deviceGpsType(), 0);
}

// The identifier is a 36-character random string generated once and stored under the data
// directory, so a restart reads the same value back.
TEST_F(AppContextTest, DeviceIdIsRandomButStableAcrossLaunches)
{
    const QString first = context().clientIdentifier();
    EXPECT_EQ(first.size(), 36);
    restart();
    EXPECT_EQ(str(AppContext::context().clientIdentifier()), str(first));

    QTemporaryDir other;
    // Pointing the data directory elsewhere and restarting generates a new identifier, which shows
    // the value lives in that directory rather than in memory.
    AppPaths::setDataDirectory(other.path());
    restart();
    EXPECT_NE(str(AppContext::context().clientIdentifier()), str(first));
    // Restoring the fixture's directory keeps the teardown working on m_dir; the temporary 'other'
    // is removed when it goes out of scope.
    AppPaths::setDataDirectory(m_dir.path());
}
