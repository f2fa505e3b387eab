/*
 * Exercises the splash cover's start-up flow: the checks before sign-in (network, location
 * services, system version, known position), the sign-in and its failures, the update alert driven
 * by stored versions and an eight-day decline window, help pages once per client version, and the
 * choice of first screen. The fixture swaps in a fake clock, a recorded exit handler, recorded
 * analytics, a server that hangs every request, a location provider that never answers by itself,
 * and context providers that read fields the tests set before acting. Tests drive the cover
 * directly through startup, finish, loginDidFinish and loginDidFailWithError, then answer the
 * alert that appears on the window. Timed steps are checked with advanceExactly against the fake
 * clock, so each delay is pinned to the millisecond.
 */
#include "core/splash/QXRootViewController.h"

#include "AppStateTestFixture.h"
#include "SplashTestSupport.h"
#include "core/app/AppDelegate.h"
#include "core/location/QXLocateView.h"
#include "core/location/QXLocationManager.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/splash/InstallSplash.h"
#include "platform/device/FixedLocationProvider.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrls.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Animator.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/Window.h"
#include "tools/fakeserver/FakeServer.h"

#include <QDir>
#include <QPointer>

namespace {

using Tag = int;
// Local aliases of the cover's alert tags, so the case tables below can name the alert each case
// expects.
constexpr Tag kNetwork = QXRootViewController::kNetworkAlertTag;
constexpr Tag kLocationServices = QXRootViewController::kLocationServicesAlertTag;
constexpr Tag kOptionalUpdate = QXRootViewController::kOptionalUpdateAlertTag;
constexpr Tag kForcedUpdate = QXRootViewController::kForcedUpdateAlertTag;
constexpr Tag kNoPosition = QXRootViewController::kNoPositionAlertTag;
constexpr Tag kGpsUnavailable = QXRootViewController::kGpsUnavailableAlertTag;
constexpr Tag kBanned = QXRootViewController::kBannedAlertTag;

// The client version the tests assume. Stored under kFirstStartUpKey, it marks the help pages as
// already shown. Remote versions in the tables are read against it: 3.1.3 is a patch, 3.2.0 a
// minor step, 4.0.0 a major one.
const QString kClientVersion = QStringLiteral("3.1.2");
// The release notes put in the context; the update alert is expected to show them unchanged as its
// message.
const QString kNotes = QStringLiteral("附近的人加载更快。");

// A screen standing for the first screens of later subsystems.
class StandInScreen final : public Screen
{
public:
    // The title is the only thing that tells these screens apart, as the welcome-route check near
    // the end relies on.
    explicit StandInScreen(const QString& name) { setTitle(name); }
};

// Help pages that end when the test says so.
class TestHelpPages final : public CoreHooks::HelpPages
{
public:
    // Counts each creation and keeps the finished callback without calling it, so the help pages
    // stay up until a test calls end() itself.
    std::unique_ptr<Screen> createHelpScreen(std::function<void()> finished) override
    {
        ++created;
        end = std::move(finished);
        return std::make_unique<StandInScreen>(QStringLiteral("help"));
    }
    // Read after finish() to tell whether the pages were built again on a later launch.
    int created = 0;
    // Empty until createHelpScreen runs; calling it earlier would throw std::bad_function_call.
    std::function<void()> end;
};

// Shared set-up for every test here; MemberStartTest builds on it with a member account.
class QXRootViewControllerTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // Animations run at time scale zero during the tests; TearDown puts the scale back to 1.
        Animator::setTimeScale(0);
        // Timers in the flow follow this clock, which moves only when a test advances it or sets
        // it.
        m_clock = std::make_unique<FakeClock>();
        SystemUrls::resetForTests();
        // Quitting the app only appends the status, so a test can answer a quit button and then
        // check m_exits.
        AppLifecycle::shared().setExitHandlerForTests(
            [this](int status) { m_exits.append(status); });
        // Analytics events are appended to m_events, which the first-screen tests compare against
        // the expected event names.
        CoreHooks::setAnalytics(std::make_unique<RecordingAnalytics>(m_events));

