#pragma once

#include "core/navigation/QXRoutes.h"
#include "core/session/QXLoginManager.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Screen.h"

#include <QLatin1String>
#include <QPointer>
#include <QString>
#include <functional>

class ActivityIndicator;
class AlertView;
class QXLocateView;
class SplashCoverView;
class Timer;

// The window's first screen: a cover shown while the app gets ready, and the start-up
// flow behind it. startup() checks the network and the location services, signs in
// with the saved credentials (a guest session for a guest), compares the server's
// client version with this one (offering or forcing an update), shows the help pages
// once per client version, makes sure a usable position exists, then opens
// "qx://welcome" for a guest or "qx://main" for a member and lets the cover fly away.
//
// Every dead end is a tagged alert whose buttons retry a step or quit:
//   tag 0         no network / sign-in failed    "关闭" quits, "重试" startup in 0.5 s
//   tag 1         location services off          "设置" location settings, "手动定位" picker
//   tag 2         optional update                "暂不"/"忽略" remembers, "更新" store page
//   tag 3         forced update                  "更新" store page
//   tag 4         no usable position yet         "重试" finish in 2 s, "手动定位" picker
//   tag -1        location services off (4.3.1)  "确定" quits
//   tag 19830301  account banned                 "关闭" forgets the account, guest in 0.5 s
// Opening the location settings or the store page sets the application delegate's
// restart flag, so coming back to the app runs startup() again.
//
// A refused saved sign-in (400/2009) falls back to one guest attempt after 0.5 s;
// a second refusal shows alert 0 instead of asking again and again.
//
// Delays run on Timer, so a FakeClock drives them in tests. Main thread only.
class QXRootViewController final : public Screen, public QXLoginDelegate
{
    Q_OBJECT

public:
    // Alert tags.
    static constexpr int kNetworkAlertTag = 0;
    static constexpr int kLocationServicesAlertTag = 1;
    static constexpr int kOptionalUpdateAlertTag = 2;
    static constexpr int kForcedUpdateAlertTag = 3;
    static constexpr int kNoPositionAlertTag = 4;
    static constexpr int kGpsUnavailableAlertTag = -1;
    static constexpr int kBannedAlertTag = 19830301;

    // User-defaults keys.
    /// The client version the help pages were last shown for (text).
    static constexpr QLatin1String kFirstStartUpKey { "FIRST_START_UP" };
    /// The server's client version last seen (text).
    static constexpr QLatin1String kVersionRemoteKey { "VERSION_REMOTE" };
    /// When the user last declined an update (date).
    static constexpr QLatin1String kVersionIgnoreKey { "VERSION_IGNORE" };
    /// Setting: the app's page in the store; default kDefaultStorePageAddress.
    static constexpr QLatin1String kStorePageAddressKey { "storePageAddress" };
    static constexpr QLatin1String kDefaultStorePageAddress {
        "http://127.0.0.1:8080/download/duv"
    };

    static constexpr qint64 kIgnoreUpdateSeconds = 691200; // 8 days
    static constexpr int kRetryDelayMs = 500;
    static constexpr int kPositionRetryDelayMs = 2000;
    static constexpr int kSignInRefusedSubCode = 2009;
    static constexpr int kAccountBannedSubCode = 2024;
    /// The system version whose location alert has no settings button.
    static constexpr QLatin1String kOldSystemVersion { "4.3.1" };

    static constexpr QLatin1String kWelcomeUrl = QXRoutes::kWelcome;
    static constexpr QLatin1String kMainUrl = QXRoutes::kMain;

    // Where the flow stands.
    enum class State {
        Idle, // created, startup() not run yet
        Checking, // network and location services
        SigningIn, // the login manager's request is under way
        Asking, // an alert or the city picker waits for the user
        Waiting, // a retry timer runs, or the store page / settings were opened
        HelpPages, // the help pages are shown
        Done, // the first screen is open and the cover has flown away
    };
    Q_ENUM(State)

    explicit QXRootViewController(QWidget* parent = nullptr);
    ~QXRootViewController() override;

    /// The start-up check: network, location services, then the automatic sign-in.
    void startup();
    /// The finishing step: help pages once per version, position, first screen.
    void finish();
    /// The help pages ended: finish() runs next, queued.
    void didFinishLoadData();

    // QXLoginDelegate
    void loginDidFinish(AppContext& context) override;
    void loginDidFailWithError(const QXError& error) override;
    void loginAwaitsReply() override;

    /// The answer of the manual city picker (index 1 confirms a city).
    void actionSheet(const QXLocateView& sheet, int buttonIndex);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QXLoginManager* loginManager() const { return m_loginManager; }
    [[nodiscard]] ActivityIndicator* activityIndicator() const;
    /// The help pages while they are shown, else null.
    [[nodiscard]] Screen* helpScreen() const { return m_helpScreen; }
    /// The store page address the forced and optional updates open.
    [[nodiscard]] static QString storePageAddress();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Steps of the flow.
    void checkNetworkAndLocation();
    void rememberRemoteVersion(const AppContext& context);
    [[nodiscard]] bool ignoresUpdateNow() const;
    void showUpdateAlert(const AppContext& context, const QString& declineTitle);
    [[nodiscard]] bool showHelpPagesOnce();
    void openFirstScreen();
    void flyAway();
    /// The window held its first frame for the sign-in to go out: it may draw now.
    void releaseFirstFrame();

    // Answers.
    /// "关闭" quits, "重试" runs startup() again in 0.5 s.
    [[nodiscard]] QList<ChoiceOverlay::Action> networkAnswers();
    void declineUpdate();
    void retryPosition();
    void openSystemPage(bool storePage);
    void showLocateView(int tag);

    // Alerts.
    // Each button does its own answer; the tag tells the alerts apart from outside.
    void showLongAlert(int tag, const QString& title, const QString& message,
        const QList<ChoiceOverlay::Action>& answers);
    void showAlert(int tag, const QString& message, const QList<ChoiceOverlay::Action>& answers);
    void presentAlert(AlertView* alert, int tag, const QList<ChoiceOverlay::Action>& answers);

    // Scheduling.
    void after(int ms, void (QXRootViewController::*step)());
    void queue(void (QXRootViewController::*step)());
    void cancelPendingStep();
    void quit();

    QXLoginManager* m_loginManager = nullptr;
    SplashCoverView* m_cover = nullptr;
    QPointer<Timer> m_pendingStep;
    QPointer<Screen> m_helpScreen;
    State m_state = State::Idle;
    // A refused saved sign-in has already fallen back to a guest attempt.
    bool m_guestFallbackUsed = false;
};
