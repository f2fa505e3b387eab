/*
 * Keeps at most one request per slot: send() abandons the previous one, creates the new request
 * under the owner, and routes its three end signals to the handlers, ignoring any signal from a
 * request that is no longer current.
 */
#include "shell/base/QXRequestSlot.h"

#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

QXRequestSlot::QXRequestSlot(QObject* owner, Handlers handlers)
    : m_owner(owner)
    , m_handlers(std::move(handlers))
{ }

QXRequestSlot::~QXRequestSlot()
{
    stop();
}

void QXRequestSlot::send(const QXBaseRequestHandler::RequestSpec& spec)
{
    stop();
    Request* request = QXBaseRequestHandler::createRequest(spec, m_owner);
    m_request = request;
    // The owner is the connection context, so no handler runs once the owner is destroyed.
    QObject::connect(request, &Request::finished, m_owner, [this, request] { finished(request); });
    QObject::connect(request, &Request::failed, m_owner, [this, request](const NetError& error) {
        if (m_request != request)
            return;
        // Cleared before the handler runs, so a handler may call send() again.
        m_request = nullptr;
        m_handlers.failed(QXError(error));
    });
    QObject::connect(request, &Request::cancelled, m_owner, [this, request] {
        if (m_request != request)
            return;
        m_request = nullptr;
        m_handlers.cancelled();
    });
    RequestQueue::shared().add(request);
}

void QXRequestSlot::stop()
{
    if (m_request)
        m_request->abandon();
    m_request = nullptr;
}

void QXRequestSlot::finished(Request* request)
{
    if (m_request != request)
        return;
    m_request = nullptr;
    // A reply parseReply() cannot read becomes a kBadServerResponse failure instead of reaching
    // arrived().
    const std::optional<QJsonValue> reply
        = QXBaseRequestHandler::parseReply(request->responseData());
    if (!reply) {
        m_handlers.failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_handlers.arrived(*reply);
}
