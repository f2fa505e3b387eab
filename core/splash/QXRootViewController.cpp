#include "core/splash/QXRootViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/AppDelegate.h"
#include "core/app/CoreHooks.h"
#include "core/location/QXLocateView.h"
#include "core/location/QXLocationManager.h"
#include "core/navigation/AppMap.h"
#include "core/splash/QXAlertView.h"
#include "core/splash/SplashCoverView.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/Navigator.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Animator.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Clock.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"
#include "platform/store/UserDefaults.h"

namespace {

const QString kNetworkErrorTitle = QStringLiteral("网络错误");
const QString kNetworkErrorMessage = QStringLiteral(
    "可能原因\n1,您打开了飞行模式;\n2,你所在地区网络信号不好；\n3,服务器正在维护.");
const QString kGpsOffOldSystemMessage = QStringLiteral("GPS不可用,请打开GPS功能");
const QString kGpsOffMessage = QStringLiteral("GPS不可用,请打开GPS功能或选择手动定位.");
const QString kUpdateTitle = QStringLiteral("版本更新");
const QString kBannedMessage = QStringLiteral("该账户已被禁止使用");
const QString kSignInFailedMessage = QStringLiteral("网络不可用或服务器正在维护,请稍侯重试.");
const QString kNoPositionMessage = QStringLiteral("GPS暂不可用,请重试或选择手动定位.");
const QString kLocateTitle = QStringLiteral("定位城市");

const QString kClose = QStringLiteral("关闭");
const QString kRetry = QStringLiteral("重试");
const QString kSettings = QStringLiteral("设置");
const QString kManualCity = QStringLiteral("手动定位");
const QString kOk = QStringLiteral("确定");
const QString kNotNow = QStringLiteral("暂不");
const QString kIgnore = QStringLiteral("忽略");
const QString kUpdate = QStringLiteral("更新");

constexpr int kHttpBadRequest = 400;

} // namespace

QXRootViewController::QXRootViewController(QWidget* parent)
    : Screen(parent)
    , m_loginManager(new QXLoginManager(this))
{
    m_loginManager->setDelegate(this);
    setHidesNavigationBar(true);
    m_cover = new SplashCoverView(this);
    m_cover->setGeometry(rect());
}

QXRootViewController::~QXRootViewController()
{
    // The manager is a child and dies after this part of the object; keep it from
    // reporting to a delegate that is half gone.
    m_loginManager->setDelegate(nullptr);
    m_loginManager->cancel();
}

ActivityIndicator* QXRootViewController::activityIndicator() const
{
    return m_cover->activityIndicator();
}

QString QXRootViewController::storePageAddress()
{
    const QString address = UserDefaults::standard().stringValue(kStorePageAddressKey);
    return address.trimmed().isEmpty() ? QString(kDefaultStorePageAddress) : address;
}

// ---- the flow ----

void QXRootViewController::startup()
{
    if (m_state == State::Done)
        return;
    cancelPendingStep();
    m_state = State::Checking;
    checkNetworkAndLocation();
}

void QXRootViewController::checkNetworkAndLocation()
{
    // The system's network reading is loaded on demand: here, so that this check and the
    // session body after it see the device's real state, not the start's default.
    const AppContext& context = AppContext::context();
    context.settleNetworkType();
    if (context.deviceNetworkType() == 0) {
        showLongAlert(kNetworkAlertTag, kNetworkErrorTitle, kNetworkErrorMessage, networkAnswers());
        return;
    }
    const QXLocationPtr& latest = QXLocationManager::sharedLocationManager().latestLocation();
    if (context.deviceGpsType() == 0 && !(latest && latest->isAvailable())) {
        if (context.clientOS() == kOldSystemVersion)
            showAlert(
                kGpsUnavailableAlertTag, kGpsOffOldSystemMessage, { { kOk, [this] { quit(); } } });
        else
            showAlert(kLocationServicesAlertTag, kGpsOffMessage,
                { { kSettings, [this] { openSystemPage(false); } },
                    { kManualCity, [this] { showLocateView(kLocationServicesAlertTag); } } });
        return;
    }
    const AppAccount& account = AppAccount::account();
    m_state = State::SigningIn;
    m_loginManager->login(
        account.accessId(), account.accessToken(), account.accessTokenSecret(), account.type());
}

