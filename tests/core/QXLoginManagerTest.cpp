/*
 * Tests drive QXLoginManager against the fixture's fake HTTP server and record delegate calls.
 * They cover the guest request to anonymities.cn.json and the member request to sessions.cn.json
 * with its body for each account type. They check how a good reply fills AppAccount, AppContext,
 * saved settings and the ordered chat start-up calls, and which replies count as failures that
 * leave all state untouched. Lifetime rules are checked too: reports arrive from the event queue
 * rather than inside login(), a newer attempt drops the one in flight, and destroyed delegates or
 * managers receive nothing.
 */
#include "core/session/QXLoginManager.h"

#include "SessionTestFixture.h"
#include "core/model/QXEncoding.h"
#include "platform/net/NetError.h"
#include "tests/support/LaterReply.h"

#include <QJsonArray>

namespace {

// Counts both kinds of outcome so that outcomes() can tell a waiting test when any report has
// arrived.
class RecordingLoginDelegate final : public QXLoginDelegate
{
public:
    void loginDidFinish(AppContext& context) override
    {
        ++finished;
        // Captures the host during the callback to prove the context is filled before the delegate
        // hears of success.
        xmppHostAtFinish = context.xmppHost();
    }
    void loginDidFailWithError(const QXError& error) override { failures.append(error); }

    [[nodiscard]] int outcomes() const { return finished + static_cast<int>(failures.size()); }

    int finished = 0;
    QString xmppHostAtFinish;
    QList<QXError> failures;
};

// kGuestReply carries only a guest token; kMemberReply carries a member session whose friend ids
// come as one space-separated string.
const QByteArray kGuestReply
    = R"({"anonymitySessionToken":"G-77","client":{"xmppHost":"chat.test","xmppPort":5222,"xmppDomain":"test"}})";
const QByteArray kMemberReply
    = R"({"session":{"sessionToken":"S-1","oauthMD5Password":"m5","user":{"id":1001,"nickname":"林小满"},"relationship":{"friends":{"id":"1002 1003"}}},"client":{"xmppHost":"chat.test","xmppPort":5222}})";

class LoginManagerTest : public SessionTestFixture
{
protected:
    void SetUp() override
    {
        SessionTestFixture::SetUp();
        // Every test starts with the recording delegate attached.
        manager.setDelegate(&delegate);
    }

    // Starts one attempt and waits for its outcome.
    void login(const QString& id, const QString& token, const QString& secret, int type)
    {
        // Comparing against the earlier count, not against zero, lets one test log in several
        // times; a missing report fails after 5 seconds.
        const int before = delegate.outcomes();
        manager.login(id, token, secret, QXAccountType(type));
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.outcomes() > before; }, 5000));
    }

    QXLoginManager manager;
    RecordingLoginDelegate delegate;
};

TEST_F(LoginManagerTest, GuestSessionSendsOnlyTheClientDescription)
{
    server.route("POST", QStringLiteral("anonymities.cn.json"), FakeServerReply::json(kGuestReply));
    login({}, {}, {}, QXAccountTypeAnonymous);

    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("anonymities.cn.json"));
    // Opening a session sends no query string at all.
    EXPECT_TRUE(sent.rawQuery.isEmpty()); // no session parameter when opening one
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    const QJsonObject body = sent.jsonBody();
    ASSERT_EQ(body.keys(), QStringList { QStringLiteral("anonymity") });
    // The body holds exactly one key, "anonymity", whose value is the whole client description.
    EXPECT_EQ(body.value(u"anonymity").toObject(), AppContext::context().clientInfo());

    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.xmppHostAtFinish, QStringLiteral("chat.test"));
    AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.backendToken(), QStringLiteral("G-77"));
    EXPECT_TRUE(account.isAnonymous());
    // An anonymous account is stored as type 0.
    EXPECT_EQ(UserDefaults::standard().integerValue(AppAccount::kTypeKey, -1), 0);
    // calls records the side effects the fixture observes; a guest login must cause none.
    EXPECT_TRUE(calls->isEmpty()) << str(calls->join(u' ')); // a guest starts no chat
}

