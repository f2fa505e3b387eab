#pragma once

#include "platform/net/NetError.h"
#include "platform/net/Request.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class RequestQueue;
class Timer;

// The one GET a maps web API client has in flight. start() drops the call before it;
// cancel() and the call's destruction drop it without a callback. A started call ends
// in exactly one callback, on the main thread: the reply's body, or a transport failure.
// The request's own time-out counts from the last byte; the call's bounds the whole
// call and fails it as NetErrorCode::kTimedOut.
class MapsApiCall final : public QObject
{
    Q_OBJECT

public:
    using BodyHandler = std::function<void(const QByteArray& body)>;
    using FailureHandler = std::function<void(const NetError& error)>;

    MapsApiCall(BodyHandler arrived, FailureHandler failed, QObject* parent);
    ~MapsApiCall() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    [[nodiscard]] int timeoutMs() const { return m_timeoutMs; }
    /// Not owned; RequestQueue::shared() unless set.
    void setRequestQueue(RequestQueue* queue);

    /// Sends a GET of `url` (with `contentType` when not empty, never from the cache).
    void start(const QUrl& url, const QByteArray& contentType = {});
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_request != nullptr; }

private:
    void onFinished();
    void onFailed(const NetError& error);

    BodyHandler m_arrived;
    FailureHandler m_failed;
    int m_timeoutMs = 0;
    QPointer<RequestQueue> m_queue;
    QPointer<Request> m_request;
    Timer* m_timer;
};
