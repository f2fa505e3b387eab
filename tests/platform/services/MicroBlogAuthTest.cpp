/*
 * Runs MicroBlogAuth's OAuth 1 and OAuth 2 flows against a FakeServer whose platform routes come
 * from FakeMicroBlogPlatforms, which also supplies the browser. start() hands authorize two
 * lambdas that write into one Outcome, so a test can tell which callback came and how many times.
 * waitForAnswer drains the event loop once more after the first answer, so a second one would be
 * counted too. SetUp points the data directory at a temporary folder, points the default origin at
 * the fake server and installs working Sina and Tencent replies. Each test then changes only the
 * step it wants to fail or check.
 */
#include "platform/services/MicroBlogAuth.h"

#include "platform/kit/FakeClock.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "support/FakeMicroBlogPlatforms.h"
#include "tools/fakeserver/FakeServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checked later as client_id in the OAuth 2 page URL and as oauth_consumer_key in the OAuth 1
// header.
const QString kAppKey = QStringLiteral("app-key-1");

// answers counts both callbacks together, so 2 shows a double answer; platform stays -1 unless the
// error callback ran.
struct Outcome
{
    std::optional<MicroBlogAuth::Credential> credential;
    std::optional<NetError> error;
    int platform = -1;
    int answers = 0;
};

class MicroBlogAuthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setDataDirectory(dir.path());
        ASSERT_TRUE(server.listen());
        // Platforms with no URL of their own are reached through this origin, which is the fake
        // server.
        auth.setDefaultOrigin(QUrl(server.origin()));
        auth.setBrowser(platforms.browser());
        serveSina();
        platforms.serveOAuth1(QStringLiteral("tencent"),
            "oauth_token=tencent-token&oauth_token_secret=tencent-secret&uid=7788");
    }

    // The default body is a good OAuth 2 token reply for account 5566. Failure cases pass other
    // bodies or statuses, and the failure loop calls this again after each case to put success
    // back.
    void serveSina(const QByteArray& tokenReply
        = R"({"access_token":"sina-token","expires_in":3600,"uid":"5566"})",
        int status = 200)
    {
        platforms.serveOAuth2(QStringLiteral("sina"), tokenReply, status);
    }

    // context goes through to authorize unchanged; tests pass one to check answers are tied to the
    // requester's lifetime.
    void start(int platform, QObject* context = nullptr)
    {
        auth.authorize(
            platform, kAppKey, context,
            [this](const MicroBlogAuth::Credential& credential) {
                outcome.credential = credential;
                ++outcome.answers;
            },
            [this](int platform, const NetError& error) {
                outcome.error = error;
                outcome.platform = platform;
                ++outcome.answers;
            });
    }

    bool waitForAnswer(int ms = 5000)
    {
        const bool answered = QTest::qWaitFor([&] { return outcome.answers > 0; }, ms);
        // Without this extra pass, a second answer queued with the first would arrive after the
        // assertions and go unseen.
        QCoreApplication::processEvents(); // a second answer queued with it would show now
        return answered;
    }

    [[nodiscard]] QList<FakeServerRequest> requestsTo(const QString& path) const
    {
        QList<FakeServerRequest> list;
        for (const auto& r : server.requests()) {
            if (r.path == path)
                list.append(r);
        }
        return list;
    }

    QTemporaryDir dir;
    FakeServer server;
    FakeMicroBlogPlatforms platforms { server };
    MicroBlogAuth auth;
    Outcome outcome;
};

