// The whole launch, as the program runs it: the application delegate with the real
// session, navigation, location and start-up hooks, against the in-process fake
// API server. Alerts are answered through their buttons.

#include "../AppStateTestFixture.h"
#include "../SplashTestSupport.h"
#include "core/app/AppDelegate.h"
#include "core/app/LaunchOptions.h"
#include "core/location/QXLocationManager.h"
#include "core/location/QXLocationService.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/NavigationHook.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/session/InstallSession.h"
#include "core/session/QXMigrateManager.h"
#include "core/splash/InstallSplash.h"
#include "core/splash/QXRootViewController.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrls.h"
#include "platform/kit/Animator.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/net/RequestQueue.h"
#include "support/TricklingHttpServer.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTest>

namespace {

// Upper bound for every wait in this file.
constexpr int kWaitMs = 5000;

// Stands for the member's main screen, which the shell registers in the program.
class MainStandIn final : public Screen
{
public:
    MainStandIn() { setTitle(QStringLiteral("main")); }
};

// Stands for the guest's welcome wall, which the account subsystem registers.
class WelcomeStandIn final : public Screen
{
public:
    WelcomeStandIn()
    {
        setTitle(QStringLiteral("welcome"));
        // The label's text ("welcome") is what driver.isShowing looks for to confirm this screen
        // is visible.
        new Label(QStringLiteral("欢迎"), this);
    }
};

class SplashFlowIntegrationTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // Time scale 0 makes animations finish at once, so the cover can hide without real delays.
        Animator::setTimeScale(0);
        ASSERT_TRUE(m_server.listen());
        m_server.setFixtureDirectory(
            QStringLiteral(DUV_FIXTURES_DIR "/../../tools/fakeserver/demo"));

        LaunchOptions options;
        options.apiBaseUrl = m_server.baseUrl();
        // A fixed position given to the launch options, so the real location hook has a fix
        // without a device.
        options.location = LaunchOptions::Position { 39.9087, 116.3975 };
        LaunchOptions::setCurrent(options);

        SystemUrls::resetForTests();
        // Manual Wi-Fi status, so reachability does not depend on the test machine. Some tests
        // override it.
        Reachability::shared().setManualStatus(Reachability::Status::ViaWiFi);
        // Exit requests are recorded instead of ending the process, so tests can assert the
        // status.
        AppLifecycle::shared().setExitHandlerForTests(
            [this](int status) { m_exits.append(status); });