void QXRootViewController::loginDidFinish(AppContext& context)
{
    releaseFirstFrame();
    if (m_state == State::Done)
        return;
    m_guestFallbackUsed = false;
    rememberRemoteVersion(context);
    switch (context.remoteType()) {
    case 3:
        showLongAlert(kForcedUpdateAlertTag, kUpdateTitle, context.remoteDescription(),
            { { kUpdate, [this] { openSystemPage(true); } } });
        break;
    case 2:
        showUpdateAlert(context, kNotNow);
        break;
    case 1:
        if (ignoresUpdateNow())
            queue(&QXRootViewController::finish);
        else
            showUpdateAlert(context, kIgnore);
        break;
    default:
        queue(&QXRootViewController::finish);
        break;
    }
}

void QXRootViewController::rememberRemoteVersion(const AppContext& context)
{
    // Declining an update holds until the server reports another version.
    UserDefaults& defaults = UserDefaults::standard();
    const QString remote = context.remoteVersion();
    if (!defaults.contains(kVersionRemoteKey)) {
        defaults.setValue(kVersionRemoteKey, remote);
    } else if (defaults.stringValue(kVersionRemoteKey) != remote) {
        defaults.setValues({ { kVersionRemoteKey, remote }, { kVersionIgnoreKey, QVariant() } });
    }
}

bool QXRootViewController::ignoresUpdateNow() const
{
    const QDateTime declined = UserDefaults::standard().dateValue(kVersionIgnoreKey);
    if (!declined.isValid())
        return false;
    // Either way: a clock set back does not make the window last for ever.
    return qAbs(declined.secsTo(Clock::now())) < kIgnoreUpdateSeconds;
}

void QXRootViewController::showUpdateAlert(const AppContext& context, const QString& declineTitle)
{
    showLongAlert(kOptionalUpdateAlertTag, kUpdateTitle, context.remoteDescription(),
        { { declineTitle, [this] { declineUpdate(); } },
            { kUpdate, [this] { openSystemPage(true); } } });
}

void QXRootViewController::loginAwaitsReply()
{
    releaseFirstFrame();
    // A member's answer most likely opens the main screen. It is built now while the
    // server works, and the answer shows this one: on a quick answer nothing is built
    // twice, on a slow one the build is done when it comes.
    if (AppAccount::account().isAnonymous())
        return;
    // The chat's store library sets itself up meanwhile, not sooner: loading a library
    // holds the process's loader lock, which would hold up every thread started before
    // the sign-in is out (the settings' writer among them), and the sign-in with them.
    CoreHooks::chatManager().prepareStore();
    MainQueue::post(this, [this] {
        if (m_state == State::SigningIn && m_loginManager->isLoggingIn())
            AppMap::map()->navigator()->warmUp(kMainUrl);
    });
}

void QXRootViewController::loginDidFailWithError(const QXError& error)
{
    releaseFirstFrame();
    // Built for a sign-in that did not come through.
    AppMap::map()->navigator()->discardWarmedUp();
    if (m_state == State::Done)
        return;
    if (error.code() == kHttpBadRequest && error.subCode() == kSignInRefusedSubCode
        && !m_guestFallbackUsed) {
        // The saved sign-in is refused: forget it and try once more as a guest. A
        // guest refused as well gets the alert below, not another round.
        m_guestFallbackUsed = true;
        AppAccount::account().cleanAccount();
        after(kRetryDelayMs, &QXRootViewController::startup);
        return;
    }
    if (error.code() == kHttpBadRequest && error.subCode() == kAccountBannedSubCode) {
        showAlert(kBannedAlertTag, kBannedMessage, { { kClose, [this] {
                                                          AppAccount::account().cleanAccount();
                                                          after(kRetryDelayMs,
                                                              &QXRootViewController::startup);
                                                      } } });
        return;
    }
    // A device that went offline since the start's check gets the network alert.
    AppContext& context = AppContext::context();
    context.settleNetworkType();
    if (context.deviceNetworkType() == 0) {
        showLongAlert(kNetworkAlertTag, kNetworkErrorTitle, kNetworkErrorMessage, networkAnswers());
        return;
    }
    showAlert(kNetworkAlertTag, kSignInFailedMessage, networkAnswers());
}

