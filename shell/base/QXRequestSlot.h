#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "core/server/QXError.h"
#include "platform/net/Request.h"

#include <QJsonValue>
#include <QPointer>
#include <functional>

// The one request a model has in flight at a time, through the shared queue. send()
// drops the request before it; a dropped request never calls back, nor does any once
// the slot is gone (it goes with its owner). Each sent request ends in one handler:
// its JSON, a failure (a reply that is not JSON is kBadServerResponse), or cancelled
// when the queue cancelled it.
class QXRequestSlot final
{
public:
    struct Handlers
    {
        std::function<void(const QJsonValue& reply)> arrived;
        std::function<void(const QXError& error)> failed;
        std::function<void()> cancelled;
    };

    /// `owner` owns the requests and anchors the handlers.
    QXRequestSlot(QObject* owner, Handlers handlers);
    ~QXRequestSlot();
    QXRequestSlot(const QXRequestSlot&) = delete;
    QXRequestSlot& operator=(const QXRequestSlot&) = delete;

    void send(const QXBaseRequestHandler::RequestSpec& spec);
    /// Drops the request in flight, without a callback.
    void stop();
    [[nodiscard]] bool isRunning() const { return m_request != nullptr; }

private:
    void finished(Request* request);

    QObject* m_owner;
    Handlers m_handlers;
    QPointer<Request> m_request;
};