        // Sign-ins go to a server that never answers; the tests answer for it.
        ASSERT_TRUE(m_server.listen());
        // Every route answers with a hang, so a sign-in stays pending until the test cancels it
        // and reports the outcome itself through loginDidFinish or loginDidFailWithError.
        FakeServerReply hang;
        hang.hang = true;
        m_server.route("*", QStringLiteral("**"), hang);
        const QString base = m_server.baseUrl();
        // The base URL is captured by value, so the provider stays valid after SetUp returns;
        // TearDown clears it.
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });

        // Each provider the manager creates sits at fixed coordinates but answers nothing on its
        // own; a test must push a fix, as the no-position test does.
        QXLocationManager::setProviderFactory([]() -> LocationProvider* {
            auto* provider = new FixedLocationProvider(39.9, 116.4);
            provider->setAnswersAutomatically(false);
            return provider;
        });
        // These three providers read fixture fields on every call, so a test changes
        // m_networkType, m_gpsEnabled or m_systemVersion before calling startup and the check sees
        // the new value.
        AppContext::context().setNetworkTypeProvider([this] { return m_networkType; });
        AppContext::context().setLocationServicesProvider([this] { return m_gpsEnabled; });
        AppContext::context().setSystemVersionProvider([this] { return m_systemVersion; });

        // Anonymous accounts end on the welcome route and members on the main route; both class
        // names map to titled StandInScreen instances.
        AppMap::map()->loadMap();
        AppMap::map()->registerScreen(QStringLiteral("QXWelcomeViewController"),
            [](qint64) { return std::make_unique<StandInScreen>(QStringLiteral("welcome")); });
        AppMap::map()->registerScreen(QStringLiteral("MenuViewController"),
            [](qint64) { return std::make_unique<StandInScreen>(QStringLiteral("main")); });

        // The delegate must exist before the window and the cover, because the restart flag
        // checked by restartFlag() lives on it.
        m_delegate = std::make_unique<AppDelegate>();
        m_window = std::make_unique<Window>();
        // The fixture keeps only this raw pointer and never deletes it; tests that need a fresh
        // cover replace the window's root and reassign it.
        m_cover = new QXRootViewController;
        m_window->setRootScreen(m_cover);
        m_window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The window goes first and the queued events are settled while the delegate still exists;
        // the base URL provider and the clock are cleared after that.
        m_window.reset();
        settleEvents();
        m_delegate.reset();
        QXBaseRequestHandler::setBaseUrlProvider({});
        m_clock.reset();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    // Fills the saved credentials for a member of the given type, Own by default. The secret is
    // left empty; the Sina test sets one afterwards.
    static void setMember(int type = QXAccountTypeOwn)
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountType(type));
        account.setAccessId(QStringLiteral("xiaoman@example.com"));
        account.setAccessToken(QStringLiteral("pa55word"));
        account.setAccessTokenSecret(QString());
    }

    // An unknown position is a QXLocation with no coordinates set, which the cancel test later
    // sees as not available.
    static void setPosition(bool known)
    {
        auto location = std::make_shared<QXLocation>();
        if (known) {
            location->setLatitude(39.99);
            location->setLongitude(116.48);
        }
        QXLocationManager::sharedLocationManager().setLatestLocation(location);
    }

    // The help pages were shown for this version already and a position is known,
    // so finishing goes straight to the first screen.
    static void setReadyToFinish()
    {
        // Storing the current version under the first-start key is what lets finish() skip the
        // help pages.
        UserDefaults::standard().setValue(QXRootViewController::kFirstStartUpKey, kClientVersion);
        setPosition(true);
    }

    // What the server's session reply would have put in the context.
    static AppContext& contextWithRemoteVersion(const QString& version)
    {
        // The version and notes sit under a "client" object, the shape updateWithDictionary reads
        // them from.
        QJsonObject client { { "version", version }, { "versionDescription", kNotes } };
        AppContext::context().updateWithDictionary(QJsonObject { { "client", client } });
        return AppContext::context();
    }

    // Runs startup() and expects a sign-in attempt, which it stops unanswered.
    [[nodiscard]] ::testing::AssertionResult startupSignsIn(int expectedType)
    {
        m_cover->startup();
        QXLoginManager* manager = m_cover->loginManager();
        if (!manager->isLoggingIn())
            return ::testing::AssertionFailure() << "no sign-in started";
        manager->cancel();
        if (manager->type() != expectedType)
            return ::testing::AssertionFailure() << "signed in with type " << manager->type();
        return ::testing::AssertionSuccess();
    }

    // Empty when no alert is on the window; the tables compare its tag, title, message, buttons
    // and length flag.
    [[nodiscard]] std::optional<ShownAlert> alert() const { return shownAlert(m_window.get()); }
    [[nodiscard]] QString currentUrl() const { return AppMap::map()->navigator()->currentUrl(); }
    // The delegate's flag that asks for the flow to run again when the app becomes active, set
    // when the user is sent out to a settings or store page.
    [[nodiscard]] bool restartFlag() const { return m_delegate->isNeedRestartDidBecomeActive(); }

    // Advances the clock to just before `ms` and checks nothing ran, then to `ms`.
    void advanceExactly(int ms, const std::function<bool()>& happened)
    {
        m_clock->advance(ms - 1);
        settleEvents();
        EXPECT_FALSE(happened()) << "ran before " << ms << " ms";
        m_clock->advance(1);
        settleEvents();
        EXPECT_TRUE(happened()) << "did not run at " << ms << " ms";
    }

    std::unique_ptr<FakeClock> m_clock;
    FakeServer m_server;
    std::shared_ptr<QStringList> m_events = std::make_shared<QStringList>();
    QList<int> m_exits;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<Window> m_window;
    QXRootViewController* m_cover = nullptr;
    // 1 is the default type, read as Wi-Fi; 0 is offline and 3 is mobile data, as the reachability
    // cases below map them.
    int m_networkType = 1;
    bool m_gpsEnabled = true;
    // A system version of 4.3.1 makes the cover show the plain GPS-unavailable alert instead of
    // the settings or manual-city choice.
    QString m_systemVersion = QStringLiteral("12");
};

// ---- the start-up check ----

struct StartupCase
{
    const char* name;
    int networkType;
    bool gpsEnabled;
    bool positionKnown;
    const char* systemVersion;
    // A case without a tag is expected to sign in as a guest, since no account is saved here.
    std::optional<Tag> alertTag; // nullopt: signs in
    const char* title;
    // Null skips the message check, used when the same alert was already fully checked by an
    // earlier case.
    const char* message;
    QStringList buttons;
    // Distinguishes the long alert layout; only the network alert shown by the start-up check uses
    // it here.
    bool longAlert;
};

// From the table: no network wins even when GPS is off. GPS off with no known position asks for
// settings or a manual city on version 12, but shows only the plain GPS alert on 4.3.1. A known
// position lets GPS off through, and GPS on signs in even with no position yet.
TEST_F(QXRootViewControllerTest, StartupChecksNetworkThenLocationServicesThenSignsIn)
{
    const StartupCase cases[] = {
        { "no network", 0, true, true, "12", kNetwork, "网络错误",
            "可能原因\n1,您打开了飞行模式;\n2,你所在地区网络信号不好；\n3,服务器正在维护.",
            { "关闭", "重试" }, true },
        { "no network wins over gps off", 0, false, false, "12", kNetwork, "网络错误", nullptr,
            { "关闭", "重试" }, true },
        { "gps off, no position", 3, false, false, "12", kLocationServices, "",
            "GPS不可用,请打开GPS功能或选择手动定位.", { "设置", "手动定位" }, false },
        { "gps off on 4.3.1", 1, false, false, "4.3.1", kGpsUnavailable, "",
            "GPS不可用,请打开GPS功能", { "确定" }, false },
        { "gps off but a position is known", 1, false, true, "4.3.1", std::nullopt },
        { "all well", 1, true, false, "12", std::nullopt },
    };
    // All cases run on the same cover, so each case must leave no alert and no pending sign-in
    // behind.
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_networkType = c.networkType;
        m_gpsEnabled = c.gpsEnabled;
        m_systemVersion = QString::fromLatin1(c.systemVersion);
        setPosition(c.positionKnown);
        if (!c.alertTag) {
            EXPECT_TRUE(startupSignsIn(QXAccountTypeAnonymous));
            // SigningIn remains the state even after startupSignsIn cancelled the request.
            EXPECT_EQ(m_cover->state(), QXRootViewController::State::SigningIn);
            EXPECT_FALSE(alert());
            continue;
        }
        m_cover->startup();
        // While a check's alert is up, no sign-in may be started.
        EXPECT_FALSE(m_cover->loginManager()->isLoggingIn());
        const std::optional<ShownAlert> shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->tag, *c.alertTag);
        EXPECT_EQ(shown->title, QString::fromUtf8(c.title));
        if (c.message) {
            EXPECT_EQ(shown->message, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(shown->buttons, c.buttons);
        EXPECT_EQ(shown->isLongAlert, c.longAlert);
        // Button index 0 is the first listed button. Where it quits, the exit handler from SetUp
        // only records the status, so the loop can go on to the next case.
        ChoiceOverlay* overlay
            = qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(m_window.get()));
        overlay->dismissWithClickedButtonIndex(0, false);
        settleEvents();
    }
}

