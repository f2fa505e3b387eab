/*
 * Sends the sign-up request and turns its outcome into either a new session or an alert. signup
 * stores the e-mail and password, builds the account object with the client info and posts it.
 * handleResponse wraps the reply as "session" for the account manager and, only if that update
 * succeeds, records the analytics event, marks a new user, shows the welcome and moves to the main
 * screen. Every failure goes through failureForError, which picks the message and the field to
 * focus.
 */
#include "account/signin/SignupDelegate.h"

#include "account/signin/FormFailureAlert.h"
#include "account/signin/SignupViewController.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/model/QXEncoding.h"
#include "core/navigation/AppMap.h"
#include "core/session/QXAccountManager.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/net/NetError.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLineEdit>

const QString SignupDelegate::kLoadingMessage = QStringLiteral("正在注册");
const QString SignupDelegate::kFailedTitle = QStringLiteral("注册失败");
const QString SignupDelegate::kWelcomeTitle = QStringLiteral("注册成功");
const QString SignupDelegate::kWelcomeMessage
    = QStringLiteral("欢迎加入duv大家庭,请尽快完善您的资料以方便您更容易交到朋友!");

namespace {
constexpr int kEmailTaken = 2003;
constexpr int kNicknameTaken = 2004;
} // namespace

SignupDelegate::Failure SignupDelegate::failureForError(const QXError& error)
{
    // Only a 400 carries a meaningful sub-code; e.g. 400 with 2004 gives "昵称已存在" and focuses the
    // nickname, 400 with any other sub-code gives "未知错误", and 500 gives the server or network
    // message.
    if (error.code() != 400)
        return { QStringLiteral("服务器或网络异常,请稍侯重试"), Field::None };
    switch (error.subCode()) {
    case kEmailTaken:
        return { QStringLiteral("邮箱地址已存在"), Field::Email };
    case kNicknameTaken:
        return { QStringLiteral("昵称已存在"), Field::Nickname };
    default:
        return { QStringLiteral("未知错误"), Field::None };
    }
}

SignupDelegate::SignupDelegate(SignupViewController* controller)
    : QXBaseRequestHandler(controller)
    , m_controller(controller)
{ }

SignupDelegate::~SignupDelegate() = default;

void SignupDelegate::signup(const QString& email, const QString& password, const QString& nickname)
{
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kLoadingMessage, this);
    // Dropping earlier requests first means a reply to an earlier tap cannot be handled against
    // the credentials stored below.
    cancelAllRequests();
    m_accessId = email;
    m_accessToken = password;
    m_type = QXAccountTypeOwn;

    QJsonObject account {
        { QStringLiteral("email"), email },
        { QStringLiteral("password"), QXEncoding::stringByBase64String(password) },
        { QStringLiteral("nickname"), nickname },
        { QStringLiteral("loginType"), int(m_type) - 1 },
    };
    AppContext::context().insertClientInfo(account);
    RequestSpec spec;
    spec.path = QStringLiteral("accounts.cn.json");
    spec.method = HttpMethod::Post;
    spec.body = QJsonObject { { QStringLiteral("account"), account } };
    spec.cachePolicy = CachePolicy::kNoCache;
    send(spec);
}

void SignupDelegate::handleResponse(const QJsonValue& response)
{
    // std::exchange takes the password and clears the member in one step, so it is gone after the
    // reply whether the update below succeeds or not.
    const QString password = std::exchange(m_accessToken, QString());
    const QJsonObject reply { { QStringLiteral("session"), response.toObject() } };
    // Only a reply that opens the new member's session counts as the account made.
    if (!response.isObject()
        || !QXAccountManager::sharedAccountManager().update(
            reply, m_accessId, password, QString(), m_type)) {
        // kBadServerResponse is not a 400, so this case shows the server or network message with
        // no field focused.
        handleError(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    CoreHooks::analytics().event(QStringLiteral("signup"), QStringLiteral("Website"));
    AppAccount::account().setNewUser(true);
    // The welcome stays up after this screen has closed below.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kWelcomeTitle, kWelcomeMessage, this);
    // The screen is held by a QPointer, so dismissal is skipped when it has already been
    // destroyed.
    if (m_controller)
        ModalPresenter::dismissModal(m_controller);
    AppMap* map = AppMap::map();
    // All screens close before main opens, so main does not land on top of the sign-up screens.
    map->navigator()->closeAllScreens();
    map->openUrl(QStringLiteral("qx://main"));
}

void SignupDelegate::handleError(const QXError& error)
{
    // The password is dropped on failure too, so it is held only while a request is in flight.
    m_accessToken.clear();
    const Failure failure = failureForError(error);
    QWidget* field = nullptr;
    // The field is only looked up while the screen exists; otherwise the alert shows with no field
    // to focus.
    if (m_controller && failure.focus == Field::Email)
        field = m_controller->emailField();
    else if (m_controller && failure.focus == Field::Nickname)
        field = m_controller->nicknameField();
    FormFailureAlert::show(this, kFailedTitle, failure.message, field);
}
