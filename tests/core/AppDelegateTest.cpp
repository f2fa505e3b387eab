/*
 * Drives AppDelegate through launch, activation changes, push registration, background reports,
 * memory warnings, termination and incoming URLs, with every CoreHooks service replaced by a
 * logging double. Each double appends a line to one shared HookLog, and a test compares the whole
 * list to check both which hooks ran and in what order. Callbacks handed to the hooks, such as the
 * push result and the keep-alive replies, are stored in the log. The test can then fire them later
 * and watch when background tasks end and when the queued splash start-up runs. Start-up work
 * posted to the event loop runs only on QCoreApplication::processEvents.
 */
#include "core/app/AppDelegate.h"

#include "AppStateTestFixture.h"
#include "core/app/CoreHooks.h"
#include "core/app/LaunchOptions.h"
#include "platform/kit/Animator.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>

namespace {

// Every hook writes what it was asked into one log, so the order shows.
struct HookLog
{
    // Lines in call order. Tests compare the list whole, so any extra or missing hook call shows.
    QStringList entries;
    // This is the push double's answer to anyTypeEnabled; only when it is true does the delegate
    // ask to register.
    bool anyPushTypeEnabled = false;
    // This is the navigator double's answer to hasCurrentUrl, standing for whether a screen has
    // been opened. It decides whether URLs wait and whether becoming active reruns the start-up.
    bool navigatorHasCurrentUrl = false;
    // Result callbacks captured from registerForRemoteNotifications, so the test can report a
    // token or a failure when it chooses.
    CoreHooks::PushRegistration::TokenReceived pushToken;
    CoreHooks::PushRegistration::Failed pushFailed;
    // One entry per updateSession call, holding the running type and its finished callback; each
    // stays unanswered until a test calls it.
    QList<QPair<int, CoreHooks::KeepAlive::Finished>> reports;
    // The root screen passed to the splash startup, compared with the delegate's root to show
    // which screen was started.
    Screen* startedRoot = nullptr;
};

class LogStyleSheet final : public CoreHooks::StyleSheet
{
public:
    explicit LogStyleSheet(HookLog* log)
        : m_log(log)
    { }
    void install() override { m_log->entries << "styleSheet.install"; }
    HookLog* m_log;
};

class LogSplash final : public CoreHooks::Splash
{
public:
    explicit LogSplash(HookLog* log)
        : m_log(log)
    { }
    // Logs and then defers to the base hook, so the delegate still gets a real root screen to
    // show.
    std::unique_ptr<Screen> createRootScreen() override
    {
        m_log->entries << "splash.createRootScreen";
        return CoreHooks::Splash::createRootScreen();
    }
    // Records the root instead of starting anything, so the test can tell when, and with which
    // screen, the start-up ran.
    void startup(Screen* root) override
    {
        m_log->entries << "splash.startup";
        m_log->startedRoot = root;
    }
    HookLog* m_log;
};

class LogNavigator final : public CoreHooks::Navigator
{
public:
    explicit LogNavigator(HookLog* log)
        : m_log(log)
    { }
    // Logs the account's access id at the time of the call, which shows whether the account was
    // already loaded when the map was.
    void loadMap() override
    {
        m_log->entries << "navigator.loadMap account=" + AppAccount::account().accessId();
    }
    bool hasCurrentUrl() const override { return m_log->navigatorHasCurrentUrl; }
    void openUrl(const QString& url) override { m_log->entries << "navigator.open " + url; }
    HookLog* m_log;
};

class LogChat final : public CoreHooks::ChatManager
{
public:
    explicit LogChat(HookLog* log)
        : m_log(log)
    { }
    void prepareStore() override { m_log->entries << QStringLiteral("chat.prepareStore"); }
    void prepareToConnect() override { m_log->entries << QStringLiteral("chat.prepareToConnect"); }

private:
    HookLog* m_log;
};

class LogMigration final : public CoreHooks::Migration
{
public:
    explicit LogMigration(HookLog* log)
        : m_log(log)
    { }
    void migrate() override
    {
        // Logs the server and account at the moment of migration. The launch test uses this to
        // show that migration sees the server override but not yet the account.
        m_log->entries << "migration.migrate server=" + AppContext::context().sdkServer()
                + " account=" + AppAccount::account().accessId();
    }
    HookLog* m_log;
};

class LogLocation final : public CoreHooks::LocationService
{
public:
    explicit LogLocation(HookLog* log)
        : m_log(log)
    { }
    void startWithUpdateOnce() override { m_log->entries << "location.startWithUpdateOnce"; }
    void pause() override { m_log->entries << "location.pause"; }
    void resume() override { m_log->entries << "location.resume"; }
    void stop() override { m_log->entries << "location.stop"; }
    HookLog* m_log;
};

class LogUserCache final : public CoreHooks::UserCache
{
public:
    explicit LogUserCache(HookLog* log)
        : m_log(log)
    { }
    void cleanupCache() override { m_log->entries << "userCache.cleanupCache"; }
    HookLog* m_log;
};

class LogKeepAlive final : public CoreHooks::KeepAlive
{
public:
    explicit LogKeepAlive(HookLog* log)
        : m_log(log)
    { }
    // Keeps the callback instead of answering, so a background task stays open until the test
    // replies; it returns true, as for a sent report.
    bool updateSession(int runningType, Finished finished) override
    {
        m_log->entries << QStringLiteral("keepAlive.updateSession %1").arg(runningType);
        m_log->reports.append({ runningType, std::move(finished) });
        return true;
    }
    HookLog* m_log;
};

class LogAnalytics final : public CoreHooks::Analytics
{
public:
    explicit LogAnalytics(HookLog* log)
        : m_log(log)
    { }
    void start(const QString& key, int policy, const QString& channel) override
    {
        m_log->entries
            << QStringLiteral("analytics.start %1 %2 %3").arg(key).arg(policy).arg(channel);
    }
    void updateOnlineConfig() override { m_log->entries << "analytics.updateOnlineConfig"; }
    HookLog* m_log;
};

class LogPush final : public CoreHooks::PushRegistration
{
public:
    explicit LogPush(HookLog* log)
        : m_log(log)
    { }
    bool anyTypeEnabled() const override { return m_log->anyPushTypeEnabled; }
    // Stores both result callbacks; nothing is reported until the test calls one of them.
    void registerForRemoteNotifications(int types, TokenReceived received, Failed failed) override
    {
        m_log->entries << QStringLiteral("push.register %1").arg(types);
        m_log->pushToken = std::move(received);
        m_log->pushFailed = std::move(failed);
    }
    HookLog* m_log;
};

class AppDelegateTest : public AppStateTestFixture
{
protected:
    // Every hook is replaced before each test, all writing to m_log, and the animation time scale
    // is 0 for the length of the test.
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        CoreHooks::setStyleSheet(std::make_unique<LogStyleSheet>(&m_log));
        CoreHooks::setSplash(std::make_unique<LogSplash>(&m_log));
        CoreHooks::setNavigator(std::make_unique<LogNavigator>(&m_log));
        CoreHooks::setMigration(std::make_unique<LogMigration>(&m_log));
        CoreHooks::setLocationService(std::make_unique<LogLocation>(&m_log));
        CoreHooks::setUserCache(std::make_unique<LogUserCache>(&m_log));
        CoreHooks::setKeepAlive(std::make_unique<LogKeepAlive>(&m_log));
        CoreHooks::setAnalytics(std::make_unique<LogAnalytics>(&m_log));
        CoreHooks::setPush(std::make_unique<LogPush>(&m_log));
        CoreHooks::setChatManager(std::make_unique<LogChat>(&m_log));
    }