TEST_F(MicroBlogAuthTest, AnOAuth2PlatformAnswersWithAccountAndToken)
{
    start(MicroBlogAuth::Sina);
    EXPECT_TRUE(auth.isAuthorizing());
    // The way back from the browser is a listener on the loopback address.
    EXPECT_EQ(auth.callbackUrl().host(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(outcome.answers, 1);
    // On failure the message shows the error code so the cause is visible.
    ASSERT_TRUE(outcome.credential) << (outcome.error ? outcome.error->code : 0);
    EXPECT_EQ(outcome.credential->platform, int(MicroBlogAuth::Sina));
    EXPECT_EQ(outcome.credential->accountId, QStringLiteral("5566"));
    EXPECT_EQ(outcome.credential->accessToken, QStringLiteral("sina-token"));
    // OAuth 2 gives a token only, so the secret field stays empty.
    EXPECT_TRUE(outcome.credential->accessSecret.isEmpty());
    EXPECT_FALSE(auth.isAuthorizing());

    // The page was asked for with the app key and a way back to 127.0.0.1.
    ASSERT_EQ(platforms.opened.size(), 1);
    const QUrlQuery page(platforms.opened[0]);
    EXPECT_EQ(platforms.opened[0].path(), QStringLiteral("/oauth/sina/authorize"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("client_id")), kAppKey);
    EXPECT_TRUE(page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("http://127.0.0.1:")));
    const auto tokenRequests = requestsTo(QStringLiteral("/oauth/sina/access_token"));
    ASSERT_EQ(tokenRequests.size(), 1);
    // code-1 is the code the fake platform sends back; it must reach the token request.
    EXPECT_TRUE(tokenRequests[0].body.contains("code=code-1"));

    // Kept as secrets, never as settings.
    EXPECT_TRUE(auth.isAuthorized(MicroBlogAuth::Sina));
    EXPECT_EQ(auth.storedCredential(MicroBlogAuth::Sina)->accountId, QStringLiteral("5566"));
    // The settings file is read raw, so the check covers whatever format UserDefaults writes.
    QFile defaults(UserDefaults::standard().filePath());
    const QByteArray stored
        = defaults.open(QIODevice::ReadOnly) ? defaults.readAll() : QByteArray();
    EXPECT_FALSE(stored.contains("sina-token"));
    // The token is still found after this reset, so storedCredential does not rest on what the
    // reset clears.
    SecretStore::resetForTests();
    EXPECT_EQ(
        auth.storedCredential(MicroBlogAuth::Sina)->accessToken, QStringLiteral("sina-token"));

    auth.logOut(MicroBlogAuth::Sina);
    EXPECT_FALSE(auth.isAuthorized(MicroBlogAuth::Sina));
}

TEST_F(MicroBlogAuthTest, AnOAuth1PlatformAnswersWithTokenAndSecret)
{
    start(MicroBlogAuth::Tencent);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(outcome.credential) << (outcome.error ? outcome.error->text.toStdString() : "");
    EXPECT_EQ(outcome.credential->accountId, QStringLiteral("7788"));
    EXPECT_EQ(outcome.credential->accessToken, QStringLiteral("tencent-token"));
    EXPECT_EQ(outcome.credential->accessSecret, QStringLiteral("tencent-secret"));
    EXPECT_EQ(auth.storedCredential(MicroBlogAuth::Tencent)->accessSecret,
        QStringLiteral("tencent-secret"));

    const auto tokenRequests = requestsTo(QStringLiteral("/oauth/tencent/access_token"));
    ASSERT_EQ(tokenRequests.size(), 1);
    const QByteArray header = tokenRequests[0].header("authorization");
    // OAuth 1 signs the token request in the Authorization header, with the app key, the verifier
    // ver-1 and HMAC-SHA1.
    EXPECT_TRUE(header.contains("oauth_consumer_key=\"app-key-1\""));
    EXPECT_TRUE(header.contains("oauth_verifier=\"ver-1\""));
    EXPECT_TRUE(header.contains("oauth_signature_method=\"HMAC-SHA1\""));
}

TEST_F(MicroBlogAuthTest, SettingsReplaceTheDefaults)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("microBlog.renren.clientId"), QStringLiteral("rr-client"));
    defaults.setValue(QStringLiteral("microBlog.renren.accountIdKey"), QStringLiteral("user_id"));
    // Renren borrows Sina's fake authorize page; only its token URL is its own.
    defaults.setValue(QStringLiteral("microBlog.renren.authorizeUrl"),
        server.origin() + QStringLiteral("/oauth/sina/authorize"));
    defaults.setValue(QStringLiteral("microBlog.renren.tokenUrl"),
        server.origin() + QStringLiteral("/oauth/renren/token"));
    server.route("POST", QStringLiteral("/oauth/renren/token"),
        FakeServerReply::json(R"({"access_token":"rr-token","user_id":42})"));

    // The configured clientId replaces the app key passed in, and Renren stays OAuth 2.
    const MicroBlogAuth::Settings s = auth.settings(MicroBlogAuth::Renren, kAppKey);
    EXPECT_FALSE(s.oauth1);
    EXPECT_EQ(s.clientId, QStringLiteral("rr-client"));
    // Tencent is OAuth 1 and, with no settings of its own, its request-token URL follows the
    // default layout.
    EXPECT_EQ(auth.settings(MicroBlogAuth::Tencent).requestTokenUrl.path(),
        QStringLiteral("/oauth/tencent/request_token"));
    EXPECT_TRUE(auth.settings(MicroBlogAuth::Tencent).oauth1);

    start(MicroBlogAuth::Renren);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(outcome.credential) << (outcome.error ? outcome.error->code : 0);
    EXPECT_EQ(outcome.credential->accountId, QStringLiteral("42"));
    EXPECT_EQ(QUrlQuery(platforms.opened.value(0)).queryItemValue(QStringLiteral("client_id")),
        QStringLiteral("rr-client"));
}

