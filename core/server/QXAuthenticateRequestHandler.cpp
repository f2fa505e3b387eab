/*
 * Sends an e-mail or phone credential to start an authentication, and the phone code to verify
 * one, all to the same endpoint. Each request carries a context map holding whether it is a
 * verification and the address or number, plus a booking that updates the account on success.
 * handleResponse and handleError read that context back through currentContext() to pick the
 * delegate callback. requestData changes only when a non-verification answer succeeds.
 */
#include "core/server/QXAuthenticateRequestHandler.h"

#include "core/app/AppAccount.h"

#include <QVariantMap>

namespace {
const QString kVerifyKey = QStringLiteral("verify");
const QString kDataKey = QStringLiteral("data");
} // namespace

QXAuthenticateRequestHandler::QXAuthenticateRequestHandler(
    QXAuthenticateRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

void QXAuthenticateRequestHandler::authenticate(const QString& text, int type)
{
    if (type == Phone)
        sendCredential(HttpMethod::Post, QStringLiteral("phone"), text, type, false, text);
    else if (type == Email)
        sendCredential(HttpMethod::Post, QStringLiteral("email"), text, type, false, text);
}

void QXAuthenticateRequestHandler::verify(const QString& code, int type)
{
    if (type != Phone)
        return;
    // The number travels with the request: a later start cannot change what
    // this verification reports.
    sendCredential(
        HttpMethod::Put, QStringLiteral("phoneAuthCode"), code, type, true, m_requestData);
}

// isVerify and data go both into the request's context, which the answer reads back, and into its
// booking; m_lastIsVerify is what isVerify() falls back on when no request is being answered.
void QXAuthenticateRequestHandler::sendCredential(HttpMethod method, const QString& key,
    const QString& value, int type, bool isVerify, const QString& data)
{
    RequestSpec spec;
    spec.path = QStringLiteral("accounts/authentication.cn.json");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = method;
    spec.body = QJsonObject { { QStringLiteral("credential"), QJsonObject { { key, value } } } };
    spec.requestType = type;
    spec.context = QVariantMap { { kVerifyKey, isVerify }, { kDataKey, data } };
    spec.reply = ReplyUse::Unread;
    spec.booking = booking(type, isVerify, data);
    m_lastIsVerify = isVerify;
    send(spec);
}

// A phone start gets an empty booking, so createRequest attaches none and the account is
// untouched; a verification with empty data sets the authenticated flag but leaves the phone as it
// was.
QXAccountBooking QXAuthenticateRequestHandler::booking(int type, bool isVerify, const QString& data)
{
    if (isVerify) {
        // A right code proves the number it was sent to.
        return QXAccountBooking([data](const QJsonValue&) {
            AppAccount& account = AppAccount::account();
            account.setIsAdvanceAuthenticate(true);
            if (!data.isEmpty())
                account.setPhone(data);
        });
    }
    if (type == Email)
        return QXAccountBooking(
            [data](const QJsonValue&) { AppAccount::account().setEmail(data); });
    // A code sent changes nothing yet.
    return {};
}

bool QXAuthenticateRequestHandler::isVerify() const
{
    const QVariant context = currentContext();
    // Inside a callback the answered request's own flag wins, so a verify sent after an
    // authenticate cannot relabel the earlier request's error.
    return context.isValid() ? context.toMap().value(kVerifyKey).toBool() : m_lastIsVerify;
}

void QXAuthenticateRequestHandler::handleResponse(const QJsonValue&)
{
    const QVariantMap context = currentContext().toMap();
    const QString data = context.value(kDataKey).toString();
    if (context.value(kVerifyKey).toBool()) {
        if (auto* delegate = m_delegate.get())
            delegate->requestHandlerDidFinishVerificationRequest(this, data);
        return;
    }
    // Only an accepted start replaces the number, so a refused one leaves the next verification
    // reporting the earlier accepted number.
    m_requestData = data;
    if (auto* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishAuthenticateRequest(this, data);
}

void QXAuthenticateRequestHandler::handleError(const QXError& error)
{
    auto* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (isVerify())
        delegate->requestHandlerDidFailVerificationRequest(this, error);
    else
        delegate->requestHandlerDidFailAuthenticateRequest(this, error);
}