// The request carries the saved type and all three credentials, and the cover's activity indicator
// spins while it waits.
TEST_F(QXRootViewControllerTest, MemberSignsInWithTheSavedCredentials)
{
    setMember(QXAccountTypeSina);
    AppAccount::account().setAccessTokenSecret(QStringLiteral("s3cret"));
    m_cover->startup();
    const QXLoginManager* manager = m_cover->loginManager();
    ASSERT_TRUE(manager->isLoggingIn());
    EXPECT_EQ(manager->type(), QXAccountTypeSina);
    EXPECT_EQ(manager->accessId(), QStringLiteral("xiaoman@example.com"));
    EXPECT_EQ(manager->accessToken(), QStringLiteral("pa55word"));
    EXPECT_EQ(manager->accessTokenSecret(), QStringLiteral("s3cret"));
    EXPECT_TRUE(m_cover->activityIndicator()->isAnimating());
}

// What the chat was asked to prepare, and what the navigator showed at each request.
class PreparingChat final : public CoreHooks::ChatManager
{
public:
    explicit PreparingChat(QStringList* log)
        : m_log(log)
    { }
    void prepareStore() override { *m_log << QStringLiteral("store"); }
    void prepareToConnect() override
    {
        *m_log << QStringLiteral("tls after \"%1\"").arg(AppMap::map()->navigator()->currentUrl());
    }

private:
    // Not owned; it points at MemberStartTest::prepared, which outlives the chat manager for the
    // length of a test.
    QStringList* m_log;
};

// A member start with a known position and help pages already seen. The menu screen is registered
// again so each build is counted.
class MemberStartTest : public QXRootViewControllerTest
{
protected:
    void SetUp() override
    {
        QXRootViewControllerTest::SetUp();
        AppMap::map()->registerScreen(QStringLiteral("MenuViewController"), [this](qint64) {
            ++built;
            return std::make_unique<StandInScreen>(QStringLiteral("main"));
        });
        CoreHooks::setChatManager(std::make_unique<PreparingChat>(&prepared));
        setMember();
        setReadyToFinish();
    }

    // Starts, and lets the main queue run while the server sits on the sign-in.
    void startAndWait()
    {
        m_cover->startup();
        // Uses the real event loop rather than the fake clock: the main screen is built while the
        // sign-in request is still hanging.
        ASSERT_TRUE(QTest::qWaitFor([this] { return built == 1; }));
        settleEvents();
        // The sign-in must still be pending, which proves the screen was built ahead of the answer
        // and not because of it.
        ASSERT_TRUE(m_cover->loginManager()->isLoggingIn());
    }

    int built = 0;
    QStringList prepared;
};

// The main screen built during the wait is held hidden, with no route opened. After the answer it
// is the one shown, without a second build, and the TLS set-up is asked for only after the main
// route is current.
TEST_F(MemberStartTest, TheMainScreenBuiltWhileTheSignInWaitsIsTheOneItsAnswerShows)
{
    startAndWait();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(currentUrl().isEmpty()) << "nothing opened";
    EXPECT_EQ(prepared, QStringList { "store" })
        << "the store the notification bar reads, but not the TLS library: it would compete "
           "with the first screen";
    // A QPointer becomes null if the held screen is deleted, which the next test relies on.
    QPointer<Screen> warmed = AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://main"));
    ASSERT_TRUE(warmed) << "kept for the answer";
    EXPECT_FALSE(warmed->isVisible());

    // Cancelling first stops the hung request from answering later and racing the answer given
    // here.
    m_cover->loginManager()->cancel(); // the test answers in the server's stead
    // Reporting the client's own version keeps the update alert out of the way, so the flow goes
    // straight to the first screen.
    m_cover->loginDidFinish(contextWithRemoteVersion(kClientVersion));
    ASSERT_TRUE(QTest::qWaitFor([this] { return currentUrl() == QStringLiteral("qx://main"); }));
    settleEvents();
    EXPECT_EQ(built, 1) << "built once";
    EXPECT_EQ(AppMap::map()->navigator()->rootScreen()->findChildren<StandInScreen*>().value(0),
        warmed.data())
        << "the warmed screen is the one shown";
    EXPECT_EQ(prepared, (QStringList { "store", "tls after \"qx://main\"" }));
}

