/*
 * Runs a single GET at a time through a request queue and reports its outcome once, through the
 * two handlers given at construction. start() abandons any earlier request, sends a new one with
 * no caching, and arms a single-shot timer that bounds the whole call. Completion, failure and the
 * timer all check that the request is still the current one.
 */
#include "platform/services/MapsApiCall.h"

#include "platform/kit/Timer.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

MapsApiCall::MapsApiCall(BodyHandler arrived, FailureHandler failed, QObject* parent)
    : QObject(parent)
    , m_arrived(std::move(arrived))
    , m_failed(std::move(failed))
    , m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setCallback([this] {
        // The timer only fails a call that is still running; after a finish or cancel, m_request
        // is null.
        if (m_request)
            onFailed(NetError::network(NetErrorCode::kTimedOut));
    });
}

MapsApiCall::~MapsApiCall()
{
    cancel();
}

void MapsApiCall::setRequestQueue(RequestQueue* queue)
{
    m_queue = queue;
}

void MapsApiCall::start(const QUrl& url, const QByteArray& contentType)
{
    cancel();
    auto* request = new Request(url, this);
    request->setMethod(HttpMethod::Get);
    if (!contentType.isEmpty())
        request->setContentType(contentType);
    request->setCachePolicy(CachePolicy::kNoCache);
    request->setTimeoutMs(m_timeoutMs);
    connect(request, &Request::finished, this, &MapsApiCall::onFinished);
    connect(request, &Request::failed, this, [this, request](const NetError& error) {
        // A failure from a request that has since been replaced or abandoned is ignored.
        if (m_request == request)
            onFailed(error);
    });
    m_request = request;
    RequestQueue& queue = m_queue ? *m_queue : RequestQueue::shared();
    queue.add(request);
    // A timeout of zero or less arms no overall timer.
    if (m_timeoutMs > 0)
        m_timer->start(m_timeoutMs);
}

void MapsApiCall::cancel()
{
    m_timer->stop();
    if (Request* request = m_request.data()) {
        m_request = nullptr;
        request->abandon();
    }
}

void MapsApiCall::onFinished()
{
    Request* request = m_request.data();
    // A finish from any request other than the current one is dropped.
    if (!request || sender() != request)
        return;
    const QByteArray body = request->responseData();
    // Cleared before the handler runs, so the handler may start a new call.
    m_request = nullptr;
    m_timer->stop();
    m_arrived(body);
}

void MapsApiCall::onFailed(const NetError& error)
{
    // cancel() stops the timer and abandons the request first, so the failure is reported only
    // once.
    cancel();
    m_failed(error);
}
