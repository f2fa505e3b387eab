/*
 * find stores both callbacks and sends one uncached GET with the session token and the field list.
 * The base then calls handleResponse or handleError. Each clears both stored callbacks before
 * running its own, so one request runs at most one callback.
 */
#include "people/shake/QXEncounterRequestHandler.h"

#include "core/app/AppAccount.h"
#include "platform/net/NetError.h"

QXEncounterRequestHandler::QXEncounterRequestHandler(QObject* parent)
    : QXBaseRequestHandler(parent)
{ }

bool QXEncounterRequestHandler::find(Found found, Failed failed)
{
    // Refused while a request is out, so the stored callbacks are never replaced mid-request.
    if (hasRequestsInFlight())
        return false;
    m_found = std::move(found);
    m_failed = std::move(failed);
    RequestSpec spec;
    spec.path = kPath;
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.query.add(QStringLiteral("fields"), kFields);
    spec.cachePolicy = CachePolicy::kNoCache;
    send(spec);
    return true;
}

void QXEncounterRequestHandler::handleResponse(const QJsonValue& response)
{
    const QJsonObject user = response.toObject().value(QStringLiteral("user")).toObject();
    // A missing user object reads as id 0; any id below 1 is turned into a bad-response error.
    if (user.value(QStringLiteral("id")).toInteger() < 1) {
        handleError(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_failed = {};
    if (Found found = std::exchange(m_found, {}))
        found(user);
}

void QXEncounterRequestHandler::handleError(const QXError& error)
{
    m_found = {};
    if (Failed failed = std::exchange(m_failed, {}))
        failed(error);
}
