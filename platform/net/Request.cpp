/*
 * Drives one HTTP exchange from queueing to a single outcome. enqueue() marks it Queued and posts
 * begin(), which reports the start, answers a GET from the reply cache when the policy allows,
 * checks the URL and hands it to the queue's network manager. Reply signals add bytes and restart
 * the idle timer, while a second timer bounds the whole exchange; onReplyFinished() sorts the
 * result into finishWithData() or fail(). Each outcome tells the delegate, then emits its signal,
 * then complete() emits ended() and may delete the request; a QPointer is checked after each call
 * out, because any receiver may delete it.
 */
#include "platform/net/Request.h"

#include "platform/net/CachePolicy.h"
#include "platform/net/RequestDelegate.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <utility>

Request::Request(const QUrl& url, QObject* owner)
    : QObject(owner)
    , m_url(url)
{
    // Both single-shot timers lead to onTimeout(): m_timer is the idle limit, restarted whenever
    // the reply moves, and m_deadline is the overall limit that nothing restarts.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Request::onTimeout);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &Request::onTimeout);
}

Request::~Request()
{
    // Silenced first, so nothing reached during teardown reports to the delegate or emits.
    m_silent = true;
    dropReply();
}

QByteArray Request::methodName() const
{
    switch (m_method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Delete:
        return "DELETE";
    }
    // Reached only for a value outside the enum.
    return "GET";
}

QByteArray Request::responseHeader(const QByteArray& name) const
{
    // Case-insensitive, and the first match wins. It returns empty when the header is absent, and
    // always for a cached answer, since only onReplyFinished() fills the headers.
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void Request::setDelegate(RequestDelegate* delegate)
{
    m_delegate.reset(delegate);
}

bool Request::delegateAlive() const
{
    return !m_silent && m_delegate;
}

void Request::enqueue(RequestQueue* queue)
{
    Q_ASSERT_X(m_state == State::Ready, "Request", "a request is sent once");
    m_queue = queue;
    m_state = State::Queued;
    // Queued, so begin() and every callback come after RequestQueue::add() returns.
    QMetaObject::invokeMethod(this, &Request::begin, Qt::QueuedConnection);
}

void Request::begin()
{
    // Not Queued means addNow() already began it, or it was cancelled or abandoned meanwhile.
    if (m_state != State::Queued)
        return;
    QPointer<Request> self(this);
    notifyStarted();
    // A started callback may delete, cancel or abandon the request.
    if (!self || m_state != State::Queued)
        return;
    if (!m_queue) {
        // The queue has been destroyed, so the request ends as cancelled.
        fail(NetError::network(NetErrorCode::kCancelled));
        return;
    }
    const bool get = m_method == HttpMethod::Get;
    const bool memory = m_cachePolicy & CachePolicy::kMemoryCacheMayAnswer;
    const bool disk = m_cachePolicy & CachePolicy::kDiskCacheMayAnswer;
    // The cache is consulted before the URL is checked. A hit ends at status 200 with no network
    // traffic and didUseCachedResponse() true.
    if (get && !(m_cachePolicy & CachePolicy::kNoCache) && (memory || disk)) {
        if (auto held = m_queue->replyCache().lookup(m_url, memory, disk)) {
            finishWithData(*held, 200, true);
            return;
        }
    }
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || m_url.host().isEmpty()) {
        fail(NetError::network(NetErrorCode::kBadUrl));
        return;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(NetError::network(NetErrorCode::kUnsupportedUrl));
        return;
    }
    startNetwork(m_queue->networkAccessManager());
}

void Request::startNetwork(QNetworkAccessManager& manager)
{
    QNetworkRequest request(m_url);
    // Only same-origin redirects are followed; anything else fails.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // No cookies and no conditional requests (the manager has no HTTP cache):
    // the API keeps state in the query, and its 304 means "maintenance".
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!m_contentType.isEmpty())
        request.setRawHeader("Content-Type", m_contentType);

    QNetworkReply* reply = nullptr;
    switch (m_method) {
    case HttpMethod::Get:
        reply = manager.get(request);
        break;
    case HttpMethod::Post:
        // Only POST and PUT send m_body; GET and DELETE ignore it.
        reply = manager.post(request, m_body);
        break;
    case HttpMethod::Put:
        reply = manager.put(request, m_body);
        break;
    case HttpMethod::Delete:
        reply = manager.deleteResource(request);
        break;
    }
    m_reply = reply;
    m_state = State::Running;
    connect(reply, &QNetworkReply::metaDataChanged, this, &Request::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &Request::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &Request::onReplyFinished);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        // Upload progress counts as movement for the idle timer.
        m_timer.start();
        if (total > 0 && sent == total && !m_silent && !std::exchange(m_bodySent, true))
            emit bodySent();
    });
    if (m_timeoutMs > 0) {
        m_timer.setInterval(m_timeoutMs);
        m_timer.start();
    }
    if (const int deadline = deadlineMs(); deadline > 0)
        m_deadline.start(deadline);
}

int Request::deadlineMs() const
{
    // Any value of 0 or more is the request's own. 0 then means no deadline, since startNetwork()
    // arms the timer only above 0.
    if (m_deadlineMs >= 0)
        return m_deadlineMs;
    return m_queue ? m_queue->deadlineMs() : kDefaultDeadlineMs;
}

qint64 Request::maxContentLength() const
{
    return m_queue ? m_queue->maxContentLength() : 0;
}

