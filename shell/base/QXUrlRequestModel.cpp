/*
 * Runs a model's page loads as requests on the shared queue. load() either sends at once, or,
 * while holdLoads() calls are unanswered, reports the start and parks the load until letGoLoads()
 * brings the count to zero. send() wires the request's signals to handlers that act only while
 * that request is still m_request, so a replaced or dropped request reports nothing.
 */
#include "shell/base/QXUrlRequestModel.h"

#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <utility>

QXUrlRequestModel::QXUrlRequestModel(QObject* parent)
    : RequestModel(parent)
{ }

QXUrlRequestModel::~QXUrlRequestModel()
{
    // Going with the model: no callback may reach it any more.
    if (m_request)
        m_request->abandon();
}

void QXUrlRequestModel::load(int cachePolicy, bool more)
{
    if (isLoading())
        return;
    if (m_holds > 0) {
        // Only the last load asked during a hold is kept. It is reported as started now and sent
        // later with started true, so didStartLoad() is not called twice.
        m_waitingLoad = WaitingLoad { cachePolicy, more };
        didStartLoad(more);
        return;
    }
    send(cachePolicy, more, false);
}

void QXUrlRequestModel::letGoLoads()
{
    // The count never drops below zero. Example: with two holds and a parked load, the first call
    // leaves 1 and returns; the second reaches 0 and sends.
    if (m_holds > 0)
        --m_holds;
    if (m_holds > 0 || !m_waitingLoad)
        return;
    const WaitingLoad waiting = *std::exchange(m_waitingLoad, std::nullopt);
    send(waiting.cachePolicy, waiting.more, true);
}

void QXUrlRequestModel::send(int cachePolicy, bool more, bool started)
{
    // requestForLoad() runs before the start report; a nullopt spec starts and finishes the load
    // at once without any request.
    const std::optional<QXBaseRequestHandler::RequestSpec> spec = requestForLoad(cachePolicy, more);
    if (!started)
        didStartLoad(more);
    if (!spec) {
        didFinishLoad();
        return;
    }
    Request* request = QXBaseRequestHandler::createRequest(*spec, this);
    m_request = request;
    const QXBaseRequestHandler::ReplyUse use = spec->reply;
    connect(request, &Request::finished, this,
        [this, request, more, use] { finished(request, more, use); });
    connect(request, &Request::failed, this, [this, request](const NetError& error) {
        if (m_request == request)
            failed(QXError(error));
    });
    connect(request, &Request::cancelled, this, [this, request] {
        if (m_request == request) {
            m_request = nullptr;
            didCancelLoad();
        }
    });
    RequestQueue::shared().add(request);
}

void QXUrlRequestModel::cancel()
{
    if (m_waitingLoad) {
        m_waitingLoad.reset();
        didCancelLoad();
        return;
    }
    // The cancel report then comes through the cancelled handler connected in send().
    if (m_request && m_request->isInFlight()) {
        m_request->cancel();
        return;
    }
    RequestModel::cancel();
}

void QXUrlRequestModel::finished(Request* request, bool more, QXBaseRequestHandler::ReplyUse use)
{
    if (m_request != request)
        return;
    m_request = nullptr;
    m_fromCache = request->didUseCachedResponse();
    const std::optional<QJsonValue> response
        = QXBaseRequestHandler::parseReply(request->responseData(), use);
    // didReceiveResponse() may destroy the model; this guard keeps failed() and didFinishLoad()
    // from reaching it then.
    const QPointer<QXUrlRequestModel> self(this);
    if (!response || !didReceiveResponse(*response, more)) {
        if (self)
            failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    if (self)
        didFinishLoad();
}

void QXUrlRequestModel::failed(const QXError& error)
{
    m_request = nullptr;
    m_error = error;
    didFailLoadWithError({ error.code(), error.subCode(), error.text() });
}
