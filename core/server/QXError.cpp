/*
 * Turns a transport failure, or a code found on the client side, into the code/subCode pair that
 * callers branch on.
 */
#include "core/server/QXError.h"

#include "core/model/QXJson.h"
#include "platform/net/NetError.h"

QXError::QXError(const NetError& error)
    : m_code(error.code)
    , m_subCode(error.code)
    , m_text(error.text)
{
    // code and subCode start equal; only a JSON object body with an "error" key replaces subCode,
    // e.g. 422 with {"error":{"@code":"1003"}} gives subCode 1003.
    if (error.responseData.isEmpty())
        return;
    const QJsonValue body = QXJson::parse(error.responseData);
    if (!body.isObject())
        return;
    const QJsonObject object = body.toObject();
    if (!object.contains(QStringLiteral("error")))
        return;
    // "error" present: its "@code" (a number or numeric text), else 0.
    m_subCode = QXJson::int32(QXJson::object(object, u"error"), u"@code", 0);
}

QXError QXError::withCode(int code)
{
    QXError error;
    error.m_code = code;
    error.m_subCode = code;
    error.m_text = NetError::textForCode(code);
    return error;
}