// A refused sign-in (400 with sub-code 2009) means the main route will not open, so the held
// screen is deleted and the navigator holds nothing for it.
TEST_F(MemberStartTest, AnAnswerThatOpensNoMainScreenLeavesNoWarmedOneBehind)
{
    startAndWait();
    QPointer<Screen> warmed = AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://main"));
    ASSERT_TRUE(warmed);
    m_cover->loginManager()->cancel();
    QXError refused;
    refused.setCode(400);
    refused.setSubCode(2009);
    m_cover->loginDidFailWithError(refused);
    settleEvents();
    EXPECT_TRUE(warmed.isNull()) << "built for a sign-in that did not come through";
    EXPECT_EQ(AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://main")), nullptr);
    EXPECT_EQ(prepared, QStringList { "store" });
}

// ---- signed in: version memory and update alerts ----

struct VersionCase
{
    const char* name;
    // The remote version stored by an earlier launch; null leaves the key removed.
    const char* storedRemote; // null: none stored
    // Stored as the current time minus this many seconds, so 86400 is yesterday and a negative
    // value is a date ahead of the clock.
    std::optional<qint64> declinedSecondsAgo; // negative: in the future
    const char* remoteVersion;
    std::optional<Tag> alertTag; // nullopt: goes on to the first screen
    QStringList buttons;
    // Whether the stored decline date is still present after the answer.
    bool declineKept;
};

// From the table: a same or older remote shows nothing. A new major, even written as a bare 4,
// forces an update with one button, while a bare 3 counts as the same major. A minor step always
// asks. A patch asks unless declined less than 691200 seconds (8 × 86400) ago: 691199 stays quiet
// and 691200 asks. A decline dated one day ahead is honoured, nine days ahead is not. A new remote
// version since the decline drops the decline.
TEST_F(QXRootViewControllerTest, VersionMemoryAndTheEightDayWindowDecideTheUpdateAlert)
{
    const VersionCase cases[] = {
        { "same version", nullptr, std::nullopt, "3.1.2", std::nullopt },
        { "server older", "3.1.2", std::nullopt, "3.0.9", std::nullopt },
        { "forced update", nullptr, std::nullopt, "4.0.0", kForcedUpdate, { "更新" } },
        { "forced, short version", nullptr, std::nullopt, "4", kForcedUpdate, { "更新" } },
        { "short version, same major", nullptr, std::nullopt, "3", std::nullopt },
        { "minor update always asks", "3.2.0", 60, "3.2.0", kOptionalUpdate, { "暂不", "更新" },
            true },
        { "patch, never declined", nullptr, std::nullopt, "3.1.3", kOptionalUpdate,
            { "忽略", "更新" } },
        { "patch declined a day ago", "3.1.3", 86400, "3.1.3", std::nullopt, {}, true },
        { "patch declined just under 8 days ago", "3.1.3", 691199, "3.1.3", std::nullopt, {},
            true },
        { "patch declined 8 days ago", "3.1.3", 691200, "3.1.3", kOptionalUpdate,
            { "忽略", "更新" }, true },
        { "clock set back a day", "3.1.3", -86400, "3.1.3", std::nullopt, {}, true },
        { "clock set back 9 days", "3.1.3", -9 * 86400, "3.1.3", kOptionalUpdate,
            { "忽略", "更新" }, true },
        { "server moved on since the decline", "3.1.3", 60, "3.1.4", kOptionalUpdate,
            { "忽略", "更新" }, false },
    };
    // With the help pages seen and a position known, each quiet case ends on the welcome route,
    // the guest's first screen.
    setReadyToFinish();
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults& defaults = UserDefaults::standard();
        // Both keys are cleared so each case starts only from what it stores itself.
        defaults.remove(QStringList {
            QXRootViewController::kVersionRemoteKey, QXRootViewController::kVersionIgnoreKey });
        if (c.storedRemote)
            defaults.setValue(QXRootViewController::kVersionRemoteKey, QString(c.storedRemote));
        if (c.declinedSecondsAgo) {
            defaults.setValue(QXRootViewController::kVersionIgnoreKey,
                Clock::now().addSecs(-*c.declinedSecondsAgo));
        }
        // A fresh cover per case: the previous one may have finished.
        m_cover = new QXRootViewController;
        m_window->setRootScreen(m_cover);
        AppMap::map()->reload();

        m_cover->loginDidFinish(contextWithRemoteVersion(QString(c.remoteVersion)));
        settleEvents();

        // The remote version is stored in every case, whether or not an alert appears.
        EXPECT_EQ(defaults.stringValue(QXRootViewController::kVersionRemoteKey),
            QString(c.remoteVersion));
        EXPECT_EQ(defaults.contains(QXRootViewController::kVersionIgnoreKey), c.declineKept);
        const std::optional<ShownAlert> shown = alert();
        if (!c.alertTag) {
            EXPECT_FALSE(shown);
            EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->tag, *c.alertTag);
        EXPECT_TRUE(shown->isLongAlert);
        EXPECT_EQ(shown->title, QStringLiteral("版本更新"));
        EXPECT_EQ(shown->message, kNotes);
        EXPECT_EQ(shown->buttons, c.buttons);
        // No route is opened while the update alert waits for an answer.
        EXPECT_TRUE(currentUrl().isEmpty());
        qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(m_window.get()))
            ->dismissWithClickedButtonIndex(0, false);
        settleEvents();
    }
}

// Declining stores the fake clock's current time as the decline date, and the flow moves on
// exactly 500 ms later.
TEST_F(QXRootViewControllerTest, DecliningAnUpdateRemembersTheDayAndGoesOnAfterHalfASecond)
{
    setReadyToFinish();
    m_cover->loginDidFinish(contextWithRemoteVersion(QStringLiteral("3.1.3")));
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("忽略")));
    EXPECT_EQ(
        UserDefaults::standard().dateValue(QXRootViewController::kVersionIgnoreKey), Clock::now());
    advanceExactly(500, [this] { return !currentUrl().isEmpty(); });
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));

    // The next launch within the window does not ask.
    m_clock->setNow(Clock::now().addDays(7));
    auto* next = new QXRootViewController;
    m_window->setRootScreen(next);
    AppMap::map()->reload();
    next->loginDidFinish(contextWithRemoteVersion(QStringLiteral("3.1.3")));
    settleEvents();
    EXPECT_FALSE(alert());
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));
}