TEST_F(LoginManagerTest, ClientIdentifierFollowsPushRegistration)
{
    server.route("POST", QStringLiteral("anonymities.cn.json"), FakeServerReply::json(kGuestReply));
    const auto identifierSent = [&]() -> QJsonValue {
        return server.lastRequest()
            .jsonBody()
            .value(u"anonymity")
            .toObject()
            .value(u"clientIdentifier");
    };

    login({}, {}, {}, QXAccountTypeAnonymous);
    // Three device-token states give three bodies: with no update the key is absent, after a
    // failed registration (nullopt) it is an empty string, and with token bytes it is their hex
    // text.
    EXPECT_TRUE(identifierSent().isUndefined()); // no registration took place

    AppContext::context().updateDeviceToken(std::nullopt);
    login({}, {}, {}, QXAccountTypeAnonymous);
    EXPECT_EQ(identifierSent(), QJsonValue(QString(""))); // registration failed

    AppContext::context().updateDeviceToken(QByteArray::fromHex("0a1b2c3d"));
    login({}, {}, {}, QXAccountTypeAnonymous);
    EXPECT_EQ(identifierSent(), QJsonValue(QStringLiteral("0a1b2c3d")));
}

struct BodyCase
{
    const char* name;
    int type;
    QString accessId;
    QString accessToken;
    QString accessTokenSecret;
    // The test adds the client description itself, so each case lists only its own keys.
    QJsonObject expected; // the session keys besides the client description
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignInBodyTest : public LoginManagerTest, public ::testing::WithParamInterface<BodyCase>
{
};

TEST_P(SignInBodyTest, SendsTheSessionBodyOfItsKind)
{
    const BodyCase& c = GetParam();
    server.route("POST", QStringLiteral("sessions.cn.json"), FakeServerReply::json(kMemberReply));
    login(c.accessId, c.accessToken, c.accessTokenSecret, c.type);
    EXPECT_EQ(delegate.finished, 1);

    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("sessions.cn.json"));
    EXPECT_EQ(sent.queryItems.size(), 1);
    EXPECT_EQ(sent.queryValue(QStringLiteral("fields")), QStringLiteral("session,client"));

    const QJsonObject body = sent.jsonBody();
    ASSERT_EQ(body.keys(), QStringList { QStringLiteral("session") });
    QJsonObject expected = c.expected;
    // Merges the client keys into the expected object so it can be compared with the whole
    // "session" value.
    AppContext::context().insertClientInfo(expected);
    EXPECT_EQ(body.value(u"session").toObject(), expected)
        << QJsonDocument(body).toJson().toStdString();
}