void QXRootViewController::didFinishLoadData()
{
    queue(&QXRootViewController::finish);
}

void QXRootViewController::finish()
{
    if (m_state == State::Done)
        return;
    cancelPendingStep();
    if (showHelpPagesOnce())
        return;
    const QXLocationPtr& latest = QXLocationManager::sharedLocationManager().latestLocation();
    if (!(latest && latest->isAvailable())) {
        showAlert(kNoPositionAlertTag, kNoPositionMessage,
            { { kRetry, [this] { retryPosition(); } },
                { kManualCity, [this] { showLocateView(kNoPositionAlertTag); } } });
        return;
    }
    openFirstScreen();
}

bool QXRootViewController::showHelpPagesOnce()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString version = AppContext::context().clientVersion();
    if (defaults.contains(kFirstStartUpKey) && defaults.stringValue(kFirstStartUpKey) == version)
        return false;
    CoreHooks::analytics().event(QStringLiteral("activation"));
    defaults.setValue(kFirstStartUpKey, version);

    QPointer<QXRootViewController> self(this);
    std::unique_ptr<Screen> help = CoreHooks::helpPages().createHelpScreen([self] {
        if (!self)
            return;
        // The pages end by asking their presenter to take them down.
        if (self->m_helpScreen)
            ModalPresenter::dismissModal(self->m_helpScreen, true);
        self->m_helpScreen = nullptr;
        self->didFinishLoadData();
    });
    if (!help)
        return false; // no help pages in this build: go straight on
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    if (!presenter)
        return false;
    m_helpScreen = help.get();
    m_state = State::HelpPages;
    presenter->present(std::move(help), ModalOptions { .animated = true });
    return true;
}

void QXRootViewController::openFirstScreen()
{
    const AppAccount& account = AppAccount::account();
    const QString url = account.isAnonymous() ? QString(kWelcomeUrl) : QString(kMainUrl);
    Screen* first = AppMap::map()->openUrl(url, true);
    // A main screen warmed for the sign-in and not shown now will not be.
    AppMap::map()->navigator()->discardWarmedUp();
    if (!first) {
        // Flying away now would leave an empty window behind.
        qWarning("QXRootViewController: %s opened no screen; the cover stays", qPrintable(url));
        m_state = State::Asking;
        return;
    }
    if (!account.isAnonymous()) {
        if (const QString event = signinAnalyticsEvent(account.type()); !event.isEmpty())
            CoreHooks::analytics().event(event, QStringLiteral("automatic"));
        CoreHooks::chatManager().prepareToConnect();
    }
    m_state = State::Done;
    flyAway();
}

void QXRootViewController::flyAway()
{
    m_cover->activityIndicator()->stopAnimating();
    // In front of the first screen, which the navigator put beside this one; the
    // overlays above stay where they are.
    if (QWidget* host = parentWidget()) {
        for (QObject* child : host->children()) {
            if (auto* sibling = qobject_cast<Screen*>(child); sibling && sibling != this)
                sibling->stackUnder(this);
        }
    }
    QPointer<QXRootViewController> self(this);
    Animator::flyOut(this, AnimationOptions::lasting(Animator::kFlyOutMs, [self] {
        if (self)
            self->hide();
    }));
}

void QXRootViewController::releaseFirstFrame()
{
    if (Window* w = qobject_cast<Window*>(window()))
        w->releaseFirstFrame();
}

// ---- answers ----

QList<ChoiceOverlay::Action> QXRootViewController::networkAnswers()
{
    return {
        { kClose, [this] { quit(); } },
        { kRetry, [this] { after(kRetryDelayMs, &QXRootViewController::startup); } },
    };
}

