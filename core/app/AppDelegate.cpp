/*
 * Sets the process up at launch and answers the life-cycle events it is attached to. The
 * constructor records the single live delegate in g_delegate. applicationDidFinishLaunching
 * prepares things in a fixed order: request queue, context and server, account, navigator map,
 * window and root screen, then analytics, location and push. It ends with queueStartup, which
 * posts the splash start-up flow once, either straight away or after push registration answers.
 * Going to the background opens a background task and sends a session report; the report's result,
 * or the lack of a report, ends that task. qx URLs that arrive before the navigator has opened a
 * screen wait in m_pendingUrls until openPendingUrls runs.
 */
#include "core/app/AppDelegate.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/app/LaunchCoverScreen.h"
#include "core/app/LaunchOptions.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/kit/IdleMemoryTrim.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/net/ReplyCache.h"
#include "platform/net/RequestQueue.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

namespace {
// The one live delegate, returned by shared(). The constructor sets it, and the destructor clears
// it only while it still points at the object being destroyed.
AppDelegate* g_delegate = nullptr;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
    // A second delegate while one is alive trips this in debug builds; otherwise the newer one
    // takes the pointer.
    Q_ASSERT(!g_delegate);
    g_delegate = this;
    UserDefaults::standard().setValue(kAppleLanguagesKey, QStringList { QStringLiteral("zh_CN") });
}

AppDelegate::~AppDelegate()
{
    // A background task still held at destruction is handed back so the life cycle is not left
    // waiting for it.
    if (m_backgroundTask != AppLifecycle::kInvalidTask)
        AppLifecycle::shared().endBackgroundTask(m_backgroundTask);
    if (g_delegate == this)
        g_delegate = nullptr;
}

AppDelegate* AppDelegate::shared()
{
    return g_delegate;
}

Screen* AppDelegate::rootViewController() const
{
    return m_rootViewController;
}