TEST_F(MicroBlogAuthTest, TheOriginProviderIsAskedAtEachStart)
{
    // Port 1 on loopback has nothing listening, so this first start cannot finish and is
    // cancelled.
    QString origin = QStringLiteral("http://127.0.0.1:1/api/");
    auth.setDefaultOriginProvider([&origin] { return QUrl(origin); });
    start(MicroBlogAuth::Sina);
    EXPECT_EQ(auth.settings(MicroBlogAuth::Sina).authorizeUrl.port(), 1);
    // cancel() answers the first start, and the wait consumes that answer before the next start.
    auth.cancel();
    ASSERT_TRUE(waitForAnswer());

    // The provider's choice changed (a server switch); an unusable answer changes nothing.
    origin = server.origin();
    outcome = {};
    start(MicroBlogAuth::Sina);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(outcome.credential.has_value());
    // An invalid URL from the provider is ignored, so the fake server's origin from before stays
    // in use and Tencent still succeeds.
    origin = QStringLiteral("not a url");
    outcome = {};
    start(MicroBlogAuth::Tencent);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(outcome.credential.has_value());
}

TEST_F(MicroBlogAuthTest, ARefusedOAuth1AuthorizationAnswersAtOnce)
{
    // The platform sends the user back without a verifier.
    server.route("GET", QStringLiteral("/oauth/tencent/authorize"),
        [this](const FakeServerRequest& request) {
            // The redirect carries error=access_denied and no oauth_verifier.
            QUrl back = auth.callbackUrl();
            back.setQuery(QStringLiteral("oauth_token=%1&error=access_denied")
                              .arg(request.queryValue(QStringLiteral("oauth_token"))));
            FakeServerReply reply;
            reply.status = 302;
            reply.headers.append({ QByteArray("Location"), back.toEncoded() });
            return reply;
        });
    // A 60-second time-out against a 3-second wait shows the denial itself ends the attempt.
    auth.setTimeoutMs(60000);
    start(MicroBlogAuth::Tencent);
    ASSERT_TRUE(waitForAnswer(3000)) << "not only at the time-out";
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, NetErrorCode::kAuthenticationRequired);
    EXPECT_FALSE(auth.isAuthorized(MicroBlogAuth::Tencent));
}