// Own accounts send the password base64-encoded; Sina and Tencent send the access token as given
// and the secret encoded. loginType is 0, 1 or 2 for own, Sina and Tencent.
INSTANTIATE_TEST_SUITE_P(Kinds, SignInBodyTest,
    ::testing::Values(
        BodyCase { "own", QXAccountTypeOwn, QStringLiteral("xiaoman@example.com"),
            QStringLiteral("密码 pa&ss="), {},
            QJsonObject { { "account", "xiaoman@example.com" },
                { "password", QXEncoding::stringByBase64String(QStringLiteral("密码 pa&ss=")) },
                { "loginType", 0 } } },
        BodyCase { "sina", QXAccountTypeSina, QStringLiteral("sina-42"), QStringLiteral("tok+en/1"),
            QStringLiteral("s3cret"),
            QJsonObject { { "oauthAccount", "sina-42" }, { "oauthAccessToken", "tok+en/1" },
                { "oauthAccessTokenSecret", QStringLiteral("czNjcmV0") }, { "loginType", 1 } } },
        BodyCase { "tencent", QXAccountTypeTencent, QStringLiteral("qq-7"), QStringLiteral("t"),
            QStringLiteral("秘"),
            QJsonObject { { "oauthAccount", "qq-7" }, { "oauthAccessToken", "t" },
                { "oauthAccessTokenSecret",
                    QXEncoding::stringByBase64String(QStringLiteral("秘")) },
                { "loginType", 2 } } },
        // Nil credentials are left out, not sent as empty texts.
        BodyCase { "ownWithoutCredentials", QXAccountTypeOwn, {}, {}, {},
            QJsonObject { { "loginType", 0 } } },
        BodyCase { "sinaWithoutSecret", QXAccountTypeSina, QStringLiteral("sina-42"),
            QStringLiteral("tok"), {},
            QJsonObject { { "oauthAccount", "sina-42" }, { "oauthAccessToken", "tok" },
                { "loginType", 1 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginManagerTest, MemberSessionFillsTheAccountAndStartsTheChat)
{
    // The demo replies supply the session token, server position and port 15222 checked below, not
    // kMemberReply.
    useDemoReplies();
    login(QStringLiteral("xiaoman"), QStringLiteral("pass word"), {}, QXAccountTypeOwn);
    ASSERT_EQ(delegate.finished, 1);
    // The chat connects from the queue, after the answer's own steps.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls->contains(QStringLiteral("chat.connect")); }));

    AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.id(), 1001);
    EXPECT_EQ(account.type(), QXAccountTypeOwn);
    EXPECT_EQ(account.backendToken(), QStringLiteral("demo-session-5f2c81d4e09b"));
    // The message token is the MD5 of the password, not anything taken from the reply.
    EXPECT_EQ(account.messageToken(), QXEncoding::md5String(QStringLiteral("pass word")));
    EXPECT_TRUE(account.friendsId().contains(1002));
    EXPECT_EQ(AppContext::context().xmppPort(), 15222);

    // Saved for the next launch: the password in the secret store only.
    EXPECT_EQ(
        SecretStore::standard().secret(AppAccount::kAccessTokenKey), QStringLiteral("pass word"));
    // The password must not appear in the plain defaults file, only in the secret store.
    EXPECT_FALSE(fileBytes(UserDefaults::standard().filePath()).contains("pass word"));
    // After a simulated relaunch, loadAccount must recover the id from the defaults and the
    // password from the secret store.
    restart();
    AppAccount::account().loadAccount();
    EXPECT_EQ(AppAccount::account().accessId(), QStringLiteral("xiaoman"));
    EXPECT_EQ(AppAccount::account().accessToken(), QStringLiteral("pass word"));

    // No fix on the device: the member's last position on the server is taken first.
    EXPECT_EQ(*calls,
        QStringList({ "location.adopt:39.996794,116.481050", "chat.cleanup", "chat.initCoreData",
            "migration.messages:1001", "chat.connect" }));
}

struct FailureCase
{
    const char* name;
    int type;
    FakeServerReply reply;
    int code;
    int subCode;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoginFailureTest : public LoginManagerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(LoginFailureTest, FailsAndChangesNothing)
{
    const FailureCase& c = GetParam();
    // A preset token shows that a failed attempt never overwrites the earlier session.
    AppAccount::account().setBackendToken(QStringLiteral("old-token"));
    // "**" answers every POST path, so guest and sign-in types meet the same reply.
    server.route("POST", QStringLiteral("**"), c.reply);
    login(QStringLiteral("xiaoman"), QStringLiteral("pw"), QStringLiteral("sec"), c.type);

    EXPECT_EQ(delegate.finished, 0);
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.failures[0].code(), c.code);
    EXPECT_EQ(delegate.failures[0].subCode(), c.subCode);

    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.backendToken(), QStringLiteral("old-token"));
    EXPECT_EQ(account.id(), 0);
    EXPECT_TRUE(account.isAnonymous());
    EXPECT_TRUE(AppContext::context().xmppHost().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains(AppAccount::kTypeKey));
    EXPECT_FALSE(SecretStore::standard().contains(AppAccount::kAccessTokenKey));
    EXPECT_TRUE(calls->isEmpty()) << str(calls->join(u' '));
}

const int kBad = NetErrorCode::kBadServerResponse;

// A server error body yields its own subCode (2009, 2024), while a bare HTTP status gives code and
// subCode equal. A missing or empty token, missing user id, the wrong reply kind for the account
// type, or a body that is not a JSON object all give kBadServerResponse twice. Type 0 is the guest
// path and types 1 to 3 sign in.
INSTANTIATE_TEST_SUITE_P(Replies, LoginFailureTest,
    ::testing::Values(
        FailureCase { "wrongPassword", 1, FakeServerReply::error(400, 2009), 400, 2009 },
        FailureCase { "banned", 2, FakeServerReply::error(400, 2024), 400, 2024 },
        FailureCase { "maintenance", 1, FakeServerReply::json("", 304), 304, 304 },
        FailureCase { "guestMaintenance", 0, FakeServerReply::json("", 304), 304, 304 },
        FailureCase { "serverError", 3, FakeServerReply::json("<h1>oops</h1>", 500), 500, 500 },
        FailureCase { "noSessionToken", 1,
            FakeServerReply::json(R"({"session":{"user":{"id":1001}},"client":{"xmppHost":"x"}})"),
            kBad, kBad },
        FailureCase { "noUserId", 1,
            FakeServerReply::json(R"({"session":{"sessionToken":"S"},"client":{"xmppHost":"x"}})"),
            kBad, kBad },
        FailureCase { "emptyGuestToken", 0,
            FakeServerReply::json(R"({"anonymitySessionToken":"","client":{"xmppHost":"x"}})"),
            kBad, kBad },
        FailureCase { "guestTokenForSignIn", 1, FakeServerReply::json(kGuestReply), kBad, kBad },
        FailureCase { "memberReplyForGuest", 0, FakeServerReply::json(kMemberReply), kBad, kBad },
        FailureCase {
            "clientOnly", 0, FakeServerReply::json(R"({"client":{"xmppHost":"x"}})"), kBad, kBad },
        FailureCase { "notJson", 1, FakeServerReply::json("<html>portal</html>"), kBad, kBad },
        FailureCase { "empty", 0, FakeServerReply::json(""), kBad, kBad },
        FailureCase { "array", 1, FakeServerReply::json("[]"), kBad, kBad }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginManagerTest, NetworkDownIsANegativeCode)
{
    // With the server closed no HTTP status exists, so the code is negative and repeated as
    // subCode, and no token is stored.
    server.close();
    login({}, {}, {}, QXAccountTypeAnonymous);
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_LT(delegate.failures[0].code(), 0);
    EXPECT_EQ(delegate.failures[0].subCode(), delegate.failures[0].code());
    EXPECT_TRUE(AppAccount::account().backendToken().isEmpty());
}

TEST_F(LoginManagerTest, ANewAttemptDropsTheOneInFlight)
{
    FakeServerReply slowGuest = FakeServerReply::json(kGuestReply);
    // The 200 ms delay keeps the guest request open while the member login starts.
    slowGuest.delayMs = 200;
    server.route("POST", QStringLiteral("anonymities.cn.json"), slowGuest);
    server.route("POST", QStringLiteral("sessions.cn.json"), FakeServerReply::json(kMemberReply));

    manager.login({}, {}, {}, QXAccountTypeAnonymous);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_TRUE(manager.isLoggingIn());
    login(QStringLiteral("xiaoman"), QStringLiteral("pw"), {}, QXAccountTypeOwn);
    // Waiting until the slow guest reply has really arrived proves it was ignored: one outcome,
    // the member's type and token, and no attempt left running.
    ASSERT_TRUE(
        waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("anonymities.cn.json")), "POST"))
        << "the guest reply has come by now";

    EXPECT_EQ(delegate.outcomes(), 1);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeOwn);
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("S-1"));
    EXPECT_FALSE(manager.isLoggingIn());
}