    // The delegate is destroyed first, before the launch options, the time scale and the base
    // fixture are reset.
    void TearDown() override
    {
        m_delegate.reset();
        LaunchOptions::setCurrent({});
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    // Launches and lets the queued start-up run; the log then starts empty.
    void launch()
    {
        // Attaching routes AppLifecycle events such as becomeActive and resignActive to this
        // delegate; tests that skip launch() call the delegate's methods directly.
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->attach(AppLifecycle::shared());
        ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
        QCoreApplication::processEvents();
        m_log.entries.clear();
    }

    // A backend token gives the account a session, which the resign and become-active paths need
    // before they send keep-alive reports.
    void signIn() { AppAccount::account().setBackendToken(QStringLiteral("session-token")); }

    // True only while the delegate holds a task id and the lifecycle still counts that task as
    // running, so a task ended on only one side reads as not running.
    bool taskRunning() const
    {
        return m_delegate->backgroundTask() != AppLifecycle::kInvalidTask
            && AppLifecycle::shared().isBackgroundTaskRunning(m_delegate->backgroundTask());
    }

    HookLog m_log;
    std::unique_ptr<AppDelegate> m_delegate;
};

// Saved account data and a launch API override are in place before restart(), so the new launch
// reads them. The expected order shows that migration sees the override server but no account yet,
// and the map loads after the account. The style sheet, root screen, analytics and location
// follow. Launch also clears the badge number 5, sets status bar style 2 and raises the request
// size limit from 0 to 524288, which is 512 KiB.
TEST_F(AppDelegateTest, LaunchPreparesEverythingInItsFixedOrderThenQueuesTheStartup)
{
    UserDefaults::standard().setValue(
        QStringLiteral("accessId"), QStringLiteral("member@example.com"));
    UserDefaults::standard().setValue(QStringLiteral("type"), 1);
    LaunchOptions options;
    options.apiBaseUrl = QStringLiteral("http://127.0.0.1:9999/api/");
    LaunchOptions::setCurrent(options);
    restart();
    AppLifecycle::shared().setApplicationIconBadgeNumber(5);
    RequestQueue::shared().setMaxContentLength(0);

    m_delegate = std::make_unique<AppDelegate>();
    // Constructing the delegate alone already stores the preferred language list.
    EXPECT_EQ(UserDefaults::standard().stringList(QStringLiteral("AppleLanguages")),
        QStringList({ "zh_CN" }));
    ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());

