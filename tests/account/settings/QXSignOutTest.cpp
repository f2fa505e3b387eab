/*
 * Tests signing out from the settings list, both through the settings row and its confirming alert
 * and through the state left afterwards. The fixture builds on SettingsTest's signed-in member and
 * fake server. It also swaps the chat, notification and user-cache hooks for recorders that append
 * to one shared CallLog, so the order of clean-up calls can be compared. signOut drives the UI,
 * and expectSignedOutHere checks the end state that every successful or failed sign-out must
 * share. A parameterised suite repeats the check for each server failure from failureReplies.
 */
#include "account/settings/QXSignOut.h"

#include "SettingsTestSupport.h"
#include "account/settings/QXSettingViewController.h"
#include "core/app/CoreHooks.h"
#include "core/location/QXLocationManager.h"
#include "core/location/QXLocationManagerDelegate.h"
#include "platform/device/FixedLocationProvider.h"

namespace {

// Records the clean-up calls that reach the later parts of the app, in order.
struct CallLog
{
    // Entries are appended in the order the hooks are called; expectSignedOutHere compares the
    // whole list, so both the order and any duplicate call matter.
    QStringList calls;
};

// The recorders hold a plain pointer to the fixture's m_log while CoreHooks owns the recorder; the
// log is a fixture member, so it outlives CoreHooks::resetForTests in TearDown.
class RecordingChat final : public CoreHooks::ChatManager
{
public:
    explicit RecordingChat(CallLog* log)
        : m_log(log)
    { }
    void cleanup() override { m_log->calls << "chat.cleanup"; }
    void removeAllDelegates() override { m_log->calls << "chat.removeAllDelegates"; }
    void disconnect() override { m_log->calls << "chat.disconnect"; }
    CallLog* m_log;
};

class RecordingNotifications final : public CoreHooks::NotificationCenter
{
public:
    explicit RecordingNotifications(CallLog* log)
        : m_log(log)
    { }
    void cleanup() override { m_log->calls << "notifications.cleanup"; }
    CallLog* m_log;
};

class RecordingUserCache final : public CoreHooks::UserCache
{
public:
    explicit RecordingUserCache(CallLog* log)
        : m_log(log)
    { }
    void cleanupCache() override { m_log->calls << "userCache.cleanupCache"; }
    CallLog* m_log;
};

// An empty delegate, used only as a pointer registered with the location manager, so the test can
// see that sign-out removes it from both listener lists.
class Listener final : public QXLocationManagerDelegate
{
};

class SignOutTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // Keeps the shared location manager on a FixedLocationProvider instead of the device.
        QXLocationManager::setProviderFactory([] { return new FixedLocationProvider; });
        CoreHooks::setChatManager(std::make_unique<RecordingChat>(&m_log));
        CoreHooks::setNotificationCenter(std::make_unique<RecordingNotifications>(&m_log));
        CoreHooks::setUserCache(std::make_unique<RecordingUserCache>(&m_log));
        m_server.route("DELETE", QStringLiteral("sessions.cn.json"),
            FakeServerReply::json(R"({"anonymitySessionToken":"guest-1"})"));
        // The DELETE reply gives "guest-1" and this POST gives "guest-2"; the failure suite
        // expects "guest-2" when the server still answers, which shows that a failed DELETE is
        // followed by this separate request for a guest session.
        m_server.route("POST", QStringLiteral("anonymities.cn.json"),
            FakeServerReply::json(R"({"anonymitySessionToken":"guest-2"})"));
        // What the member chose on this device.
        UserDefaults::standard().setValue(AppContext::kTrafficControlLevelKey, 1);
        UserDefaults::standard().setValue(
            AppContext::kCurrentServerAddressKey, QStringLiteral("https://other.example.org/api/"));
        // The defaults are written before loadContext so the context reads them;
        // expectSignedOutHere then expects the keys gone from the defaults while the loaded server
        // address stays.
        AppContext::context().loadContext();
    }

    void TearDown() override
    {
        // The base TearDown closes alerts and screens while the recorders are still installed;
        // only after that are the hooks reset.
        SettingsTest::TearDown();
        CoreHooks::resetForTests();
    }

    /// From the settings list: the row, then the alert's button.
    void signOut(const QString& answer = QStringLiteral("确定"))
    {
        // Reuses the settings screen when it is already on top, which is what the second call in
        // the double-confirmation test relies on.
        auto* settings = dynamic_cast<QXSettingViewController*>(topScreen());
        if (!settings)
            settings = openSettings<QXSettingViewController>();
        // ASSERT_NE in a void helper only returns from the helper, and the calling test goes on.
        ASSERT_NE(settings, nullptr);
        // The last row, below the fold.
        settings->tableView()->scrollToRowAtIndexPath({ 5, 0 }, TableView::ScrollPosition::Bottom);
        settle();
        tap(QStringLiteral("退出当前帐号"));
        // topAlert reports the alert as "title|message".
        EXPECT_EQ(topAlert(), QStringLiteral("确定要退出当前账号？|将退出当前账号"));
        keepScreenshot(QStringLiteral("setting-sign-out.png"));
        // Presses the alert button labelled answer: confirmation by default, "取消" in the cancel
        // test.
        ASSERT_TRUE(runLine(QStringLiteral("alert ") + answer).ok);
        settle();
    }

    static bool isOnWelcome()
    {
        // "欢迎" is the title of the welcome stub that SettingsTest registers.
        return topScreen() && topScreen()->title() == QStringLiteral("欢迎");
    }

    void expectSignedOutHere()
    {
        const AppAccount& account = AppAccount::account();
        EXPECT_TRUE(account.isAnonymous());
        EXPECT_TRUE(account.accessToken().isEmpty());
        EXPECT_FALSE(SecretStore::standard().contains(QString(AppAccount::kAccessTokenKey)));
        // The default -1 tells a missing key apart from the stored type 0.
        EXPECT_EQ(UserDefaults::standard().integerValue(AppAccount::kTypeKey, -1), 0);
        EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kTrafficControlLevelKey));
        EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kCurrentServerAddressKey));
        // The guest that follows keeps the switched server and level until the next start.
        EXPECT_EQ(AppContext::context().trafficControlLevel(), QXTrafficNormal);
        EXPECT_EQ(
            AppContext::context().sdkServer().toStdString(), "https://other.example.org/api/");
        // Exactly these five calls in this order: the chat delegates go before the disconnect, and
        // the chat cleanup runs before the caches.
        EXPECT_EQ(m_log.calls,
            QStringList({ "chat.removeAllDelegates", "chat.disconnect", "chat.cleanup",
                "userCache.cleanupCache", "notifications.cleanup" }));
        EXPECT_TRUE(isOnWelcome());
        // The sign-out must have finished, not just switched screens.
        EXPECT_FALSE(QXSignOut::isRunning());
    }

    CallLog m_log;
};

