/*
 * Sends one PUT session report carrying the client type and the given running type, and hands the
 * answer back through the delegate. Each report is stamped with a rising id that is stored as the
 * request's context, and reportId() reads that context back. An object answer is merged into the
 * application context before the delegate hears of success. Errors skip the context and go
 * straight to the delegate.
 */
#include "core/session/QXSessionRequestHandler.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"

QXSessionRequestHandler::QXSessionRequestHandler(
    QXSessionRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

qint64 QXSessionRequestHandler::updateSession(int runningType)
{
    const AppAccount& account = AppAccount::account();
    // Returning before the id is bumped keeps 0 free to mean "nothing sent".
    if (account.backendToken().isEmpty())
        return 0;

    RequestSpec spec;
    spec.path = QStringLiteral("sessions.cn.json");
    spec.query.add(account.sessionKey(), account.backendToken());
    spec.method = HttpMethod::Put;
    spec.body = QJsonObject { { QStringLiteral("session"),
        QJsonObject {
            { QStringLiteral("clientType"), AppContext::context().clientType() },
            { QStringLiteral("clientRunningType"), runningType },
        } } };
    spec.requestType = runningType;
    // The first report gets 1, so every id handed out is above 0.
    spec.context = ++m_lastReportId;
    // The report matters, not its answer: an empty one is fine.
    spec.reply = ReplyUse::ReadIfAny;
    send(spec);
    return m_lastReportId;
}

qint64 QXSessionRequestHandler::reportId() const
{
    return currentContext().toLongLong();
}

void QXSessionRequestHandler::handleResponse(const QJsonValue& response)
{
    // ReadIfAny lets an empty or non-object answer through; it skips the merge but still reaches
    // the delegate.
    if (response.isObject())
        AppContext::context().updateWithDictionary(response.toObject());
    if (auto* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishSessionRequest(this, type());
}

void QXSessionRequestHandler::handleError(const QXError& error)
{
    if (auto* delegate = m_delegate.get())
        delegate->requestHandlerDidFailSessionRequest(this, error);
}