    // The analytics line carries a fixed key, policy 1 and channel 'Website', the same channel
    // that clientInfo reports.
    const QStringList expected {
        "migration.migrate server=http://127.0.0.1:9999/api/ account=",
        "navigator.loadMap account=member@example.com",
        "styleSheet.install",
        "splash.createRootScreen",
        "analytics.start 4d7f2a9c01b3e5f6a8c0d2e4 1 Website",
        "analytics.updateOnlineConfig",
        "location.startWithUpdateOnce",
    };
    EXPECT_EQ(m_log.entries, expected);
    EXPECT_EQ(AppLifecycle::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(AppLifecycle::shared().statusBarStyle(), 2);
    EXPECT_EQ(RequestQueue::shared().maxContentLength(), 524288);

    // The window is shown at the screen size with the root screen appeared, but for a member it
    // holds its first frame until the sign-in result is out.
    Window* window = m_delegate->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(320, 480));
    EXPECT_EQ(window->rootScreen(), m_delegate->rootViewController());
    EXPECT_TRUE(m_delegate->rootViewController()->isAppeared());
    EXPECT_TRUE(window->holdsFirstFrame()) << "drawn once the member's sign-in is out";

    // splash.startup was absent until now. It is posted during launch, runs only when events are
    // processed, and runs exactly once.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_log.entries.last(), "splash.startup") << "queued, after the launch returned";
    EXPECT_EQ(m_log.startedRoot, m_delegate->rootViewController());
    EXPECT_EQ(m_log.entries.count("splash.startup"), 1);
}

// Without saved account data the account is anonymous: no chat store or connection is prepared,
// and the window draws at once.
TEST_F(AppDelegateTest, GuestLaunchLoadsNothingForTheChat)
{
    m_delegate = std::make_unique<AppDelegate>();
    ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
    ASSERT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_FALSE(m_log.entries.contains(QStringLiteral("chat.prepareStore")));
    EXPECT_FALSE(m_log.entries.contains(QStringLiteral("chat.prepareToConnect")));
    EXPECT_FALSE(m_delegate->window()->holdsFirstFrame()) << "a guest's answer comes at once";
}

// With push enabled, launch registers for types 7, and the splash start-up waits for the outcome.
// Both a token and a failure set the context's token state, the failure with an empty token, and
// each queues the start-up once.
TEST_F(AppDelegateTest, PushRegistrationResultStartsTheSplashFlowOnce)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> token; // nullopt: registration failed
        QString expectedToken;
    };
    const Case cases[] = {
        { "token", QByteArray::fromHex("0a1b2c3d"), QStringLiteral("0a1b2c3d") },
        { "failure", std::nullopt, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context keeps its token state between cases, so it is reset along with the log;
        // hasDeviceToken must start false each time.
        AppContext::resetForTests();
        m_log = {};
        m_log.anyPushTypeEnabled = true;
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->applicationDidFinishLaunching();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_log.entries.contains("push.register 7"));
        EXPECT_FALSE(m_log.entries.contains("splash.startup")) << "waits for the registration";
        EXPECT_FALSE(AppContext::context().hasDeviceToken());

        if (c.token)
            m_log.pushToken(*c.token);
        else
            m_log.pushFailed(QStringLiteral("no service"));
        EXPECT_TRUE(AppContext::context().hasDeviceToken());
        EXPECT_EQ(AppContext::context().deviceToken(), c.expectedToken);
        EXPECT_FALSE(m_log.entries.contains("splash.startup")) << "queued";
        QCoreApplication::processEvents();
        EXPECT_EQ(m_log.entries.count("splash.startup"), 1);

        // A refreshed token later updates the context but does not restart the flow.
        m_log.pushToken(QByteArray::fromHex("ffff"));
        QCoreApplication::processEvents();
        EXPECT_EQ(AppContext::context().deviceToken(), "ffff");
        EXPECT_EQ(m_log.entries.count("splash.startup"), 1);
        // The delegate is released before the next case builds a new one.
        m_delegate.reset();
    }
}