TEST_F(MicroBlogAuthTest, FailuresAnswerWithAnError)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        int platform;
        int expectedCode;
    };
    const Case cases[] = {
        { "the user refuses", [this] { platforms.setDenying(true); }, MicroBlogAuth::Sina,
            NetErrorCode::kAuthenticationRequired },
        { "the token request fails", [this] { serveSina(R"({"error":"invalid_grant"})", 400); },
            MicroBlogAuth::Sina, 400 },
        { "the token reply names no account", [this] { serveSina(R"({"access_token":"t"})"); },
            MicroBlogAuth::Sina, NetErrorCode::kBadServerResponse },
        { "the token reply is an error", [this] { serveSina(R"({"error":"invalid_grant"})"); },
            MicroBlogAuth::Sina, NetErrorCode::kAuthenticationRequired },
        { "the temporary credentials are refused",
            [this] {
                server.route("POST", QStringLiteral("/oauth/tencent/request_token"),
                    FakeServerReply::json("no", 401));
            },
            MicroBlogAuth::Tencent, 401 },
        { "no browser", [this] { auth.setBrowser([](const QUrl&) { return false; }); },
            MicroBlogAuth::Sina, NetErrorCode::kUnsupportedUrl },
        { "an unknown platform", [] {}, 7, NetErrorCode::kUnsupportedUrl },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Outcome and a platform that does not refuse.
        outcome = Outcome();
        platforms.setDenying(false);
        c.arrange();
        start(c.platform);
        // authorize never answers from inside its own call; the answer always comes later from the
        // event loop.
        EXPECT_EQ(outcome.answers, 0) << "never from inside the call";
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(outcome.answers, 1);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.expectedCode);
        EXPECT_EQ(outcome.platform, c.platform);
        EXPECT_FALSE(auth.isAuthorizing());
        EXPECT_FALSE(auth.isAuthorized(c.platform));
        // Puts back the good Sina reply that some cases replaced.
        serveSina();
    }
}

TEST_F(MicroBlogAuthTest, AnUnansweredAuthorizationTimesOut)
{
    // The clock drives the time-out, so the test controls when the 60 seconds pass.
    FakeClock clock;
    auth.setBrowser([](const QUrl&) { return true; }); // the user never comes back
    auth.setTimeoutMs(60'000);
    start(MicroBlogAuth::Sina);
    const QUrl back = auth.callbackUrl();
    // 59 of 60 seconds: no answer yet.
    clock.advance(59'000);
    QCoreApplication::processEvents(); // what the clock set off has run
    EXPECT_EQ(outcome.answers, 0);
    // The last second reaches the 60,000 ms time-out.
    clock.advance(1'000);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, NetErrorCode::kTimedOut);
    EXPECT_FALSE(auth.isAuthorizing());
    // The loopback way back is gone once the attempt ends.
    EXPECT_FALSE(auth.callbackUrl().isValid());
}

TEST_F(MicroBlogAuthTest, OneAuthorizationAtATime)
{
    auth.setBrowser([](const QUrl&) { return true; });
    QObject first;
    start(MicroBlogAuth::Sina, &first);
    EXPECT_TRUE(auth.isAuthorizingFor(&first));
    Outcome firstOutcome;
    // Both requests' error callbacks write into the member outcome; this swap leaves it empty for
    // them.
    std::swap(firstOutcome, outcome);

    // A second request ends the first one with Cancelled ...
    auth.authorize(
        MicroBlogAuth::Tencent, kAppKey, nullptr,
        [](const MicroBlogAuth::Credential&) { ADD_FAILURE() << "nothing was granted"; },
        [this](int platform, const NetError& error) {
            outcome.error = error;
            outcome.platform = platform;
            ++outcome.answers;
        });
    EXPECT_FALSE(auth.isAuthorizingFor(&first));
    // The answer waited for here is the first request's Cancelled, and the swap below moves it
    // into firstOutcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.answers > 0; }, 2000));
    std::swap(firstOutcome, outcome);
    ASSERT_TRUE(firstOutcome.error);
    EXPECT_EQ(firstOutcome.error->code, NetErrorCode::kCancelled);
    EXPECT_EQ(firstOutcome.platform, int(MicroBlogAuth::Sina));

    // ... and cancel() ends the second.
    outcome = Outcome();
    // The Tencent request is the one running now, so its error callback gets this Cancelled.
    auth.cancel();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(outcome.error->code, NetErrorCode::kCancelled);
    EXPECT_EQ(outcome.platform, int(MicroBlogAuth::Tencent));
}

TEST_F(MicroBlogAuthTest, NothingReachesADeadRequester)
{
    auto context = std::make_unique<QObject>();
    start(MicroBlogAuth::Sina, context.get());
    // The requester is destroyed before any answer could arrive.
    context.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !auth.isAuthorizing(); }, 5000))
        << "it ran to its end";
    QCoreApplication::processEvents(); // an answer queued at the end would come now
    // The attempt ran to its end, yet neither callback reached the destroyed requester.
    EXPECT_EQ(outcome.answers, 0);
}

} // namespace