// For forced, minor and patch updates alike, the update button opens the store page from the
// setting, sets the restart flag and leaves the cover in Waiting. A minute later nothing has
// moved.
TEST_F(QXRootViewControllerTest, UpdateOpensTheStorePageFromTheSettingAndSetsTheRestartFlag)
{
    struct Case
    {
        const char* remoteVersion;
        const char* button;
    };
    const Case cases[] = { { "4.0.0", "更新" }, { "3.2.0", "更新" }, { "3.1.3", "更新" } };
    // The space in the address checks that the opened URL is percent-encoded, becoming %20.
    UserDefaults::standard().setValue(QXRootViewController::kStorePageAddressKey,
        QStringLiteral("https://store.example.com/app/duv id"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remoteVersion);
        SystemUrls::shared().clearOpenedUrls();
        // Reset each round, so the flag checked below comes from this case's answer.
        m_delegate->setIsNeedRestartDidBecomeActive(false);
        m_cover->loginDidFinish(contextWithRemoteVersion(QString(c.remoteVersion)));
        ASSERT_TRUE(answerAlert(m_window.get(), QString::fromUtf8(c.button)));
        ASSERT_EQ(SystemUrls::shared().openedUrls().size(), 1);
        EXPECT_EQ(SystemUrls::shared().openedUrls().first().toString(QUrl::FullyEncoded),
            QStringLiteral("https://store.example.com/app/duv%20id"));
        EXPECT_TRUE(restartFlag());
        EXPECT_EQ(m_cover->state(), QXRootViewController::State::Waiting);
        // The flow waits for the user to come back.
        m_clock->advance(60'000);
        settleEvents();
        EXPECT_FALSE(alert());
        EXPECT_FALSE(m_cover->loginManager()->isLoggingIn());
    }
    EXPECT_TRUE(currentUrl().isEmpty());
}

TEST_F(QXRootViewControllerTest, StorePageDefaultsToTheDemoAddress)
{
    // With no address stored under kStorePageAddressKey, the built-in default is used.
    EXPECT_EQ(QXRootViewController::storePageAddress(),
        QString(QXRootViewController::kDefaultStorePageAddress));
}

// When the opener reports failure, the attempt is still recorded but the restart flag is not set,
// and the location alert comes back exactly 500 ms later.
TEST_F(QXRootViewControllerTest, APageNothingOpensClearsTheFlagAndAsksAgain)
{
    SystemUrls::shared().setOpener([](const QUrl&) { return false; });
    m_gpsEnabled = false;
    m_cover->startup();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("设置")));
    EXPECT_EQ(SystemUrls::shared().openedUrls(),
        QList<QUrl> { QUrl(QStringLiteral("prefs:root=LOCATION_SERVICES")) });
    EXPECT_FALSE(restartFlag());
    advanceExactly(500, [this] { return alert().has_value(); });
    EXPECT_EQ(alert()->tag, kLocationServices);
}

// ---- sign-in failures ----

TEST_F(QXRootViewControllerTest, RefusedSavedSignInFallsBackToOneGuestAttempt)
{
    setMember();
    AppAccount::account().saveAccount();
    ASSERT_TRUE(startupSignsIn(QXAccountTypeOwn));

    QXError refused;
    refused.setCode(400);
    refused.setSubCode(2009);
    m_cover->loginDidFailWithError(refused);
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_TRUE(AppAccount::account().accessId().isEmpty());
    EXPECT_FALSE(alert());
    advanceExactly(500, [this] { return m_cover->loginManager()->isLoggingIn(); });
    EXPECT_EQ(m_cover->loginManager()->type(), QXAccountTypeAnonymous);
    m_cover->loginManager()->cancel();

    // The guest is refused too: no third round, the user decides.
    m_cover->loginDidFailWithError(refused);
    m_clock->advance(10'000);
    settleEvents();
    EXPECT_FALSE(m_cover->loginManager()->isLoggingIn());
    const std::optional<ShownAlert> shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, kNetwork);
    EXPECT_EQ(shown->message, QStringLiteral("网络不可用或服务器正在维护,请稍侯重试."));
    EXPECT_FALSE(shown->isLongAlert);
}

// Only 400 with sub-code 2009 counts as a refusal, so 2009 under another status falls in with the
// rest. Sub-code 2024 shows the banned alert with a single close button. Every other failure here
// gets the short network alert with close and retry, and all of them have an empty title.
TEST_F(QXRootViewControllerTest, FailuresOtherThanARefusalAskToRetryOrQuit)
{
    struct Case
    {
        const char* name;
        int code;
        int subCode;
        std::optional<Tag> tag;
        const char* message;
        QStringList buttons;
    };
    const Case cases[] = {
        { "banned", 400, 2024, kBanned, "该账户已被禁止使用", { "关闭" } },
        { "maintenance", 304, 304, kNetwork, "网络不可用或服务器正在维护,请稍侯重试.",
            { "关闭", "重试" } },
        { "other 400", 400, 2001, kNetwork, "网络不可用或服务器正在维护,请稍侯重试.",
            { "关闭", "重试" } },
        { "2009 under another status", 500, 2009, kNetwork,
            "网络不可用或服务器正在维护,请稍侯重试.", { "关闭", "重试" } },
        { "no connection", -1, -1, kNetwork, "网络不可用或服务器正在维护,请稍侯重试.",
            { "关闭", "重试" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXError error;
        error.setCode(c.code);
        error.setSubCode(c.subCode);
        // The same cover takes every case; each alert is dismissed before the next failure is
        // reported.
        m_cover->loginDidFailWithError(error);
        const std::optional<ShownAlert> shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->tag, *c.tag);
        EXPECT_TRUE(shown->title.isEmpty());
        EXPECT_EQ(shown->message, QString::fromUtf8(c.message));
        EXPECT_EQ(shown->buttons, c.buttons);
        qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(m_window.get()))
            ->dismissWithClickedButtonIndex(0, false);
        settleEvents();
    }
}