TEST_F(LoginManagerTest, UnknownTypeFailsWithoutARequest)
{
    // Type 4 matches no known kind, so it fails with kBadUrl before any request is sent, and the
    // report is queued until the event loop runs.
    manager.login(QStringLiteral("a"), QStringLiteral("b"), {}, QXAccountType(4));
    EXPECT_EQ(delegate.outcomes(), 0); // never from inside login()
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.outcomes() == 1; }, 2000));
    EXPECT_EQ(delegate.failures.value(0).code(), NetErrorCode::kBadUrl);
    EXPECT_EQ(server.requestCount(), 0);

    // A queued report of an attempt that was replaced is dropped.
    server.route("POST", QStringLiteral("anonymities.cn.json"), FakeServerReply::json(kGuestReply));
    // The failure queued for type -1 belongs to an attempt the guest login replaces at once, so
    // only the guest success is added to the earlier count of 1.
    manager.login({}, {}, {}, QXAccountType(-1));
    login({}, {}, {}, QXAccountTypeAnonymous);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.outcomes(), 2);
    EXPECT_EQ(delegate.finished, 1);
}

// Any call into this delegate fails the test; it is also a QObject, and the test below shows the
// manager stops reaching it once it is destroyed.
class GoneDelegate final : public QObject, public QXLoginDelegate
{
public:
    void loginDidFinish(AppContext&) override { ADD_FAILURE() << "reached a destroyed delegate"; }
    void loginDidFailWithError(const QXError&) override
    {
        ADD_FAILURE() << "reached a destroyed delegate";
    }
};

TEST_F(LoginManagerTest, NothingReachesADestroyedDelegateOrManager)
{
    FakeServerReply slow = FakeServerReply::json(kGuestReply);
    slow.delayMs = 100;
    server.route("POST", QStringLiteral("anonymities.cn.json"), slow);

    auto gone = std::make_unique<GoneDelegate>();
    manager.setDelegate(gone.get());
    manager.login({}, {}, {}, QXAccountTypeAnonymous);
    // Destroyed while the request is pending; its reply must still be applied to the account, as
    // the next check shows.
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isLoggingIn(); }, 5000));
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("G-77")); // still applied

    // The account is cleared so the second scenario can check that no token arrives at all.
    AppAccount::resetForTests();
    auto dying = std::make_unique<QXLoginManager>();
    dying->setDelegate(&delegate);
    dying->login({}, {}, {}, QXAccountTypeAnonymous);
    // Two requests, because this counts the first scenario's request as well.
    ASSERT_TRUE(waitForRequests(2));
    dying.reset();
    ASSERT_TRUE(
        waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("anonymities.cn.json")), "POST"));
    // With the manager gone before the reply, neither the delegate nor the account may change.
    EXPECT_EQ(delegate.outcomes(), 0);
    EXPECT_TRUE(AppAccount::account().backendToken().isEmpty());
}

} // namespace