        // Installs the real session, navigation, location and start-up hooks, as the program does.
        // The recording analytics replaces the default after them.
        installSession();
        installNavigation();
        installLocation();
        installSplash();
        CoreHooks::setAnalytics(std::make_unique<RecordingAnalytics>(m_events));
        AppMap::map()->registerScreen(QStringLiteral("MenuViewController"),
            [](qint64) { return std::make_unique<MainStandIn>(); });
        AppMap::map()->registerScreen(QStringLiteral("QXWelcomeViewController"),
            [](qint64) { return std::make_unique<WelcomeStandIn>(); });
    }

    void TearDown() override
    {
        // The delegate goes first, and its deferred deletions run before the base URL and launch
        // options are reset under it.
        m_delegate.reset();
        settleEvents();
        QXBaseRequestHandler::setBaseUrlProvider({});
        LaunchOptions::setCurrent(LaunchOptions {});
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    // A member who signed in on an earlier run.
    static void saveMember()
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setAccessId(QStringLiteral("xiaoman@example.com"));
        account.setAccessToken(QStringLiteral("pa55word"));
        // Saving and then restarting makes the launch read the credentials back, as on a later
        // run.
        account.saveAccount();
        restart();
    }

    void launch()
    {
        // The delegate is attached to the lifecycle before launching, so becomeActive() later
        // reaches it.
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->attach(AppLifecycle::shared());
        ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
        m_cover = qobject_cast<QXRootViewController*>(m_delegate->rootViewController());
        // The cover is kept so tests can check its visibility, state and login manager.
        ASSERT_NE(m_cover, nullptr) << "the window's first screen is the start-up cover";
    }

    [[nodiscard]] QString currentUrl() const { return AppMap::map()->navigator()->currentUrl(); }
    [[nodiscard]] Window* window() const { return m_delegate->window(); }

    [[nodiscard]] bool waitForUrl(const QString& url)
    {
        return QTest::qWaitFor([&] { return currentUrl() == url; }, kWaitMs);
    }
    [[nodiscard]] std::optional<ShownAlert> waitForAlert()
    {
        (void)QTest::qWaitFor([&] { return shownAlert(window()).has_value(); }, kWaitMs);
        return shownAlert(window());
    }
    // The session-opening requests, "METHOD path", in order (the location
    // service's address lookups and the keep-alive reports are left out).
    [[nodiscard]] std::string sessionRequests() const
    {
        QStringList paths;
        for (const FakeServerRequest& request : m_server.requests()) {
            // Only POSTs to the two session-opening endpoints are kept, so address lookups and
            // reports do not disturb the expected strings.
            const bool opensSession = request.path.endsWith(u"/anonymities.cn.json")
                || request.path.endsWith(u"/sessions.cn.json");
            if (opensSession && request.method == "POST")
                paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
        }
        return paths.join(QStringLiteral(" | ")).toStdString();
    }
    [[nodiscard]] bool waitForCoverGone()
    {
        return QTest::qWaitFor([&] { return !m_cover->isVisible(); }, kWaitMs);
    }

    FakeServer m_server;
    std::shared_ptr<QStringList> m_events = std::make_shared<QStringList>();
    QList<int> m_exits;
    std::unique_ptr<AppDelegate> m_delegate;
    QXRootViewController* m_cover = nullptr;
};

TEST_F(SplashFlowIntegrationTest, GuestOpensAGuestSessionAndLandsOnTheWelcomeScreen)
{
    // The demo replies accept a guest session, so the only session request is one anonymities
    // POST. Its token is stored as the backend token.
    launch();
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://welcome"))) << sessionRequests();
    EXPECT_EQ(sessionRequests(), "POST /api/anonymities.cn.json");
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("demo-guest-9a7e3b6c1d20"));
    // Only the activation event is logged, with no sign-in event.
    EXPECT_EQ(*m_events, QStringList { "activation" }) << "no sign-in event for a guest";
    EXPECT_TRUE(waitForCoverGone());
    ScreenDriver driver(window());
    EXPECT_TRUE(driver.isShowing(QStringLiteral("欢迎")));
    // Once the cover is gone, its state machine must have reached Done.
    EXPECT_EQ(m_cover->state(), QXRootViewController::State::Done);
}

TEST_F(SplashFlowIntegrationTest, MemberWithSavedCredentialsLandsOnTheMainScreen)
{
    saveMember();
    launch();
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://main"))) << sessionRequests();
    EXPECT_EQ(sessionRequests(), "POST /api/sessions.cn.json");
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("demo-session-5f2c81d4e09b"));
    // An automatic member sign-in adds the labelled sign-in event after activation.
    EXPECT_EQ(*m_events, (QStringList { "activation", "signin_ours/automatic" }));
    EXPECT_TRUE(waitForCoverGone());
}

TEST_F(SplashFlowIntegrationTest, RefusedSavedSignInFallsBackToAGuestSession)
{
    saveMember();
    // Error code 2009 on the member sign-in makes the launch fall back quietly to a guest session,
    // with no alert.
    m_server.route("POST", QStringLiteral("sessions.cn.json"), FakeServerReply::error(400, 2009));
    launch();
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://welcome"))) << sessionRequests();
    EXPECT_EQ(sessionRequests(), "POST /api/sessions.cn.json | POST /api/anonymities.cn.json");
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_FALSE(shownAlert(window()));
}