// The system's network reading loads late to spare the start; the start's own check
// loads it first, so an offline device gets the network alert and the session body
// carries the real network type.
TEST_F(QXRootViewControllerTest, TheStartsCheckReadsTheSettledNetworkType)
{
    struct Case
    {
        const char* name;
        int settledType;
        bool alerts;
    };
    for (const Case& c : { Case { "offline", 0, true }, Case { "mobile data", 3, false } }) {
        SCOPED_TRACE(c.name);
        bool settled = false;
        int readsBeforeSettling = 0;
        AppContext::context().setNetworkTypeSettler([&] { settled = true; });
        AppContext::context().setNetworkTypeProvider([&] {
            readsBeforeSettling += settled ? 0 : 1;
            // Unsettled reads return 1, so an early read would have missed the offline case
            // entirely.
            return settled ? c.settledType : 1;
        });
        if (c.alerts) {
            m_cover->startup();
            EXPECT_FALSE(m_cover->loginManager()->isLoggingIn());
            const std::optional<ShownAlert> shown = alert();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->tag, kNetwork);
            EXPECT_EQ(shown->title, QStringLiteral("网络错误"));
            qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(m_window.get()))
                ->dismissWithClickedButtonIndex(0, false);
            settleEvents();
        } else {
            EXPECT_TRUE(startupSignsIn(QXAccountTypeAnonymous));
            EXPECT_FALSE(alert());
        }
        EXPECT_TRUE(settled);
        EXPECT_EQ(readsBeforeSettling, 0);
    }
    // The settler and provider captured loop locals by reference; they are replaced here so
    // nothing reads those locals after the loop.
    AppContext::context().setNetworkTypeSettler({});
    AppContext::context().setNetworkTypeProvider([this] { return m_networkType; });
}

// With the network found offline once settled, a failed sign-in with code -1 shows the titled
// network alert, unlike the untitled short alert the same failure gets on Wi-Fi in the table
// above.
TEST_F(QXRootViewControllerTest, AFailedSignInOnADeviceFoundOfflineLateGetsTheNetworkAlert)
{
    // The start's check read the default (Wi-Fi); the settled reading is offline.
    bool settled = false;
    AppContext::context().setNetworkTypeSettler([&] { settled = true; });
    AppContext::context().setNetworkTypeProvider([&] { return settled ? 0 : 1; });
    QXError error;
    error.setCode(-1);
    m_cover->loginDidFailWithError(error);
    const std::optional<ShownAlert> shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(settled);
    EXPECT_EQ(shown->tag, kNetwork);
    EXPECT_EQ(shown->title, QStringLiteral("网络错误"));
    EXPECT_EQ(shown->buttons, (QStringList { QStringLiteral("关闭"), QStringLiteral("重试") }));
    AppContext::context().setNetworkTypeSettler({});
}

// ---- answers ----

TEST_F(QXRootViewControllerTest, NetworkAlertQuitsOrRetriesAfterHalfASecond)
{
    m_networkType = 0;
    m_cover->startup();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("重试")));
    // Restored before the retry fires, so the repeated check passes and the sign-in starts.
    m_networkType = 1;
    advanceExactly(500, [this] { return m_cover->loginManager()->isLoggingIn(); });
    m_cover->loginManager()->cancel();

    m_networkType = 0;
    m_cover->startup();
    EXPECT_TRUE(m_exits.isEmpty());
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("关闭")));
    EXPECT_EQ(m_exits, QList<int> { 0 });
}

// On 4.3.1 the GPS alert's only button quits with status 0.
TEST_F(QXRootViewControllerTest, OldSystemGpsAlertOnlyQuits)
{
    m_gpsEnabled = false;
    m_systemVersion = QStringLiteral("4.3.1");
    m_cover->startup();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("确定")));
    EXPECT_EQ(m_exits, QList<int> { 0 });
}

// Going to the location settings sets the restart flag and then waits; no alert returns within a
// minute.
TEST_F(QXRootViewControllerTest, LocationSettingsSetTheRestartFlagAndWait)
{
    m_gpsEnabled = false;
    m_cover->startup();
    EXPECT_FALSE(restartFlag());
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("设置")));
    EXPECT_TRUE(restartFlag());
    EXPECT_EQ(SystemUrls::shared().openedUrls(),
        QList<QUrl> { QUrl(QStringLiteral("prefs:root=LOCATION_SERVICES")) });
    m_clock->advance(60'000);
    settleEvents();
    EXPECT_FALSE(alert());
}

// The manual-city sheet carries the location alert's tag. Confirming takes the first province and
// its first city as the position, both in the location manager and under kLatitudeKey, and the
// sign-in starts exactly 500 ms later.
TEST_F(QXRootViewControllerTest, ManualCityFromTheLocationAlertBecomesThePositionAndRestarts)
{
    m_gpsEnabled = false;
    m_cover->startup();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("手动定位")));
    auto* sheet = qobject_cast<QXLocateView*>(ChoiceOverlay::answerableOverlay(m_window.get()));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("定位城市"));
    EXPECT_EQ(sheet->tag(), kLocationServices);
    ASSERT_FALSE(sheet->provinces().isEmpty());
    // Copied before confirming, because the sheet may be gone once answered.
    const QXLocateView::Province first = sheet->provinces().first();

    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("确定")));
    const QXLocationPtr& latest = QXLocationManager::sharedLocationManager().latestLocation();
    EXPECT_EQ(latest->state(), first.name);
    EXPECT_EQ(latest->city(), first.cities.first().name);
    EXPECT_DOUBLE_EQ(latest->latitude(), first.cities.first().latitude);
    EXPECT_DOUBLE_EQ(UserDefaults::standard().doubleValue(QXLocationManager::kLatitudeKey),
        first.cities.first().latitude);
    // With a position, the gps check passes and the sign-in starts.
    advanceExactly(500, [this] { return m_cover->loginManager()->isLoggingIn(); });
}

// Cancelling the sheet stores no position, and the location alert returns exactly 500 ms later.
TEST_F(QXRootViewControllerTest, CancellingTheCityPickerKeepsThePositionAndAsksAgain)
{
    m_gpsEnabled = false;
    m_cover->startup();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("手动定位")));
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("取消")));
    EXPECT_FALSE(QXLocationManager::sharedLocationManager().latestLocation()->isAvailable());
    EXPECT_FALSE(UserDefaults::standard().contains(QXLocationManager::kLatitudeKey));
    advanceExactly(500, [this] { return alert().has_value(); });
    EXPECT_EQ(alert()->tag, kLocationServices);
}

