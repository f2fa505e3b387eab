/*
 * Posts a report of a medium or an event to that object's review endpoint and tells the delegate
 * how it ended. The reply body is never read, so any successful answer counts as done.
 */
#include "publishing/publish/QXReportRequestHandler.h"

#include "core/app/AppAccount.h"

QXReportRequestHandler::QXReportRequestHandler(QXReportRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

void QXReportRequestHandler::report(Target target, qint64 id, const QString& text)
{
    // Any target other than Event, including Medium, goes to the media path.
    const QString path = target == Event ? QStringLiteral("events/%1/reviews.cn.json")
                                         : QStringLiteral("media/%1/reviews.cn.json");
    RequestSpec spec;
    spec.path = path.arg(id);
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = HttpMethod::Post;
    // The text goes as it is: JSON carries any character.
    spec.body
        = { { QStringLiteral("review"), QJsonObject { { QStringLiteral("description"), text } } } };
    spec.requestType = target;
    spec.objectId = id;
    // The reply is marked unread, and handleResponse ignores its argument: only whether the
    // request succeeded matters.
    spec.reply = ReplyUse::Unread;
    setRequestType(target);
    setObjectId(id);
    send(spec);
}

void QXReportRequestHandler::handleResponse(const QJsonValue&)
{
    if (QXReportRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishReport(this);
}

void QXReportRequestHandler::handleError(const QXError& error)
{
    if (QXReportRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailReport(this, error);
}