// With no session, resigning pauses location only. No keep-alive report is sent, so no background
// task is opened.
TEST_F(AppDelegateTest, ResignActiveWithoutASessionEndsItsBackgroundTaskAtOnce)
{
    launch();
    AppLifecycle::shared().becomeActive();
    m_log.entries.clear();
    AppLifecycle::shared().resignActive();
    EXPECT_EQ(m_log.entries, QStringList({ "location.pause" })) << "no report without a session";
    EXPECT_EQ(m_delegate->backgroundTask(), AppLifecycle::kInvalidTask);
    EXPECT_EQ(AppLifecycle::shared().backgroundTaskCount(), 0);

    // The log was not cleared, so the pause is still first. Becoming active resumes location and
    // asks for one update, and again sends no report.
    AppLifecycle::shared().becomeActive();
    EXPECT_EQ(m_log.entries,
        QStringList({ "location.pause", "location.resume", "location.startWithUpdateOnce" }));
}

// Runs once with a successful reply and once with a failed one; either way the task ends when the
// background report answers. Resigning sends report type 1 before pausing location.
TEST_F(AppDelegateTest, BackgroundTaskLastsUntilTheBackgroundReportIsThrough)
{
    for (const bool succeeded : { true, false }) {
        SCOPED_TRACE(succeeded ? "report succeeded" : "report failed");
        launch();
        signIn();
        m_log.reports.clear();
        m_delegate->applicationWillResignActive();
        EXPECT_EQ(m_log.entries, QStringList({ "keepAlive.updateSession 1", "location.pause" }));
        EXPECT_TRUE(taskRunning());
        ASSERT_EQ(m_log.reports.size(), 1);
        m_log.reports.first().second(1, succeeded);
        EXPECT_FALSE(taskRunning());
        EXPECT_EQ(AppLifecycle::shared().backgroundTaskCount(), 0);
        // Both the delegate and the lifecycle are reset, so the next round starts with no task ids
        // left over.
        m_delegate.reset();
        AppLifecycle::resetForTests();
    }
}

// Resigning sends type 1, and the immediate become-active sends type 0. The task opened for the
// background report ends only when the type 1 reply arrives, whatever the order of the replies.
TEST_F(AppDelegateTest, QuickResignAndBecomeActiveEndTheTaskOnlyWithTheBackgroundReport)
{
    launch();
    signIn();
    m_delegate->applicationWillResignActive();
    m_delegate->applicationDidBecomeActive();
    ASSERT_EQ(m_log.reports.size(), 2);
    EXPECT_EQ(m_log.reports[0].first, 1);
    EXPECT_EQ(m_log.reports[1].first, 0);

    m_log.reports[1].second(0, true); // the foreground reply arrives first
    EXPECT_TRUE(taskRunning()) << "a foreground reply does not end the background task";
    m_log.reports[0].second(1, true);
    EXPECT_FALSE(taskRunning());

    // A second resign while a task is open reuses it.
    m_delegate->applicationWillResignActive();
    const AppLifecycle::TaskId first = m_delegate->backgroundTask();
    m_delegate->applicationWillResignActive();
    EXPECT_EQ(m_delegate->backgroundTask(), first);
    // After the second resign, the lifecycle still holds only one task.
    EXPECT_EQ(AppLifecycle::shared().backgroundTaskCount(), 1);
}

// If the background report is never answered, advancing the fake clock by the default background
// time expires the task, and the delegate drops its id. The late reply then finds nothing to end
// and must not touch the count.
TEST_F(AppDelegateTest, UnansweredBackgroundReportEndsByExpiry)
{
    FakeClock clock;
    launch();
    signIn();
    m_delegate->applicationWillResignActive();
    EXPECT_TRUE(taskRunning());
    clock.advance(AppLifecycle::kDefaultBackgroundTimeMs);
    EXPECT_EQ(m_delegate->backgroundTask(), AppLifecycle::kInvalidTask);
    EXPECT_EQ(AppLifecycle::shared().backgroundTaskCount(), 0);
    m_log.reports.first().second(1, true); // late reply: nothing left to end
    EXPECT_EQ(AppLifecycle::shared().backgroundTaskCount(), 0);
}