void AppDelegate::attach(AppLifecycle& lifecycle)
{
    connect(
        &lifecycle, &AppLifecycle::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
    connect(&lifecycle, &AppLifecycle::willResignActive, this,
        &AppDelegate::applicationWillResignActive);
    connect(&lifecycle, &AppLifecycle::willTerminate, this, &AppDelegate::applicationWillTerminate);
    connect(&lifecycle, &AppLifecycle::didReceiveMemoryWarning, this,
        &AppDelegate::applicationDidReceiveMemoryWarning);
    connect(&lifecycle, &AppLifecycle::openUrlRequested, this,
        [this](const QUrl& url) { applicationHandleOpenURL(url); });
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // Each launch starts with the restart-on-activation flag off; only
    // setIsNeedRestartDidBecomeActive turns it on.
    m_isNeedRestartDidBecomeActive = false;
    AppLifecycle::shared().setApplicationIconBadgeNumber(0);
    AppLifecycle::shared().setStatusBarStyle(kStatusBarStyleBlackOpaque);
    RequestQueue::shared().setMaxContentLength(kMaxReplyBytes);

    AppContext& context = AppContext::context();
    // The saved context is loaded before the --api override is applied, and before preconnect and
    // the base URL provider read sdkServer().
    context.loadContext();
    if (const QString api = LaunchOptions::current().apiBaseUrl; !api.isEmpty())
        (void)context.setSdkServerOverride(api); // checked when the options were parsed
    AppContext::installModelHooks();
    // The provider asks the context on every request, so a later server switch or override reaches
    // requests without installing it again.
    QXBaseRequestHandler::setBaseUrlProvider([] { return AppContext::context().sdkServer(); });
    // The start's sign-in goes there first: connected while the first frame is drawn.
    RequestQueue::shared().preconnect(QUrl(context.sdkServer()));
    RequestQueue::shared().replyCache().setDirectory(
        AppPaths::cachesPath() + QStringLiteral("/replies"));
    // On an idle trim only the reply cache's memory tier is dropped; its directory under the
    // caches path stays.
    IdleMemoryTrim::addRelease(this, [] { RequestQueue::shared().replyCache().dropMemoryTier(); });

    // Migration runs before the account is loaded, and the route map and style sheet are set up
    // before the first screen is created.
    CoreHooks::migration().migrate();
    AppAccount::account().loadAccount();
    AppAccount::installModelHooks();
    CoreHooks::navigator().loadMap();
    CoreHooks::styleSheet().install();

    std::unique_ptr<Screen> root = CoreHooks::splash().createRootScreen();
    // A registered splash may return no screen; the launch cover is then used, so the window
    // always gets a root.
    if (!root)
        root = std::make_unique<LaunchCoverScreen>();
    // A QPointer, so it turns null if the window later deletes the root screen.
    m_rootViewController = root.get();
    m_window = std::make_unique<Window>();
    m_window->setRootScreen(root.release()); // the window's root slot owns it
    // A member's sign-in has the server check the password, which takes it a while:
    // the first frame is drawn during that wait, once the sign-in is out (the start-up
    // flow says when; two frames at most). A guest's answer comes at once.
    if (!AppAccount::account().isAnonymous())
        m_window->holdFirstFrame(kFirstFrameHoldMs);
    m_window->makeKeyAndVisible();

    CoreHooks::analytics().start(analyticsAppKey(), kAnalyticsReportPolicy, kChannel);
    CoreHooks::analytics().updateOnlineConfig();
    CoreHooks::location().startWithUpdateOnce();

    // The start-up flow waits for push registration to answer with a token or an error; when no
    // type is enabled it is queued at once.
    if (CoreHooks::push().anyTypeEnabled()) {
        // The callbacks come later and may outlive the delegate, so each one checks it is still
        // alive first.
        QPointer<AppDelegate> self(this);
        CoreHooks::push().registerForRemoteNotifications(
            kRemoteNotificationTypes,
            [self](const QByteArray& token) {
                if (self)
                    self->applicationDidRegisterForRemoteNotifications(token);
            },
            [self](const QString& error) {
                if (self)
                    self->applicationDidFailToRegisterForRemoteNotifications(error);
            });
    } else {
        queueStartup();
    }
    return true;
}

bool AppDelegate::applicationHandleOpenURL(const QUrl& url)
{
    // Only the app's own routes; a web address from another program does not get
    // a page inside the app.
    if (!url.isValid() || url.scheme() != QLatin1String("qx"))
        return false;
    if (!CoreHooks::navigator().hasCurrentUrl()) {
        // The start-up flow is still in front; opening now would cut it short.
        m_pendingUrls.append(url);
        return true;
    }
    CoreHooks::navigator().openUrl(url.toString(QUrl::FullyEncoded));
    return true;
}

void AppDelegate::applicationWillResignActive()
{
    // One task covers the background report; a second resign reuses it.
    if (m_backgroundTask == AppLifecycle::kInvalidTask) {
        QPointer<AppDelegate> self(this);
        // The expiry handler ends the task through endBackgroundTask, which does nothing if the
        // report's result has already ended it.
        m_backgroundTask = AppLifecycle::shared().beginBackgroundTask([self] {
            if (self)
                self->endBackgroundTask();
        });
    }
    if (!sendForRunningType(QXRunningTypeResignActive))
        endBackgroundTask(); // nothing to wait for
    CoreHooks::location().pause();
}

void AppDelegate::applicationDidBecomeActive()
{
    CoreHooks::location().resume();
    CoreHooks::location().startWithUpdateOnce();
    // The start-up flow runs again only when the flag is set and no screen has been opened yet;
    // clearing the flag first makes each setting cause one restart.
    if (!CoreHooks::navigator().hasCurrentUrl() && m_isNeedRestartDidBecomeActive) {
        m_isNeedRestartDidBecomeActive = false;
        CoreHooks::splash().startup(m_window ? m_window->rootScreen() : nullptr);
    }
    // The foreground report holds no background task, so its result is only passed on.
    sendForRunningType(QXRunningTypeActive);
    openPendingUrls();
}

void AppDelegate::applicationWillTerminate()
{
    CoreHooks::location().stop();
}

void AppDelegate::applicationDidReceiveMemoryWarning()
{
    CoreHooks::userCache().cleanupCache();
}

void AppDelegate::applicationDidRegisterForRemoteNotifications(const QByteArray& token)
{
    AppContext::context().updateDeviceToken(token);
    queueStartup();
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotifications(const QString&)
{
    AppContext::context().updateDeviceToken(std::nullopt);
    queueStartup();
}

bool AppDelegate::sendForRunningType(int runningType)
{
    // An empty backend token means there is no session to report on; false tells the resign path
    // to end its task at once.
    if (AppAccount::account().backendToken().isEmpty())
        return false;
    QPointer<AppDelegate> self(this);
    // The empty KeepAlive hook sends nothing and returns false, so the callback never runs and the
    // caller sees false.
    return CoreHooks::keepAlive().updateSession(runningType, [self](int type, bool succeeded) {
        if (!self)
            return;
        if (succeeded)
            self->requestHandlerDidFinishSessionRequest(type);
        else
            self->requestHandlerDidFailSessionRequest(type);
    });
}

void AppDelegate::requestHandlerDidFinishSessionRequest(int runningType)
{
    if (runningType == QXRunningTypeResignActive)
        endBackgroundTask();
}

void AppDelegate::requestHandlerDidFailSessionRequest(int runningType)
{
    // A failed background report has nothing left to finish either.
    if (runningType == QXRunningTypeResignActive)
        endBackgroundTask();
}

void AppDelegate::openPendingUrls()
{
    if (m_pendingUrls.isEmpty() || !CoreHooks::navigator().hasCurrentUrl())
        return;
    // The list is emptied before anything is opened, so a call that comes back here during the
    // loop finds nothing and does not open the same URLs twice.
    const QList<QUrl> urls = std::exchange(m_pendingUrls, {});
    for (const QUrl& url : urls)
        CoreHooks::navigator().openUrl(url.toString(QUrl::FullyEncoded));
}

void AppDelegate::queueStartup()
{
    // Push registration may answer more than once (a refreshed token); the start-up
    // flow runs once per launch from here.
    if (m_startupQueued)
        return;
    m_startupQueued = true;
    // The root may be gone by the time the posted call runs, so the lambda checks it again and
    // skips the start-up flow when it is null.
    QPointer<Screen> root = m_rootViewController;
    MainQueue::post(root ? static_cast<QObject*>(root.data()) : this, [root] {
        if (root)
            CoreHooks::splash().startup(root);
    });
}

void AppDelegate::endBackgroundTask()
{
    // More than one path can end the task: the expiry handler, either report result and the
    // no-report branch. Only the first call ends it.
    if (m_backgroundTask == AppLifecycle::kInvalidTask)
        return;
    AppLifecycle::shared().endBackgroundTask(m_backgroundTask);
    m_backgroundTask = AppLifecycle::kInvalidTask;
}

QString AppDelegate::analyticsAppKey() const
{
    const QString key = UserDefaults::standard().stringValue(kAnalyticsAppKeyKey);
    // An empty or missing setting falls back to the built-in analytics key.
    return key.isEmpty() ? QString(kDefaultAnalyticsAppKey) : key;
}
