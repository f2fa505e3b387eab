/*
 * Tests QXThirdpartManager binding and unbinding third-party accounts against a fake server and
 * fake microblog platforms. SetUp points requests at the local server, sends alerts into the log,
 * serves OAuth2 for sina and OAuth1 for tencent, and makes one Recorder both delegates, so the
 * shared log shows alerts and delegate calls in the order they happened. A bind authorizes first,
 * then POSTs the tokens to the binding path and records the binding on the account; an unbind
 * signs the platform out at once and sends a DELETE. Later tests cover failures, guest sessions
 * and a manager or host screen that goes away mid-flight.
 */
#include "core/binding/QXThirdpartManager.h"

#include "AppStateTestFixture.h"
#include "core/model/QXEncoding.h"
#include "platform/net/NetError.h"
#include "platform/services/MicroBlogAuth.h"
#include "support/FakeMicroBlogPlatforms.h"
#include "tests/support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTest>
#include <QWidget>
#include <memory>

namespace {

const QString kToken = QStringLiteral("session-7");
// Compared exactly against each request's path, double slash included.
const QString kBindingPath = QStringLiteral("/api//connect/binding.cn.json");

// Records what the manager tells its two delegates, in order.
class Recorder final : public QObject,
                       public QXThirdpartBindDelegate,
                       public QXThirdpartUnbindDelegate
{
public:
    explicit Recorder(QStringList* log)
        : m_log(log)
    { }

    // Keeps the bound pointer so the test can check it is the same object stored on the account.
    void bindDidFinish(const QXThirdPartPtr& thirdpart) override
    {
        m_log->append(QStringLiteral("bindDidFinish"));
        bound = thirdpart;
    }
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override
    {
        m_log->append(QStringLiteral("bindDidFail %1").arg(thirdpart));
        this->error = error;
    }
    void unbindDidFinish(QXThirdPartType thirdpart) override
    {
        m_log->append(QStringLiteral("unbindDidFinish %1").arg(thirdpart));
    }
    void unbindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override
    {
        m_log->append(QStringLiteral("unbindDidFail %1").arg(thirdpart));
        this->error = error;
    }

    QXThirdPartPtr bound;
    QXError error;

private:
    // Owned by the fixture; the Recorder only appends to it.
    QStringList* m_log;
};

class QXThirdpartManagerTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // The server must be listening before its base URL is read and captured for the request
        // handler.
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        QXThirdpartManager::setAlertPresenter(
            [this](const QString& message) { log.append(QStringLiteral("alert ") + message); });

        MicroBlogAuth::shared().setBrowser(platforms.browser());
        platforms.serveOAuth2(
            QStringLiteral("sina"), R"({"access_token":"sina-token","uid":"5566"})");
        platforms.serveOAuth1(QStringLiteral("tencent"),
            "oauth_token=tencent-token&oauth_token_secret=s%C3%A9cret%2B1&uid=7788");
        server.route("POST", kBindingPath, FakeServerReply::json("{}"));
        server.route("DELETE", kBindingPath, FakeServerReply::json(""));

        // The manager is made after the provider and routes are in place and gets the recorder as
        // both delegates.
        manager = std::make_unique<QXThirdpartManager>();
        manager->setBindDelegate(&recorder);
        manager->setUnbindDelegate(&recorder);
    }

    void TearDown() override
    {
        // The manager is destroyed before the alert presenter and URL provider are cleared.
        manager.reset();
        QXThirdpartManager::setAlertPresenter(nullptr);
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppStateTestFixture::TearDown();
    }

    static void signIn(int type = QXAccountTypeOwn)
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountType(type));
        // A guest signs in with id 0, a member with 1001; both carry the same token.
        account.setId(type == QXAccountTypeAnonymous ? 0 : 1001);
        account.setBackendToken(kToken);
    }

    bool waitForLog(int entries = 1, int ms = 5000)
    {
        // One more round of events after the wait lets any extra entry queued behind the last
        // expected one show up in the log.
        const bool done = QTest::qWaitFor([&] { return log.size() >= entries; }, ms);
        QCoreApplication::processEvents();
        return done;
    }

    // Keeps only requests whose path equals the given one, in the order the server saw them.
    [[nodiscard]] QList<FakeServerRequest> requestsTo(const QString& path) const
    {
        QList<FakeServerRequest> list;
        for (const auto& r : server.requests()) {
            if (r.path == path)
                list.append(r);
        }
        return list;
    }

    FakeServer server;
    // Declared after server, so the server is constructed before the platforms that use it.
    FakeMicroBlogPlatforms platforms { server };
    QStringList log;
    Recorder recorder { &log };
    QWidget host;
    std::unique_ptr<QXThirdpartManager> manager;
};

