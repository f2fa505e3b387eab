/*
 * Builds and sends the PUT that saves the member's real information, then routes the outcome to
 * one of two stored callbacks. save refuses while a request is in flight, stores both callbacks
 * and sends. handleResponse or handleError, called by the base handler, takes out its own callback
 * and clears the other, so a later reply finds nothing left to run.
 */
#include "account/authent/QXRealInformationRequestHandler.h"

#include "core/app/AppAccount.h"

QXRealInformationRequestHandler::QXRealInformationRequestHandler(QObject* parent)
    : QXBaseRequestHandler(parent)
{ }

QJsonObject QXRealInformationRequestHandler::bodyFor(const Values& values)
{
    QJsonObject credential;
    // Each value is added only when given. Example: homeAddress "", work 3 and realName "" give
    // {"credential":{"realWork":3}}; three empty values give {"credential":{}}.
    if (!values.homeAddress.isEmpty())
        credential.insert(QStringLiteral("realHomeAddress"), values.homeAddress);
    if (values.work)
        credential.insert(QStringLiteral("realWork"), *values.work);
    if (!values.realName.isEmpty())
        credential.insert(QStringLiteral("realName"), values.realName);
    return QJsonObject { { QStringLiteral("credential"), credential } };
}

bool QXRealInformationRequestHandler::save(const Values& values, Finished finished, Failed failed)
{
    // Returning before the moves keeps the callbacks of the save already on its way.
    if (hasRequestsInFlight())
        return false;
    m_finished = std::move(finished);
    m_failed = std::move(failed);
    RequestSpec spec;
    // This path alone has no ".cn.json".
    spec.path = QStringLiteral("accounts/realInformation");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = HttpMethod::Put;
    spec.body = bodyFor(values);
    spec.reply = ReplyUse::Unread;
    send(spec);
    return true;
}

void QXRealInformationRequestHandler::handleResponse(const QJsonValue&)
{
    if (Finished finished = std::exchange(m_finished, {}))
        finished();
    m_failed = {};
}

void QXRealInformationRequestHandler::handleError(const QXError& error)
{
    m_finished = {};
    if (Failed failed = std::exchange(m_failed, {}))
        failed(error);
}