void QXRootViewController::declineUpdate()
{
    UserDefaults::standard().setValue(kVersionIgnoreKey, Clock::now());
    after(kRetryDelayMs, &QXRootViewController::finish);
}

void QXRootViewController::retryPosition()
{
    QXLocationManager& manager = QXLocationManager::sharedLocationManager();
    if (!manager.isRunning())
        manager.startWithUpdateOnce();
    after(kPositionRetryDelayMs, &QXRootViewController::finish);
}

void QXRootViewController::openSystemPage(bool storePage)
{
    AppDelegate* delegate = AppDelegate::shared();
    if (delegate)
        delegate->setIsNeedRestartDidBecomeActive(true);
    SystemUrls& urls = SystemUrls::shared();
    bool opened = false;
    if (storePage) {
        urls.setStorePageAddress(storePageAddress());
        opened = urls.openStorePage();
    } else {
        opened = urls.openLocationSettings();
    }
    m_state = State::Waiting;
    if (!opened) {
        // Nothing took the page, so the app will not come back from it: ask again
        // instead of waiting for a return that never happens.
        if (delegate)
            delegate->setIsNeedRestartDidBecomeActive(false);
        after(kRetryDelayMs, &QXRootViewController::startup);
    }
}

void QXRootViewController::showLocateView(int tag)
{
    QPointer<QXLocateView> sheet = new QXLocateView(kLocateTitle, this, {});
    sheet->setTag(tag);
    sheet->setHandler(this, [this, sheet](int buttonIndex) {
        if (sheet)
            actionSheet(*sheet, buttonIndex);
    });
    m_state = State::Asking;
    sheet->showInView(this);
}

void QXRootViewController::actionSheet(const QXLocateView& sheet, int buttonIndex)
{
    if (buttonIndex != QXLocateView::kCancelButtonIndex) {
        QXLocationManager& manager = QXLocationManager::sharedLocationManager();
        manager.setLatestLocation(sheet.locate()->copy());
        manager.save();
    }
    if (sheet.tag() == kLocationServicesAlertTag)
        after(kRetryDelayMs, &QXRootViewController::startup);
    else if (sheet.tag() == kNoPositionAlertTag)
        after(kRetryDelayMs, &QXRootViewController::finish);
}

// ---- alerts ----

void QXRootViewController::showLongAlert(int tag, const QString& title, const QString& message,
    const QList<ChoiceOverlay::Action>& answers)
{
    presentAlert(new QXAlertView(title, message, QString(), {}), tag, answers);
}

void QXRootViewController::showAlert(
    int tag, const QString& message, const QList<ChoiceOverlay::Action>& answers)
{
    presentAlert(new AlertView(QString(), message), tag, answers);
}

void QXRootViewController::presentAlert(
    AlertView* alert, int tag, const QList<ChoiceOverlay::Action>& answers)
{
    alert->setTag(tag);
    alert->setOwner(this);
    for (const ChoiceOverlay::Action& answer : answers)
        alert->addAction(answer);
    m_state = State::Asking;
    alert->show(this);
}

// ---- scheduling ----

void QXRootViewController::after(int ms, void (QXRootViewController::*step)())
{
    cancelPendingStep();
    m_state = State::Waiting;
    m_pendingStep = Timer::singleShot(ms, this, [this, step] { (this->*step)(); });
}

void QXRootViewController::queue(void (QXRootViewController::*step)())
{
    m_state = State::Waiting;
    MainQueue::post(this, [this, step] { (this->*step)(); });
}

void QXRootViewController::cancelPendingStep()
{
    if (Timer* timer = m_pendingStep.data()) {
        timer->stop();
        timer->deleteLater();
    }
    m_pendingStep = nullptr;
}

void QXRootViewController::quit()
{
    AppLifecycle::shared().quit(0);
}

// ---- the cover ----

void QXRootViewController::viewDidLoad()
{
    // Reached through a stack (never at launch, where the window holds it): the
    // cover stands alone there, without bars.
    if (NavigationStack* stack = navigationStack()) {
        stack->setScreens({ this });
        stack->setNavigationBarHidden(true);
    }
}

void QXRootViewController::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    m_cover->setGeometry(rect());
}
