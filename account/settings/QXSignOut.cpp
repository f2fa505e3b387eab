#include "account/settings/QXSignOut.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/image/UrlImageLoader.h"
#include "platform/net/RequestQueue.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QCoreApplication>

namespace {

constexpr int kSignOutMaintenance = 304;

} // namespace

QPointer<QXSignOut> QXSignOut::s_running;

QXSignOut::QXSignOut()
    // The application object outlives every screen the clean-up closes.
    : QXBaseRequestHandler(QCoreApplication::instance())
{
    // The app ending before the server answers must not leave the member signed in at
    // the next start: the account goes here, the rest of the clean-up with the process.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (s_running == this)
            AppAccount::account().cleanAccount();
    });
}

QXSignOut::~QXSignOut()
{
    if (m_guestLogin)
        m_guestLogin->setDelegate(nullptr);
}

bool QXSignOut::start()
{
    if (isRunning())
        return false;
    s_running = new QXSignOut;
    s_running->send();
    return true;
}

bool QXSignOut::isRunning()
{
    return !s_running.isNull();
}

void QXSignOut::send()
{
    RequestSpec spec;
    spec.path = QStringLiteral("sessions.cn.json");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = HttpMethod::Delete;
    spec.contentType = QByteArrayLiteral("application/json");
    // The anonymous token is welcome, not required.
    spec.reply = ReplyUse::ReadIfAny;
    QXBaseRequestHandler::send(spec);
}

void QXSignOut::cleanUpMember()
{
    AppAccount::account().cleanAccount();
    AppContext::context().cleanContext();

    CoreHooks::ChatManager& chat = CoreHooks::chatManager();
    chat.removeAllDelegates();
    chat.disconnect();
    // The member's stream and message store go with the manager; the next member
    // signing in gets a manager of their own.
    chat.cleanup();

    CoreHooks::userCache().cleanupCache();
    QXLocationManager& location = QXLocationManager::sharedLocationManager();
    location.removeAllAddressUpdateListener();
    location.removeAllLocationUpdateListener();
    CoreHooks::notificationCenter().cleanup();

    // Replies and pictures fetched with the member's session.
    RequestQueue::shared().replyCache().clear();
    UrlImageLoader::shared().clearCache();

    AppMap::map()->navigator()->closeAllScreens();
}

void QXSignOut::handleResponse(const QJsonValue& response)
{
    cleanUpMember();
    AppAccount::account().setBackendToken(
        QXJson::string(response.toObject(), u"anonymitySessionToken"));
    if (AppAccount::account().isAnonymous())
        AppMap::map()->openUrl(QXRoutes::kWelcome);
    done();
}

void QXSignOut::handleError(const QXError& error)
{
    m_failureMessage = error.code() == kSignOutMaintenance ? kMaintenanceMessage : kLocalMessage;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kLoadingMessage, this);
    cleanUpMember();
    // The welcome shows its photos to a guest session; ask for one first.
    m_guestLogin = new QXLoginManager(this);
    m_guestLogin->setDelegate(this);
    m_guestLogin->login({}, {}, {}, QXAccountTypeAnonymous);
}

void QXSignOut::loginDidFinish(AppContext& context)
{
    Q_UNUSED(context);
    finishLocally();
}

void QXSignOut::loginDidFailWithError(const QXError& error)
{
    Q_UNUSED(error);
    // The welcome still opens: signing in again needs no guest session.
    finishLocally();
}

void QXSignOut::finishLocally()
{
    AppMap::map()->openUrl(QXRoutes::kWelcome);
    // The alert takes the loading indicator's place and outlives this object.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kAlertTitle, m_failureMessage, this);
    done();
}

void QXSignOut::done()
{
    if (s_running == this)
        s_running = nullptr;
    deleteLater();
}