// The restart flag reruns the splash start-up on becoming active only while no screen has been
// opened, and the flag is then cleared. If a screen is open, the flag is kept for later; without
// the flag, nothing reruns. The start-up comes after location and before the foreground report.
TEST_F(AppDelegateTest, BecomingActiveRerunsTheStartupOnlyWhileNoScreenWasOpened)
{
    struct Case
    {
        const char* name;
        bool flag;
        bool navigatorHasUrl;
        bool expectStartup;
        bool expectFlagAfter;
    };
    const Case cases[] = {
        { "flag set, splash in front", true, false, true, false },
        { "flag set, a screen was opened", true, true, false, true },
        { "flag not set", false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        signIn();
        m_log.navigatorHasCurrentUrl = c.navigatorHasUrl;
        m_log.startedRoot = nullptr;
        m_delegate->setIsNeedRestartDidBecomeActive(c.flag);
        m_delegate->applicationDidBecomeActive();
        QStringList expected { "location.resume", "location.startWithUpdateOnce" };
        if (c.expectStartup)
            expected << "splash.startup";
        expected << "keepAlive.updateSession 0";
        EXPECT_EQ(m_log.entries, expected);
        // Here the start-up runs directly inside applicationDidBecomeActive, on the window's
        // current root screen, instead of being posted to the event loop.
        if (c.expectStartup) {
            EXPECT_EQ(m_log.startedRoot, m_delegate->window()->rootScreen())
                << "at once, not queued";
        }
        EXPECT_EQ(m_delegate->isNeedRestartDidBecomeActive(), c.expectFlagAfter);
        m_delegate.reset();
        // launch() clears only the entries, so the whole log is reset here to drop the stored
        // reports and the navigator answer.
        m_log = {};
    }
}

// A memory warning cleans the user cache, and termination stops location, in that order.
TEST_F(AppDelegateTest, MemoryWarningTerminationAndUrlsFromOutside)
{
    launch();
    AppLifecycle::shared().receiveMemoryWarning();
    AppLifecycle::shared().terminate();
    EXPECT_EQ(m_log.entries, QStringList({ "userCache.cleanupCache", "location.stop" }));
    m_log.entries.clear();

    // Only URLs with the app's own scheme are claimed; others return false.
    EXPECT_FALSE(m_delegate->applicationHandleOpenURL(QUrl(QStringLiteral("http://example.com/"))))
        << "only the app's own routes";
    // An accepted URL waits in pendingUrls while the navigator has no current URL.
    EXPECT_TRUE(m_delegate->applicationHandleOpenURL(QUrl(QStringLiteral("qx://user/42"))));
    EXPECT_TRUE(m_log.entries.isEmpty()) << "waits until the first screen is open";
    EXPECT_EQ(m_delegate->pendingUrls().size(), 1);

    m_log.navigatorHasCurrentUrl = true;
    // Once a screen is open, openPendingUrls hands the waiting URL to the navigator, and later
    // URLs from the lifecycle go straight through, giving the arrival order in the log.
    m_delegate->openPendingUrls();
    AppLifecycle::shared().openUrl(QUrl(QStringLiteral("qx://main/feeds")));
    EXPECT_EQ(m_log.entries,
        QStringList({ "navigator.open qx://user/42", "navigator.open qx://main/feeds" }));
    EXPECT_TRUE(m_delegate->pendingUrls().isEmpty());
}

// With CoreHooks cleared, every path must still run. No keep-alive sender means no background
// task, the URL is still claimed, and the queued start-up leaves a LaunchCoverScreen as the root.
TEST_F(AppDelegateTest, WithoutRegisteredHooksEverythingIsANoOp)
{
    CoreHooks::resetForTests();
    m_delegate = std::make_unique<AppDelegate>();
    ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
    signIn();
    m_delegate->applicationWillResignActive();
    EXPECT_EQ(m_delegate->backgroundTask(), AppLifecycle::kInvalidTask)
        << "no sender, nothing to wait for";
    m_delegate->applicationDidBecomeActive();
    m_delegate->applicationDidReceiveMemoryWarning();
    m_delegate->applicationWillTerminate();
    EXPECT_TRUE(m_delegate->applicationHandleOpenURL(QUrl(QStringLiteral("qx://main"))));
    QCoreApplication::processEvents();
    ASSERT_NE(m_delegate->rootViewController(), nullptr);
    EXPECT_EQ(m_delegate->rootViewController()->metaObject()->className(),
        QByteArray("LaunchCoverScreen"));
}

} // namespace