TEST_F(QXThirdpartManagerTest, TypesMapToThePlatforms)
{
    // Both mappings are checked in each direction, and each gives -1 outside its known values.
    EXPECT_EQ(QXThirdpartManager::platformForType(QXThirdPartSina), 1);
    EXPECT_EQ(QXThirdpartManager::platformForType(QXThirdPartTencent), 2);
    EXPECT_EQ(QXThirdpartManager::platformForType(QXThirdPartRenren), 0);
    EXPECT_EQ(QXThirdpartManager::platformForType(QXThirdPartType(0)), -1);
    EXPECT_EQ(QXThirdpartManager::typeForPlatform(0), 3);
    EXPECT_EQ(QXThirdpartManager::typeForPlatform(1), 1);
    EXPECT_EQ(QXThirdpartManager::typeForPlatform(2), 2);
    EXPECT_EQ(QXThirdpartManager::typeForPlatform(3), -1);
}

TEST_F(QXThirdpartManagerTest, ABindingRegistersTheTokensWithTheServer)
{
    struct Case
    {
        QXThirdPartType type;
        QString account;
        QString token;
        QString secret;
    };
    // Sina's OAuth2 reply carries no secret; tencent's OAuth1 secret is expected in the POST and
    // on the account in its Base64 form.
    const Case cases[] = {
        { QXThirdPartSina, QStringLiteral("5566"), QStringLiteral("sina-token"), QString() },
        { QXThirdPartTencent, QStringLiteral("7788"), QStringLiteral("tencent-token"),
            QStringLiteral("sécret+1") },
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        log.clear();
        server.clearRequests();
        manager->bind(c.type, &host);
        ASSERT_TRUE(waitForLog());
        ASSERT_EQ(log, QStringList { QStringLiteral("bindDidFinish") });

        const auto posts = requestsTo(kBindingPath);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].method, QByteArray("POST"));
        EXPECT_EQ(posts[0].queryValue(QStringLiteral("session")), kToken);
        EXPECT_FALSE(posts[0].hasQueryItem(QStringLiteral("anonymitySession")));
        EXPECT_EQ(posts[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
        const QJsonObject binding = posts[0].jsonBody().value("binding").toObject();
        const QString secretText = QXEncoding::stringByBase64String(c.secret);
        EXPECT_EQ(binding.value("connectType").toInt(), c.type);
        EXPECT_EQ(binding.value("account").toString(), c.account);
        EXPECT_EQ(binding.value("accessToken").toString(), c.token);
        EXPECT_EQ(binding.value("accessTokenSecret").toString(), secretText);

        // Recorded as sent, the secret in its Base64 form.
        const QXThirdPartPtr recorded = AppAccount::account().thirdparts().value(c.type);
        ASSERT_TRUE(recorded);
        EXPECT_EQ(recorded, recorder.bound);
        EXPECT_EQ(recorded->type(), c.type);
        EXPECT_EQ(recorded->account(), c.account);
        EXPECT_EQ(recorded->token(), c.token);
        EXPECT_EQ(recorded->tokenSecret(), secretText);
    }
    // The two types are kept as two separate entries on the account.
    EXPECT_EQ(AppAccount::account().thirdparts().size(), 2);

    // Tokens and secrets stay out of the user defaults.
    QFile defaults(UserDefaults::standard().filePath());
    // A defaults file that cannot be opened reads as empty; "cret+1" is the plain ASCII tail of
    // the secret, so the check does not depend on how é is stored.
    const QByteArray text = defaults.open(QIODevice::ReadOnly) ? defaults.readAll() : QByteArray();
    for (const char* secret : { "sina-token", "tencent-token", "cret+1" })
        EXPECT_FALSE(text.contains(secret)) << secret;
}

