/*
 * Runs the sign-in attempts of the sign-in screen. Own-account sign-in goes straight to login(); a
 * micro-blog sign-in first goes through MicroBlogAuth, whose credential then feeds login(). Each
 * attempt builds a new QXLoginManager with this object as its delegate, and the outcome comes back
 * through loginDidFinish() or loginDidFailWithError().
 */
#include "account/signin/SigninDelegate.h"

#include "account/signin/FormFailureAlert.h"
#include "account/signin/SigninViewController.h"
#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/binding/QXThirdpartManager.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/net/NetError.h"
#include "platform/services/MicroBlogAuth.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLineEdit>

const QString SigninDelegate::kLoadingMessage = QStringLiteral("正在登录...");
const QString SigninDelegate::kFailedTitle = QStringLiteral("登录失败");
const QString SigninDelegate::kAuthorizationFailedTitle = QStringLiteral("绑定失败");
const QString SigninDelegate::kAuthorizationFailedMessage = QStringLiteral("第三方帐号状态异常");

namespace {

// Server sub-codes, read only when the main code is 400.
constexpr int kBadCredentials = 2009;
constexpr int kBanned = 2024;
constexpr int kSinaInvalid = 2008;
constexpr int kTencentInvalid = 2032;

} // namespace

// Any code other than 400 is called a server or network failure. With 400 the sub-code chooses:
// 400/2009 gives "帐号或密码错误" and refocuses the username, while an unlisted sub-code gives "未知错误".
SigninDelegate::Failure SigninDelegate::failureForError(const QXError& error)
{
    if (error.code() != 400)
        return { QStringLiteral("服务器或网络异常,请稍侯重试"), false };
    switch (error.subCode()) {
    case kBadCredentials:
        return { QStringLiteral("帐号或密码错误"), true };
    case kBanned:
        return { QStringLiteral("该账户已被禁止使用"), true };
    case kSinaInvalid:
        return { QStringLiteral("新浪微博帐户无效"), false };
    case kTencentInvalid:
        return { QStringLiteral("腾讯微博帐户无效"), false };
    default:
        return { QStringLiteral("未知错误"), false };
    }
}

// Parented to the screen, so the screen deletes it.
SigninDelegate::SigninDelegate(SigninViewController* controller)
    : QObject(controller)
    , m_controller(controller)
{ }

SigninDelegate::~SigninDelegate()
{
    // An authorization started here must not answer into a gone screen.
    MicroBlogAuth* auth = MicroBlogAuth::sharedIfCreated();
    // sharedIfCreated() avoids creating the service just to check it, and only an authorization
    // run for this object is cancelled.
    if (auth && auth->isAuthorizingFor(this))
        auth->cancel();
}

void SigninDelegate::signinWithOwner(const QString& username, const QString& password)
{
    login(username, password, QString(), QXAccountTypeOwn);
}

void SigninDelegate::signinWithSina()
{
    authorize(MicroBlogAuth::Sina);
}

void SigninDelegate::signinWithTenr()
{
    authorize(MicroBlogAuth::Tencent);
}

void SigninDelegate::authorize(int platform)
{
    MicroBlogAuth& auth = MicroBlogAuth::shared();
    // The platforms' pages live beside the API server unless set otherwise.
    const QUrl api(QXBaseRequestHandler::baseUrl());
    // Only a valid URL with a host becomes the default origin; otherwise the service keeps its
    // own.
    if (api.isValid() && !api.host().isEmpty())
        auth.setDefaultOrigin(api);
    auth.authorize(
        platform, QXThirdpartManager::appKey(), this,
        [this](const MicroBlogAuth::Credential& credential) {
            // Any platform other than Tencent is signed in as a Sina account.
            const QXAccountType type = credential.platform == MicroBlogAuth::Tencent
                ? QXAccountTypeTencent
                : QXAccountTypeSina;
            // The account id, token and secret take the places of username, password and secret in
            // login().
            login(credential.accountId, credential.accessToken, credential.accessSecret, type);
        },
        [this](int, const NetError& error) { authorizationDidFail(error); });
}

void SigninDelegate::authorizationDidFail(const NetError& error)
{
    // Leaving the authorization is the guest's own choice: nothing to tell.
    if (error.code == NetErrorCode::kCancelled)
        return;
    // No loading indicator runs during an authorization, so the failure is an alert of
    // its own rather than the replacement of one.
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        kAuthorizationFailedTitle, kAuthorizationFailedMessage, QStringLiteral("确定"), {}, this);
    alerts->show();
}

void SigninDelegate::login(
    const QString& accessId, const QString& accessToken, const QString& secret, QXAccountType type)
{
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kLoadingMessage, this);
    // Deleting the previous manager first stops an earlier attempt from answering into this one;
    // before the first attempt the pointer is null and the delete does nothing.
    delete m_loginManager.data();
    m_loginManager = new QXLoginManager(this);
    // The delegate is set before login() so no answer can come before it is wired.
    m_loginManager->setDelegate(this);
    m_loginManager->login(accessId, accessToken, secret, type);
}

void SigninDelegate::loginDidFinish(AppContext&)
{
    const QString event = signinAnalyticsEvent(AppAccount::account().type());
    // Account types with no analytics event name record nothing.
    if (!event.isEmpty())
        CoreHooks::analytics().event(event, QStringLiteral("manual"));
    // The loading indicator goes first, then the modal sign-in screen, and only then are all
    // screens closed and the main screen opened, so the member lands on a clean stack.
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
    if (m_controller)
        ModalPresenter::dismissModal(m_controller);
    AppMap* map = AppMap::map();
    map->navigator()->closeAllScreens();
    map->openUrl(QStringLiteral("qx://main"));
}

void SigninDelegate::loginDidFailWithError(const QXError& error)
{
    const Failure failure = failureForError(error);
    // The username field is focused only when the failure asks for it and the screen still exists.
    QWidget* field
        = failure.focusesUsername && m_controller ? m_controller->usernameField() : nullptr;
    FormFailureAlert::show(this, kFailedTitle, failure.message, field);
}
