/*
 * Sends the three comment operations (delete, reply, report) through the base handler and passes
 * each outcome to a weakly held delegate. Every public call goes through sendOperation(), which
 * tags the request with its type and comment id. The base sets those labels on the handler before
 * it calls handleResponse() or handleError(), and both of those only forward to the delegate.
 */
#include "core/server/QXCommentRequestHandler.h"

#include "core/app/AppAccount.h"

QXCommentRequestHandler::QXCommentRequestHandler(
    QXCommentRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

QXCommentRequestHandler::~QXCommentRequestHandler() = default;

void QXCommentRequestHandler::sendOperation(
    int type, qint64 commentId, HttpMethod method, const QString& path, const QJsonObject& body)
{
    RequestSpec spec;
    spec.path = path;
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = method;
    spec.body = body;
    spec.requestType = type;
    spec.objectId = commentId;
    // Unread means any 2xx counts as success, so the delegate is told on the status alone and the
    // response value is ignored.
    spec.reply = ReplyUse::Unread;
    send(spec);
}

void QXCommentRequestHandler::removeComment(qint64 commentId)
{
    sendOperation(QXCommentRequestTypeRemove, commentId, HttpMethod::Delete,
        QStringLiteral("comments/%1.cn.json").arg(commentId));
}

void QXCommentRequestHandler::reply(qint64 commentId, const QString& content)
{
    // E.g. reply(7, "hi") posts {"comment":{"body":"hi"}} to comments/7/reply.cn.json.
    sendOperation(QXCommentRequestTypeReply, commentId, HttpMethod::Post,
        QStringLiteral("comments/%1/reply.cn.json").arg(commentId),
        { { QStringLiteral("comment"), QJsonObject { { QStringLiteral("body"), content } } } });
}

void QXCommentRequestHandler::report(qint64 commentId, const QString& content)
{
    sendOperation(QXCommentRequestTypeReport, commentId, HttpMethod::Post,
        QStringLiteral("comments/%1/reviews.cn.json").arg(commentId),
        { { QStringLiteral("review"),
            QJsonObject { { QStringLiteral("description"), content } } } });
}

void QXCommentRequestHandler::handleResponse(const QJsonValue& /*response*/)
{
    // commentId() here is the id of the reply being reported, not of the latest request sent.
    if (QXCommentRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishCommentRequest(this, commentId());
}

void QXCommentRequestHandler::handleError(const QXError& error)
{
    if (QXCommentRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailCommentRequest(this, error);
}