TEST_F(QXThirdpartManagerTest, AGuestBindsWithItsAnonymousSession)
{
    signIn(QXAccountTypeAnonymous);
    // A guest's POST carries anonymitySession and not session.
    manager->bind(QXThirdPartSina, &host);
    ASSERT_TRUE(waitForLog());
    const auto posts = requestsTo(kBindingPath);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].queryValue(QStringLiteral("anonymitySession")), kToken);
    EXPECT_FALSE(posts[0].hasQueryItem(QStringLiteral("session")));

    // Unbinding always names the session.
    manager->unbind(QXThirdPartSina);
    ASSERT_TRUE(waitForLog(2));
    const auto deletes = requestsTo(kBindingPath);
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes[1].queryValue(QStringLiteral("session")), kToken);
}

TEST_F(QXThirdpartManagerTest, OtherTypesStartNothing)
{
    signIn();
    // None of these types starts an authorization, tells a delegate or sends a request.
    for (int type : { 0, 4, -1 }) {
        manager->bind(QXThirdPartType(type), &host);
        EXPECT_FALSE(MicroBlogAuth::shared().isAuthorizing()) << type;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(QXThirdpartManagerTest, AFailedAuthorizationReachesTheBindDelegateOnly)
{
    signIn();
    // The platform refuses, so only bindDidFail is logged, with kAuthenticationRequired, no POST
    // is sent and nothing is recorded.
    platforms.setDenying(true);
    manager->bind(QXThirdPartSina, &host);
    ASSERT_TRUE(waitForLog());
    EXPECT_EQ(log, QStringList { QStringLiteral("bindDidFail 1") });
    EXPECT_EQ(recorder.error.code(), NetErrorCode::kAuthenticationRequired);
    EXPECT_TRUE(requestsTo(kBindingPath).isEmpty());
    EXPECT_TRUE(AppAccount::account().thirdparts().isEmpty());
}

TEST_F(QXThirdpartManagerTest, AFailedBindingRequestReachesTheBindDelegateOnly)
{
    signIn();
    // Replaces the POST reply with a 400 whose sub-code must reach the delegate unchanged.
    server.route("POST", kBindingPath, FakeServerReply::error(400, 2008));
    manager->bind(QXThirdPartSina, &host);
    ASSERT_TRUE(waitForLog());
    EXPECT_EQ(log, QStringList { QStringLiteral("bindDidFail 1") });
    EXPECT_EQ(recorder.error.code(), 400);
    EXPECT_EQ(recorder.error.subCode(), 2008);
    EXPECT_TRUE(AppAccount::account().thirdparts().isEmpty());
}

TEST_F(QXThirdpartManagerTest, EveryBindingReachesTheServer)
{
    signIn();
    for (int round = 1; round <= 2; ++round) {
        manager->bind(QXThirdPartSina, &host);
        ASSERT_TRUE(waitForLog(round));
    }
    // Binding the same type twice sends two POSTs.
    EXPECT_EQ(requestsTo(kBindingPath).size(), 2) << "never answered from the cache";
}

TEST_F(QXThirdpartManagerTest, UnbindingSignsTheClientOutAtOnceWhateverTheServerAnswers)
{
    const struct
    {
        const char* name;
        FakeServerReply reply;
        QStringList told;
    } cases[] = {
        { "the server refuses: the alert first, then the delegate",
            FakeServerReply::json("{}", 500),
            { QStringLiteral("alert 取消绑定第三方帐户失败"), QStringLiteral("unbindDidFail 2") } },
        { "the server agrees", FakeServerReply::json(""), { QStringLiteral("unbindDidFinish 2") } },
    };
    // Each case binds tencent again first, so every unbind starts from an authorized platform.
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        manager->bind(QXThirdPartTencent, &host);
        ASSERT_TRUE(waitForLog());
        ASSERT_TRUE(MicroBlogAuth::shared().isAuthorized(MicroBlogAuth::Tencent));
        log.clear();

        server.route("DELETE", kBindingPath, c.reply);
        manager->unbind(QXThirdPartTencent);
        // unbindType reports the type being unbound while its request is pending.
        EXPECT_EQ(manager->unbindType(), QXThirdPartTencent);
        EXPECT_FALSE(MicroBlogAuth::shared().isAuthorized(MicroBlogAuth::Tencent))
            << "signed out before any answer";
        ASSERT_TRUE(waitForLog(int(c.told.size())));
        EXPECT_EQ(log, c.told);
        EXPECT_FALSE(MicroBlogAuth::shared().isAuthorized(MicroBlogAuth::Tencent));

        const FakeServerRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, QByteArray("DELETE"));
        EXPECT_EQ(sent.path, kBindingPath);
        // connectType is the first query item, followed by the session, and the DELETE carries no
        // body.
        EXPECT_TRUE(sent.rawQuery.startsWith("connectType=2&session="))
            << sent.rawQuery.constData();
        EXPECT_TRUE(sent.body.isEmpty());
        EXPECT_TRUE(AppAccount::account().thirdparts().value(QXThirdPartTencent))
            << "the settings screen clears its own entry";
    }
}