// finish() with no known position shows the no-position alert. Retry starts the location manager;
// a fix pushed while waiting lets the welcome route open exactly 2000 ms after the answer.
TEST_F(QXRootViewControllerTest, NoPositionRetriesAfterTwoSecondsWithAFixRunning)
{
    UserDefaults::standard().setValue(QXRootViewController::kFirstStartUpKey, kClientVersion);
    setPosition(false);
    // finish() is called directly, with no sign-in; the first-start key set above keeps the help
    // pages out of the way.
    m_cover->finish();
    std::optional<ShownAlert> shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag, kNoPosition);
    EXPECT_EQ(shown->message, QStringLiteral("GPS暂不可用,请重试或选择手动定位."));
    EXPECT_EQ(shown->buttons, (QStringList { "重试", "手动定位" }));

    QXLocationManager& manager = QXLocationManager::sharedLocationManager();
    ASSERT_FALSE(manager.isRunning());
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("重试")));
    EXPECT_TRUE(manager.isRunning());
    // The fix arrives while the flow waits.
    auto* provider = static_cast<FixedLocationProvider*>(manager.provider());
    provider->push(LocationFix::at(39.99, 116.48));
    settleEvents();
    advanceExactly(2000, [this] { return !currentUrl().isEmpty(); });
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));
}

// The city sheet opened from the no-position alert carries that alert's tag, and confirming
// reaches the first screen exactly 500 ms later.
TEST_F(QXRootViewControllerTest, ManualCityAtTheEndFinishesAfterHalfASecond)
{
    UserDefaults::standard().setValue(QXRootViewController::kFirstStartUpKey, kClientVersion);
    setPosition(false);
    m_cover->finish();
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("手动定位")));
    auto* sheet = qobject_cast<QXLocateView*>(ChoiceOverlay::answerableOverlay(m_window.get()));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tag(), kNoPosition);
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("确定")));
    advanceExactly(500, [this] { return !currentUrl().isEmpty(); });
}

// The account stays a member until the banned alert is answered. Closing it forgets the account
// without quitting, and a guest sign-in starts exactly 500 ms later.
TEST_F(QXRootViewControllerTest, BannedAccountIsForgottenAndTheGuestStartsAfterHalfASecond)
{
    setMember();
    QXError banned;
    banned.setCode(400);
    banned.setSubCode(2024);
    m_cover->loginDidFailWithError(banned);
    EXPECT_FALSE(AppAccount::account().isAnonymous()) << "nothing changes before the answer";
    ASSERT_TRUE(answerAlert(m_window.get(), QStringLiteral("关闭")));
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_TRUE(m_exits.isEmpty());
    advanceExactly(500, [this] { return m_cover->loginManager()->isLoggingIn(); });
    EXPECT_EQ(m_cover->loginManager()->type(), QXAccountTypeAnonymous);
}

// ---- finishing ----

TEST_F(QXRootViewControllerTest, HelpPagesShowOncePerClientVersion)
{
    auto help = std::make_unique<TestHelpPages>();
    TestHelpPages* pages = help.get();
    CoreHooks::setHelpPages(std::move(help));
    setPosition(true);

    m_cover->finish();
    EXPECT_EQ(pages->created, 1);
    EXPECT_EQ(m_cover->state(), QXRootViewController::State::HelpPages);
    EXPECT_EQ(*m_events, QStringList { "activation" });
    EXPECT_EQ(UserDefaults::standard().stringValue(QXRootViewController::kFirstStartUpKey),
        kClientVersion);
    ModalPresenter* presenter = ModalPresenter::forWindow(m_window.get());
    // One modal stack, holding the help pages, is up while no route is open.
    ASSERT_EQ(presenter->stacks().size(), 1);
    EXPECT_TRUE(currentUrl().isEmpty());

    pages->end();
    settleEvents();
    EXPECT_TRUE(presenter->isEmpty()) << "the flow takes the pages down";
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));

    // The next launch of the same version goes straight on.
    auto* next = new QXRootViewController;
    m_window->setRootScreen(next);
    AppMap::map()->reload();
    next->finish();
    EXPECT_EQ(pages->created, 1);
    // Still one activation event: the relaunch of the same version records none.
    EXPECT_EQ(*m_events, QStringList { "activation" });
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));

    // A new client version shows them again.
    UserDefaults::standard().setValue(
        QXRootViewController::kFirstStartUpKey, QStringLiteral("3.0"));
    auto* upgraded = new QXRootViewController;
    m_window->setRootScreen(upgraded);
    AppMap::map()->reload();
    upgraded->finish();
    EXPECT_EQ(pages->created, 2);
}

// With no help pages installed, the first start still records activation and goes on to the
// welcome route.
TEST_F(QXRootViewControllerTest, WithoutHelpPagesTheFirstStartGoesStraightOn)
{
    setPosition(true);
    m_cover->finish();
    EXPECT_EQ(*m_events, QStringList { "activation" });
    EXPECT_EQ(currentUrl(), QStringLiteral("qx://welcome"));
}

// Guests go to the welcome route with no event; each member type goes to the main route with its
// own automatic sign-in event. The cover ends Done with its indicator stopped, hidden but still
// the window's root.
TEST_F(QXRootViewControllerTest, FirstScreenBySignInKindWithItsEvent)
{
    struct Case
    {
        int type;
        const char* url;
        const char* event; // null: none
    };
    const Case cases[] = {
        { QXAccountTypeAnonymous, "qx://welcome", nullptr },
        { QXAccountTypeOwn, "qx://main", "signin_ours/automatic" },
        { QXAccountTypeSina, "qx://main", "signin_sina/automatic" },
        { QXAccountTypeTencent, "qx://main", "signin_tenr/automatic" },
    };
    setReadyToFinish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_events->clear();
        // cleanAccount leaves an anonymous account, which is what the guest case needs.
        if (c.type == QXAccountTypeAnonymous)
            AppAccount::account().cleanAccount();
        else
            setMember(c.type);
        auto* cover = new QXRootViewController;
        m_window->setRootScreen(cover);
        AppMap::map()->reload();
        cover->finish();
        EXPECT_EQ(currentUrl(), QString(c.url));
        EXPECT_EQ(*m_events, c.event ? QStringList { c.event } : QStringList {});
        EXPECT_EQ(cover->state(), QXRootViewController::State::Done);
        EXPECT_FALSE(cover->activityIndicator()->isAnimating());
        settleEvents();
        EXPECT_FALSE(cover->isVisible()) << "the cover has flown away";
        EXPECT_EQ(m_window->rootScreen(), cover) << "but stays the window's root";

        // Done is done: a late restart or finish does nothing.
        cover->startup();
        cover->finish();
        EXPECT_FALSE(cover->loginManager()->isLoggingIn());
        EXPECT_FALSE(alert());
    }
}