TEST_F(SignOutTest, CancellingTheQuestionChangesNothing)
{
    auto* settings = openSettings<QXSettingViewController>();
    signOut(QStringLiteral("取消"));
    // Cancelling sends no request, leaves settings on top, keeps the own account with its session
    // and calls no hook.
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(topScreen(), settings);
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeOwn);
    EXPECT_EQ(AppAccount::account().backendToken(), kToken);
    EXPECT_TRUE(m_log.calls.isEmpty());
}

TEST_F(SignOutTest, ConfirmedSignOutEndsTheSessionAndClearsTheMember)
{
    Listener listener;
    QXLocationManager& location = QXLocationManager::sharedLocationManager();
    // The same listener goes into both lists; both counts must drop to 0 after sign-out.
    location.addLocationUpdateListener(&listener);
    location.addAddressUpdateListener(&listener);

    signOut();
    // The DELETE is asynchronous, so this waits up to 8 s for the welcome screen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return isOnWelcome(); }, 8000));
    settle();

    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.apiPath, QStringLiteral("sessions.cn.json"));
    // The session travels as the "session" query value with an empty body.
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), kToken);
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_TRUE(sent.body.isEmpty());

    expectSignedOutHere();
    // The guest token from the DELETE reply becomes the backend token.
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("guest-1"));
    EXPECT_EQ(location.locationUpdateListenerCount(), 0);
    EXPECT_EQ(location.addressUpdateListenerCount(), 0);
    // No alert: the member asked for this.
    EXPECT_EQ(topAlert(), QString());
}

TEST_F(SignOutTest, AReplyWithoutAGuestTokenStillSignsOut)
{
    // Overrides SetUp's route with a reply that has no guest token; the backend token then ends up
    // empty, and the sign-out still succeeds without an alert.
    m_server.route("DELETE", QStringLiteral("sessions.cn.json"), FakeServerReply::json("{}"));
    signOut();
    ASSERT_TRUE(QTest::qWaitFor([this] { return isOnWelcome(); }, 8000));
    settle();
    expectSignedOutHere();
    EXPECT_TRUE(AppAccount::account().backendToken().isEmpty());
    EXPECT_EQ(topAlert(), QString());
}

TEST_F(SignOutTest, ASecondConfirmationWhileTheFirstTravelsSendsNothing)
{
    // A 400 ms delay keeps the first DELETE in flight while the second signOut goes through the
    // row and the alert again; neither a second request nor a second chat cleanup may follow.
    m_server.route("DELETE", QStringLiteral("sessions.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(R"({"anonymitySessionToken":"guest-1"})");
        reply.delayMs = 400;
        return reply;
    });
    signOut();
    signOut();
    ASSERT_TRUE(QTest::qWaitFor([this] { return isOnWelcome(); }, 8000));
    settle();
    EXPECT_EQ(m_server.requestCount(), 1);
    EXPECT_EQ(m_log.calls.count(QStringLiteral("chat.cleanup")), 1);
}

// Runs once for each FailureReply.
class SignOutFailureTest : public SignOutTest, public ::testing::WithParamInterface<FailureReply>
{
};

// Offline, an expired session or a server that refuses: the member is signed out on
// this device all the same and told that the server did not confirm it.
TEST_P(SignOutFailureTest, SignsOutHereAndSaysSo)
{
    const FailureReply& c = GetParam();
    // failWith routes the failing reply, or closes the server for NetworkDown.
    failWith("DELETE", QStringLiteral("sessions.cn.json"), c);
    signOut();
    ASSERT_TRUE(QTest::qWaitFor([this] { return isOnWelcome(); }, 8000));
    // The welcome may come up before the loading indicator gives way to the alert.
    waitForAnswer();
    expectSignedOutHere();
    // Maintenance (status 304 with the server up) gets its own message; every other failure gets
    // the local-sign-out message.
    EXPECT_EQ(topAlert(),
        QXSignOut::kAlertTitle + u'|'
            + (c.isMaintenance() ? QXSignOut::kMaintenanceMessage : QXSignOut::kLocalMessage));
    // Exactly one alert is stacked.
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    // A guest session when the server answers, so the welcome can show its photos.
    EXPECT_EQ(
        AppAccount::account().backendToken(), c.serverDown ? QString() : QStringLiteral("guest-2"));
    // Closing the alert must leave the welcome on top.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    EXPECT_TRUE(isOnWelcome());
}

// Names each instance after FailureReply::name.
INSTANTIATE_TEST_SUITE_P(Failures, SignOutFailureTest, ::testing::ValuesIn(failureReplies()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
