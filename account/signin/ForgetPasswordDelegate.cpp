/*
 * Asks the server to reset a forgotten password by email or mobile number and reports the outcome.
 * forgetPassword shows the loading view, cancels any earlier request and posts the address.
 * handleResponse replaces the loading view with a success alert and takes the screen off its
 * navigation stack. handleError maps the status through failureForError and shows the message with
 * FormFailureAlert. m_type, set on each call, picks the wording on both paths.
 */
#include "account/signin/ForgetPasswordDelegate.h"

#include "account/signin/ForgetPasswordViewController.h"
#include "account/signin/FormFailureAlert.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLineEdit>

const QString ForgetPasswordDelegate::kLoadingMessage = QStringLiteral("正在请求重置");
const QString ForgetPasswordDelegate::kFailedTitle = QStringLiteral("重置错误");
const QString ForgetPasswordDelegate::kDoneTitle = QStringLiteral("重置成功");

ForgetPasswordDelegate::Failure ForgetPasswordDelegate::failureForError(
    const QXError& error, int type)
{
    switch (error.code()) {
    case 404:
        // For 404 the address is unknown, so the failure asks for the field to take focus for
        // correction; 412 and every other status leave the focus alone.
        return { type == ByEmail ? QStringLiteral("系统不存在该邮箱地址")
                                 : QStringLiteral("系统不存在该手机号码"),
            true };
    case 412:
        return { QStringLiteral("邮箱格式不对"), false };
    default:
        return { QStringLiteral("服务器或网络异常,请稍侯重试"), false };
    }
}

QString ForgetPasswordDelegate::doneMessage(int type)
{
    return type == ByEmail ? QStringLiteral("请稍候登录您的邮箱修改密码")
                           : QStringLiteral("新密码短信稍侯会收到");
}

ForgetPasswordDelegate::ForgetPasswordDelegate(ForgetPasswordViewController* controller)
    : QXBaseRequestHandler(controller)
    , m_controller(controller)
{ }

ForgetPasswordDelegate::~ForgetPasswordDelegate() = default;

void ForgetPasswordDelegate::forgetPassword(const QString& text, int type)
{
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kLoadingMessage, this);
    cancelAllRequests();
    // Any type other than ByEmail counts as mobile, so m_type holds only one of the two values.
    m_type = type == ByEmail ? ByEmail : ByMobile;
    // The server names the mobile number "photo".
    const QString key = m_type == ByEmail ? QStringLiteral("email") : QStringLiteral("photo");
    RequestSpec spec;
    spec.path = QStringLiteral("accounts/password.cn.json");
    spec.method = HttpMethod::Post;
    spec.body = QJsonObject { { QStringLiteral("account"), QJsonObject { { key, text } } } };
    spec.cachePolicy = CachePolicy::kNoCache;
    // The reply carries nothing the app reads.
    spec.reply = ReplyUse::Unread;
    send(spec);
}

void ForgetPasswordDelegate::handleResponse(const QJsonValue&)
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kDoneTitle, doneMessage(m_type), this);
    ForgetPasswordViewController* screen = m_controller;
    NavigationStack* stack = screen ? screen->navigationStack() : nullptr;
    if (!stack)
        return;
    // On top, the screen is popped; if other screens lie above it, it is removed from beneath
    // them.
    if (stack->topScreen() == screen)
        stack->pop(true);
    else
        stack->remove(screen);
}

void ForgetPasswordDelegate::handleError(const QXError& error)
{
    const Failure failure = failureForError(error, m_type);
    // A failure that does not focus the field, or a controller that is gone, passes no field.
    QWidget* field = failure.focusesField && m_controller ? m_controller->resetField() : nullptr;
    FormFailureAlert::show(this, kFailedTitle, failure.message, field);
}