TEST_F(SplashFlowIntegrationTest, GuestRefusedTooGetsTheRetryAlertInsteadOfALoop)
{
    // When the guest request is also refused with 2009, it is retried once and then the network
    // alert is shown.
    m_server.route(
        "POST", QStringLiteral("anonymities.cn.json"), FakeServerReply::error(400, 2009));
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kNetworkAlertTag);
    // Stays timed: no event marks "no third try"; a loop would have retried well within this.
    QTest::qWait(1500);
    EXPECT_EQ(sessionRequests(), "POST /api/anonymities.cn.json | POST /api/anonymities.cn.json")
        << "one guest retry, then the user decides";
    ASSERT_TRUE(answerAlert(window(), QStringLiteral("关闭")));
    // Closing the alert exits with status 0.
    EXPECT_EQ(m_exits, QList<int> { 0 });
}

TEST_F(SplashFlowIntegrationTest, ReplyThatTricklesInEndsInTheRetryAlert)
{
    // The trickling server sends its reply too slowly to finish, so only the overall deadline can
    // end the request.
    TricklingHttpServer trickle;
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost));
    LaunchOptions options = LaunchOptions::current();
    options.apiBaseUrl = trickle.baseUrl();
    LaunchOptions::setCurrent(options);
    const int deadline = RequestQueue::shared().deadlineMs();
    RequestQueue::shared().setDeadlineMs(800); // the idle time-out never fires
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    // The deadline is restored before any assertion can stop the test.
    RequestQueue::shared().setDeadlineMs(deadline);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kNetworkAlertTag);
    // The cover stays up behind the alert, since no session was opened.
    EXPECT_TRUE(m_cover->isVisible());
    ASSERT_TRUE(answerAlert(window(), QStringLiteral("关闭")));
    EXPECT_EQ(m_exits, QList<int> { 0 });
}

TEST_F(SplashFlowIntegrationTest, BannedAccountIsAskedThenContinuesAsAGuest)
{
    saveMember();
    // Error code 2024 on the member sign-in brings the banned alert, which has a single close
    // button.
    m_server.route("POST", QStringLiteral("sessions.cn.json"), FakeServerReply::error(400, 2024));
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kBannedAlertTag);
    EXPECT_EQ(shown->message, QStringLiteral("该账户已被禁止使用"));
    EXPECT_EQ(shown->buttons, QStringList { "关闭" });
    // The account stays a member until the alert is answered. Closing it switches to a guest and
    // goes on to the welcome screen, without exiting.
    EXPECT_FALSE(AppAccount::account().isAnonymous());

    ASSERT_TRUE(answerAlert(window(), QStringLiteral("关闭")));
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://welcome")));
    EXPECT_TRUE(m_exits.isEmpty());
}

TEST_F(SplashFlowIntegrationTest, ServerMaintenanceAsksAndRetryGetsThrough)
{
    FakeServerReply maintenance;
    // A bare 304 reply is treated as server maintenance and brings the network alert with close
    // and retry buttons.
    maintenance.status = 304;
    m_server.route("POST", QStringLiteral("anonymities.cn.json"), maintenance);
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kNetworkAlertTag);
    EXPECT_EQ(shown->message, QStringLiteral("网络不可用或服务器正在维护,请稍侯重试."));
    EXPECT_EQ(shown->buttons, (QStringList { "关闭", "重试" }));
    // No screen is shown while the alert waits for an answer.
    EXPECT_TRUE(currentUrl().isEmpty());

    // Without routes the demo replies answer again, so the retry's second anonymities POST
    // succeeds.
    m_server.clearRoutes(); // maintenance over
    ASSERT_TRUE(answerAlert(window(), QStringLiteral("重试")));
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://welcome")));
    EXPECT_EQ(sessionRequests(), "POST /api/anonymities.cn.json | POST /api/anonymities.cn.json");
}

TEST_F(SplashFlowIntegrationTest, AReplyWithoutASessionIsAFailureNotAWayIn)
{
    // A reply with a client block but no session token counts as a failure. No screen opens and no
    // token is stored.
    m_server.route("POST", QStringLiteral("anonymities.cn.json"),
        FakeServerReply::json(R"({"client":{"version":"3.1.2"}})"));
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kNetworkAlertTag);
    EXPECT_EQ(shown->message, QStringLiteral("网络不可用或服务器正在维护,请稍侯重试."));
    EXPECT_TRUE(currentUrl().isEmpty());
    EXPECT_TRUE(AppAccount::account().backendToken().isEmpty());
}

