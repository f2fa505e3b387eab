/*
 * Turns the error code of each authentication request into the message shown to the user. Each
 * function covers the codes its request can meet, and any other code falls back to a general
 * server or network message.
 */
#include "account/authent/QXAuthentMessages.h"

#include "core/server/QXError.h"

namespace QXAuthentMessages {

QString mailFailure(const QXError& error)
{
    // A 401 is not listed here, so for e-mail it gets the general message.
    switch (error.code()) {
    case 400:
        return QStringLiteral("该邮箱已经认证过,换一个试试");
    case 412:
        return QStringLiteral("邮箱认证失败");
    default:
        return QStringLiteral("服务器或网络错误");
    }
}

QString codeRequestFailure(const QXError& error)
{
    switch (error.code()) {
    case 400:
        return QStringLiteral("认证失败,该手机号码已经认证过，换一个试试");
    case 401:
    case 412:
        return QStringLiteral("认证失败,发送验证号码失败,请稍后重试");
    default:
        return QStringLiteral("认证失败,服务器或网络错误");
    }
}

QString verificationFailure(const QXError& error)
{
    switch (error.code()) {
    case 401:
    case 412:
        return QStringLiteral("认证失败,验证码有误,请重新输入");
    default:
        return QStringLiteral("认证失败,服务器或网络错误");
    }
}

QString saveFailure(const QXError& error)
{
    // 304 and 400 get messages of their own. Every other code, success codes included, gets the
    // general one.
    if (error.code() == 304)
        return QStringLiteral("服务器正在维护，请稍后重试!");
    if (error.code() == 400)
        return QStringLiteral("资料有误，请修改后重试");
    return QStringLiteral("服务器或网络异常,请稍后重试");
}

} // namespace QXAuthentMessages