// When the first screen's class is not registered, the route cannot open, so the cover stays
// visible and never reaches Done.
TEST_F(QXRootViewControllerTest, CoverStaysWhenTheFirstScreenCannotOpen)
{
    AppMap::resetForTests();
    AppMap::map()->loadMap(); // no screen classes registered
    setReadyToFinish();
    m_cover->finish();
    settleEvents();
    EXPECT_TRUE(m_cover->isVisible());
    EXPECT_NE(m_cover->state(), QXRootViewController::State::Done);
}

// installSplash makes the cover the root screen but registers no welcome class, so the welcome
// route opens nothing. Once that class is registered before loadMap, the route builds the
// registered screen.
TEST_F(QXRootViewControllerTest, InstallSplashLeavesTheGuestScreenToItsSubsystem)
{
    AppMap::resetForTests();
    AppMap::map()->loadMap();
    installSplash();
    m_cover->hide();
    const std::unique_ptr<Screen> root = CoreHooks::splash().createRootScreen();
    EXPECT_NE(qobject_cast<QXRootViewController*>(root.get()), nullptr);
    EXPECT_FALSE(AppMap::map()->hasScreen(QStringLiteral("QXWelcomeViewController")));
    EXPECT_EQ(AppMap::map()->openUrl(QStringLiteral("qx://welcome"), false), nullptr);

    // The class the account subsystem registers answers the route.
    AppMap::resetForTests();
    AppMap::map()->registerScreen(QStringLiteral("QXWelcomeViewController"),
        [](qint64) { return std::make_unique<StandInScreen>(QStringLiteral("wall")); });
    AppMap::map()->loadMap();
    installSplash();
    Screen* wall = AppMap::map()->openUrl(QStringLiteral("qx://welcome"), false);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->title(), QStringLiteral("wall"));
}

TEST_F(QXRootViewControllerTest, NetworkTypeFollowsReachabilityOnceInstalled)
{
    using Status = Reachability::Status;
    struct Case
    {
        const char* api;
        Status links;
        int networkType;
    };
    // An API server on this machine is reached without a network.
    const Case cases[] = {
        { "http://api.duv.example/api/", Status::NotReachable, 0 },
        { "http://api.duv.example/api/", Status::ViaMobile, 3 },
        { "http://api.duv.example/api/", Status::ViaWiFi, 1 },
        { "http://127.0.0.1:8080/api/", Status::NotReachable, 1 },
        { "http://[::1]:8080/api/", Status::NotReachable, 1 },
        { "http://localhost:8080/api/", Status::NotReachable, 1 },
        { "http://127.0.0.1:8080/api/", Status::ViaMobile, 3 },
    };
    installSplash();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.api << ", links " << int(c.links));
        // The override must be accepted, or the case would read the type against an earlier API
        // address.
        ASSERT_TRUE(AppContext::context().setSdkServerOverride(QString::fromLatin1(c.api)));
        Reachability::shared().setManualStatus(c.links);
        EXPECT_EQ(AppContext::context().deviceNetworkType(), c.networkType);
    }
    // Clears the manual status, so later tests do not inherit the last case's reachability.
    Reachability::resetForTests();
}

TEST_F(QXRootViewControllerTest, ScreenshotsOfTheCoverAndTheGuestScreen)
{
    // Images are written only when this variable names a directory; the pixel checks run either
    // way.
    const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
    ScreenDriver driver(m_window.get());
    settleEvents();
    EXPECT_TRUE(driver.isShowing(QStringLiteral("duv")));
    const QImage cover = m_window->grabImage();
    ASSERT_FALSE(cover.isNull());
    // Dark at the top and at the bottom.
    EXPECT_LT(qGray(cover.pixel(4, 30)), 80);
    EXPECT_LT(qGray(cover.pixel(4, Window::kHeight - 4)), 40);
    if (!dir.isEmpty()) {
        EXPECT_TRUE(cover.save(QDir(dir).filePath(QStringLiteral("splash-cover.png"))));
    }

    // Offline, so startup shows the network alert that the second image captures.
    m_networkType = 0;
    m_cover->startup();
    settleEvents();
    if (!dir.isEmpty()) {
        EXPECT_TRUE(
            m_window->grabPng(QDir(dir).filePath(QStringLiteral("splash-network-alert.png"))));
    }
    qobject_cast<ChoiceOverlay*>(ChoiceOverlay::answerableOverlay(m_window.get()))
        ->dismissWithClickedButtonIndex(0, false);

    // The guest's first screen (a light stand-in here), once the cover has flown away.
    AppMap::resetForTests();
    AppMap::map()->registerScreen(QStringLiteral("QXWelcomeViewController"), [](qint64) {
        auto screen = std::make_unique<StandInScreen>(QStringLiteral("welcome"));
        screen->setHidesNavigationBar(true);
        screen->setAutoFillBackground(true);
        QPalette palette = screen->palette();
        palette.setColor(QPalette::Window, Qt::white);
        screen->setPalette(palette);
        return screen;
    });
    AppMap::map()->loadMap();
    installSplash();
    setReadyToFinish();
    m_cover->finish();
    settleEvents();
    ASSERT_EQ(currentUrl(), QStringLiteral("qx://welcome"));
    const QImage guest = m_window->grabImage();
    // The same top sample that was dark on the cover must now be light, so the cover has gone.
    EXPECT_GT(qGray(guest.pixel(4, 30)), 200) << "a light page, not the cover";
    if (!dir.isEmpty()) {
        EXPECT_TRUE(guest.save(QDir(dir).filePath(QStringLiteral("guest-welcome.png"))));
    }
}

} // namespace