TEST_F(SplashFlowIntegrationTest, NoNetworkAsksBeforeAnyRequest)
{
    // An API server elsewhere (an address for documentation, which nothing answers).
    LaunchOptions options = LaunchOptions::current();
    options.apiBaseUrl = QStringLiteral("http://192.0.2.10/api/");
    LaunchOptions::setCurrent(options);
    // Unreachable network with a remote server: the long network-error alert comes before any
    // sign-in starts.
    Reachability::shared().setManualStatus(Reachability::Status::NotReachable);
    launch();
    const std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kNetworkAlertTag);
    EXPECT_TRUE(shown->isLongAlert);
    EXPECT_EQ(shown->title, QStringLiteral("网络错误"));
    EXPECT_EQ(shown->buttons, (QStringList { "关闭", "重试" }));
    EXPECT_FALSE(m_cover->loginManager()->isLoggingIn()) << "no sign-in begun";

    // Still offline: retrying asks again.
    ASSERT_TRUE(answerAlert(window(), QStringLiteral("重试")));
    EXPECT_FALSE(shownAlert(window())) << "the retry waits half a second";
    const std::optional<ShownAlert> again = waitForAlert();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title, QStringLiteral("网络错误"));
    EXPECT_FALSE(m_cover->loginManager()->isLoggingIn());
}

TEST_F(SplashFlowIntegrationTest, AServerOnThisMachineNeedsNoNetwork)
{
    // A machine without a network (Wi-Fi off, a sandbox): the demo's server on loopback.
    Reachability::shared().setManualStatus(Reachability::Status::NotReachable);
    launch();
    ASSERT_TRUE(waitForUrl(QStringLiteral("qx://welcome"))) << sessionRequests();
    EXPECT_EQ(sessionRequests(), "POST /api/anonymities.cn.json");
    EXPECT_FALSE(shownAlert(window()));
}

TEST_F(SplashFlowIntegrationTest, ForcedUpdateOpensTheStorePageAndAsksAgainOnReturn)
{
    // A reply with a token and client version 4.0.0 plus a description brings the forced-update
    // alert. The description is its message and "update" is its only button.
    m_server.route("POST", QStringLiteral("anonymities.cn.json"),
        FakeServerReply::json(R"({"anonymitySessionToken":"guest-1",
            "client":{"version":"4.0.0","versionDescription":"请更新到新版本"}})"));
    launch();
    std::optional<ShownAlert> shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kForcedUpdateAlertTag);
    EXPECT_EQ(shown->title, QStringLiteral("版本更新"));
    EXPECT_EQ(shown->message, QStringLiteral("请更新到新版本"));
    EXPECT_EQ(shown->buttons, QStringList { "更新" });
    EXPECT_FALSE(m_delegate->isNeedRestartDidBecomeActive());

    // Tapping the button opens the default store page and sets the delegate's restart flag. No
    // screen is navigated to.
    ASSERT_TRUE(answerAlert(window(), QStringLiteral("更新")));
    EXPECT_EQ(SystemUrls::shared().openedUrls(),
        QList<QUrl> { QUrl(QString(QXRootViewController::kDefaultStorePageAddress)) });
    EXPECT_TRUE(m_delegate->isNeedRestartDidBecomeActive());
    EXPECT_TRUE(currentUrl().isEmpty());

    // Coming back from the store runs the whole check again.
    AppLifecycle::shared().becomeActive();
    EXPECT_FALSE(m_delegate->isNeedRestartDidBecomeActive());
    shown = waitForAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, QXRootViewController::kForcedUpdateAlertTag);
    EXPECT_EQ(sessionRequests(), "POST /api/anonymities.cn.json | POST /api/anonymities.cn.json");
}

} // namespace