TEST_F(QXThirdpartManagerTest, AManagerThatGoesAwayHearsNothing)
{
    signIn();
    // Gone while the user is still authorizing: the authorization ends with it.
    MicroBlogAuth::shared().setBrowser([](const QUrl&) { return true; });
    manager->bind(QXThirdPartSina, &host);
    EXPECT_TRUE(MicroBlogAuth::shared().isAuthorizing());
    manager.reset();
    EXPECT_FALSE(MicroBlogAuth::shared().isAuthorizing());

    // Gone while its request runs: nothing is recorded, nobody is told.
    server.route("DELETE", kBindingPath, [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json("", 500);
        reply.delayMs = 200;
        return reply;
    });
    manager = std::make_unique<QXThirdpartManager>();
    manager->setUnbindDelegate(&recorder);
    manager->unbind(QXThirdPartSina);
    // Waits until the DELETE has reached the server, so the reply arrives with no manager left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(kBindingPath).size() == 1; }, 5000));
    manager.reset();
    ASSERT_TRUE(waitForALaterReply(QUrl(server.origin() + kBindingPath), "DELETE"));
    // Clears the request list so the final count covers only the last part.
    server.clearRequests();
    EXPECT_TRUE(log.isEmpty());

    // A screen that closed before the answer came: the manager drops it.
    auto screen = std::make_unique<QWidget>();
    manager = std::make_unique<QXThirdpartManager>();
    manager->setBindDelegate(&recorder);
    MicroBlogAuth::shared().setBrowser(platforms.browser());
    manager->bind(QXThirdPartSina, screen.get());
    // The host screen is destroyed right after bind, before authorization completes.
    screen.reset();
    // The authorization ends; a binding it set off would reach the server before a later one.
    EXPECT_TRUE(QTest::qWaitFor([] { return !MicroBlogAuth::shared().isAuthorizing(); }, 5000));
    ASSERT_TRUE(waitForALaterReply(QUrl(server.origin() + kBindingPath), "POST"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(requestsTo(kBindingPath).size(), 1) << "only the later one";
}

} // namespace
