#pragma once

#include "platform/base/WeakDelegate.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/NetError.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;
class RequestDelegate;
class RequestQueue;

enum class HttpMethod { Get, Post, Put, Delete };

// One HTTP exchange sent through a RequestQueue. Build it, set a delegate or
// connect to its signals, then RequestQueue::add() it. Callbacks arrive on the
// main thread, after add() has returned: started, then exactly one of finished,
// failed or cancelled.
//
// Lifetime: the owner given to the constructor is the QObject parent; when the
// owner dies the request is aborted and nothing is called. After its last
// callback the request deletes itself (unless setAutoDelete(false)), so hold it
// in a QPointer if you keep it.
class Request final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    // However steadily a reply trickles in, the request ends by then.
    static constexpr int kDefaultDeadlineMs = 120000;
    static constexpr int kMaxRedirects = 5;

    enum class State { Ready, Queued, Running, Finished, Failed, Cancelled };

    explicit Request(const QUrl& url, QObject* owner = nullptr);
    ~Request() override;

    [[nodiscard]] const QUrl& url() const { return m_url; }
    void setMethod(HttpMethod method) { m_method = method; }
    [[nodiscard]] HttpMethod method() const { return m_method; }
    [[nodiscard]] QByteArray methodName() const;
    // Sent as the Content-Type header when not empty.
    void setContentType(const QByteArray& contentType) { m_contentType = contentType; }
    [[nodiscard]] const QByteArray& contentType() const { return m_contentType; }
    // Sent with POST and PUT only.
    void setBody(const QByteArray& body) { m_body = body; }
    [[nodiscard]] const QByteArray& body() const { return m_body; }
    // CachePolicy bits; default kNoCache.
    void setCachePolicy(int policy) { m_cachePolicy = policy; }
    [[nodiscard]] int cachePolicy() const { return m_cachePolicy; }
    // Fails with kTimedOut when nothing moves for this long.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    [[nodiscard]] int timeoutMs() const { return m_timeoutMs; }
    // Fails with kTimedOut this long after the network exchange began, whatever
    // moves meanwhile (a reply sent one byte at a time). Unset: the queue's deadline.
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    [[nodiscard]] int deadlineMs() const;
    void setDelegate(RequestDelegate* delegate);
    [[nodiscard]] RequestDelegate* delegate() const { return m_delegate.get(); }
    // Free per-request context for the sender (operation type, object id ...).
    void setUserInfo(const QVariant& info) { m_userInfo = info; }
    [[nodiscard]] const QVariant& userInfo() const { return m_userInfo; }
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isInFlight() const
    {
        return m_state == State::Queued || m_state == State::Running;
    }
    [[nodiscard]] int responseStatusCode() const { return m_status; }
    [[nodiscard]] const QByteArray& responseData() const { return m_data; }
    [[nodiscard]] QByteArray responseHeader(const QByteArray& name) const;
    [[nodiscard]] bool didUseCachedResponse() const { return m_fromCache; }
    [[nodiscard]] const NetError& error() const { return m_error; }

    // Stops the request and reports requestCancelled / cancelled().
    void cancel();
    // Stops the request without any callback.
    void abandon();

signals:
    void started();
    void finished();
    void failed(const NetError& error);
    void cancelled();
    /// The body of a POST or PUT has gone out whole: only the answer is awaited. Once
    /// per request: a body Qt sends again on a fresh connection is not news.
    void bodySent();
    /// The request is over, however it ended, abandoned too: for whoever watches it
    /// rather than sends it (a request destroyed in flight only says destroyed()).
    void ended();

private:
    friend class RequestQueue;

    void enqueue(RequestQueue* queue);
    void begin();
    void startNetwork(QNetworkAccessManager& manager);
    void onMetaDataChanged();
    void onReadyRead();
    void onReplyFinished();
    void onTimeout();
    void finishWithData(const QByteArray& data, int status, bool fromCache);
    void fail(const NetError& error);
    void dropReply();
    [[nodiscard]] bool delegateAlive() const;
    [[nodiscard]] qint64 maxContentLength() const;
    [[nodiscard]] bool exceedsCap(qint64 size) const;
    void notifyStarted();
    void complete(State state);

    QUrl m_url;
    HttpMethod m_method = HttpMethod::Get;
    QByteArray m_contentType;
    QByteArray m_body;
    int m_cachePolicy = CachePolicy::kNoCache;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = -1; // the queue's
    WeakDelegate<RequestDelegate> m_delegate;
    QVariant m_userInfo;
    bool m_autoDelete = true;
    bool m_silent = false;
    bool m_bodySent = false;

    QPointer<RequestQueue> m_queue;
    // Guarded: the manager deletes its replies when it goes, whoever still holds one.
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QTimer m_deadline;
    State m_state = State::Ready;
    int m_status = 0;
    QByteArray m_data;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_fromCache = false;
    NetError m_error;
};