bool Request::exceedsCap(qint64 size) const
{
    const qint64 cap = maxContentLength();
    // Example: a cap of 1000 fails 1001 bytes but passes 1000, and a cap of 0 never fails.
    return cap > 0 && size > cap;
}

void Request::onMetaDataChanged()
{
    m_timer.start();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // An announced length over the cap fails the request before any body is read.
    if (length.isValid() && exceedsCap(length.toLongLong()))
        fail(NetError::network(NetErrorCode::kReplyTooLarge));
}

void Request::onReadyRead()
{
    m_timer.start();
    m_data += m_reply->readAll();
    // The running total is checked, so an unannounced or understated length is caught as bytes
    // arrive.
    if (exceedsCap(m_data.size()))
        fail(NetError::network(NetErrorCode::kReplyTooLarge));
}

void Request::onReplyFinished()
{
    QNetworkReply* reply = m_reply.data();
    // Bytes, status, error and headers are all read before dropReply(), which disconnects the
    // reply and schedules its deletion.
    m_data += reply->readAll();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 when no HTTP status arrived at all.
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    m_headers = reply->rawHeaderPairs();
    m_status = status;
    dropReply();

    if (exceedsCap(m_data.size())) {
        fail(NetError::network(NetErrorCode::kReplyTooLarge));
        return;
    }
    // Transport and proxy failures (codes below 200) win over any status seen
    // before the connection broke.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        fail(NetError::network(NetError::codeForReplyError(error)));
        return;
    }
    // Success needs both a 2xx status and no error. A 2xx that comes with a content error falls
    // through to httpStatus below.
    if (status >= 200 && status <= 299 && error == QNetworkReply::NoError) {
        finishWithData(m_data, status, false);
        return;
    }
    // Example: a 404 or a 304 lands here as NetError::httpStatus, with the reply's bytes.
    if (status > 0) {
        fail(NetError::httpStatus(status, m_data));
        return;
    }
    // No status and no error means the reply gave nothing usable.
    fail(NetError::network(error == QNetworkReply::NoError ? NetErrorCode::kBadServerResponse
                                                           : NetError::codeForReplyError(error)));
}

void Request::onTimeout()
{
    // A timer that fires after the request has ended does nothing.
    if (m_state == State::Running)
        fail(NetError::network(NetErrorCode::kTimedOut));
}

void Request::dropReply()
{
    m_timer.stop();
    m_deadline.stop();
    // Null too when the manager has deleted the reply already (the app ending).
    QNetworkReply* reply = m_reply.data();
    // The pointer is cleared first, so a re-entrant call finds no reply.
    m_reply.clear();
    if (!reply)
        return;
    // Once disconnected, no further reply signal reaches this request.
    reply->disconnect(this);
    // Aborting from inside one of the reply's own signals confuses Qt Network;
    // the reply is silent for us already, so let it stop on the next turn.
    if (reply->isRunning())
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    reply->deleteLater();
}

void Request::notifyStarted()
{
    QPointer<Request> self(this);
    if (delegateAlive())
        m_delegate.get()->requestStarted(this);
    // The delegate may have deleted the request; the signal is then skipped.
    if (self && !m_silent)
        emit started();
}

void Request::finishWithData(const QByteArray& data, int status, bool fromCache)
{
    m_data = data;
    m_status = status;
    m_fromCache = fromCache;
    // Only network answers to GETs without kNoCache are stored; a cache hit is not written back.
    const bool storable = m_method == HttpMethod::Get && !(m_cachePolicy & CachePolicy::kNoCache);
    if (storable && !fromCache && m_queue)
        m_queue->replyCache().store(m_url, m_data);
    // State leaves in-flight before any callback, so a cancel() or fail() from inside one is
    // ignored.
    m_state = State::Finished;
    QPointer<Request> self(this);
    if (delegateAlive())
        m_delegate.get()->requestFinished(this);
    if (self && !m_silent)
        emit finished();
    if (self)
        complete(State::Finished);
}

void Request::fail(const NetError& error)
{
    // Only the first outcome counts: a timeout arriving after the size cap has already failed the
    // request is dropped.
    if (!isInFlight())
        return;
    dropReply();
    m_error = error;
    // A positive code is an HTTP status and also becomes responseStatusCode().
    if (error.code > 0)
        m_status = error.code;
    m_state = State::Failed;
    QPointer<Request> self(this);
    if (delegateAlive())
        m_delegate.get()->requestFailed(this, m_error);
    if (self && !m_silent)
        emit failed(m_error);
    if (self)
        complete(State::Failed);
}

void Request::cancel()
{
    if (!isInFlight())
        return;
    dropReply();
    m_error = NetError::network(NetErrorCode::kCancelled);
    m_state = State::Cancelled;
    QPointer<Request> self(this);
    if (delegateAlive())
        m_delegate.get()->requestCancelled(this);
    if (self && !m_silent)
        emit cancelled();
    if (self)
        complete(State::Cancelled);
}

void Request::abandon()
{
    // No delegate call and no outcome signal, but complete() still emits ended().
    m_silent = true;
    const bool wasInFlight = isInFlight();
    dropReply();
    if (wasInFlight) {
        m_state = State::Cancelled;
        complete(State::Cancelled);
    }
}

void Request::complete(State state)
{
    m_state = state;
    QPointer<Request> self(this);
    // ended() fires whatever m_silent says, so watchers also hear abandoned requests end.
    emit ended();
    // deleteLater lets the call stack that reported the outcome unwind before the object goes.
    if (self && m_autoDelete)
        deleteLater();
}
