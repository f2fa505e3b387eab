/*
 * Loads network images by ticket, sharing one request per cache key among all waiters. Refused
 * URLs and cache hits are held in m_immediate and answered by a zero-delay timer; any other load
 * joins the Pending entry of its key, whose first waiter starts the Request. A reply is decoded by
 * NetImageDecoder, cached and handed to every waiter by finishAll, and a failure reaches them the
 * same way with an error. m_ticketKeys maps live tickets to keys, so cancel() and a dying context
 * can remove one waiter and drop the request when none remain. Waiter lists are copied before
 * callbacks run because a callback may cancel tickets.
 */
#include "platform/framework/image/UrlImageLoader.h"

#include "platform/framework/image/NetImageDecoder.h"
#include "platform/kit/IdleMemoryTrim.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>
#include <QTimer>

UrlImageLoader::UrlImageLoader(RequestQueue* queue, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_cachePolicy(CachePolicy::kDiskCacheMayAnswer | CachePolicy::kNetwork)
{
    // Cost is bytes of decoded pixels (see onDecoded), so the default allows 24 MiB of pixels.
    m_cache.setMaxCost(kDefaultMemoryLimit);
}

UrlImageLoader::~UrlImageLoader()
{
    // Requests still in flight are abandoned, and their waiters are never told.
    for (auto& pending : m_pending) {
        if (pending.request)
            pending.request->abandon();
    }
}

UrlImageLoader& UrlImageLoader::shared()
{
    // A QPointer, so a loader deleted with the application instance is made anew on the next call.
    static QPointer<UrlImageLoader> loader;
    if (!loader) {
        loader = new UrlImageLoader(&RequestQueue::shared(), QCoreApplication::instance());
        // Idle trimming releases only images no view holds.
        IdleMemoryTrim::addRelease(loader, [] { loader->dropUnsharedImages(); });
    }
    return *loader;
}

void UrlImageLoader::dropUnsharedImages()
{
    const QList<QString> keys = m_cache.keys();
    for (const QString& key : keys) {
        const QImage* image = m_cache.object(key);
        // Detached: the cache's copy is the only one, so dropping it frees the pixels.
        if (image && image->isDetached())
            m_cache.remove(key);
    }
}

bool UrlImageLoader::isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString UrlImageLoader::cacheKey(const QUrl& url)
{
    // Without the fragment, a.png#one and a.png#two share one cache entry and one request.
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

quint64 UrlImageLoader::load(const QUrl& url, QObject* context, UrlImageCallbacks callbacks)
{
    // Tickets start at 1 and only grow, so 0 is never returned.
    const quint64 ticket = m_nextTicket++;
    // hasContext records that a context was given, so a destroyed context (null QPointer) is told
    // apart from none.
    Waiter waiter { ticket, context, context != nullptr, std::move(callbacks) };
    const QString key = cacheKey(url);

    if (!isFetchable(url)) {
        // Answered on the next event-loop turn, so callbacks never run inside load(); cancel()
        // before then removes it from m_immediate.
        m_immediate.insert(ticket, waiter);
        answerLater(ticket, {}, NetError::network(NetErrorCode::kUnsupportedUrl));
        return ticket;
    }
    if (const QImage* cached = m_cache.object(key)) {
        m_immediate.insert(ticket, waiter);
        answerLater(ticket, *cached, {});
        return ticket;
    }

    if (context) {
        // The context's destruction drops this waiter and, when it was the last, abandons the
        // request.
        m_contextWatches.insert(ticket, connect(context, &QObject::destroyed, this, [this, ticket] {
            dropTicket(ticket, true);
        }));
    }
    m_ticketKeys.insert(ticket, key);
    Pending& pending = m_pending[key];
    pending.waiters.append(waiter);
    // The first waiter starts the request; later ones share it.
    if (!pending.request)
        startRequest(key, url);
    else if (pending.started && waiter.callbacks.started) {
        // The shared request is already running: this waiter starts now too.
        QTimer::singleShot(0, this, [this, ticket] {
            // Looked up again, because the request may have finished or the ticket been cancelled
            // before the timer fires.
            const auto it = m_pending.find(m_ticketKeys.value(ticket));
            if (it == m_pending.end())
                return;
            for (const Waiter& w : it->waiters) {
                if (w.ticket == ticket && w.callbacks.started && w.alive())
                    w.callbacks.started();
            }
        });
    }
    return ticket;
}

void UrlImageLoader::answerLater(quint64 ticket, const QImage& image, const NetError& error)
{
    QTimer::singleShot(0, this, [this, ticket, image, error] {
        const auto it = m_immediate.find(ticket);
        if (it == m_immediate.end())
            return;
        const Waiter waiter = it.value();
        m_immediate.erase(it);
        waiter.deliver(image, error);
    });
}

void UrlImageLoader::startRequest(const QString& key, const QUrl& url)
{
    auto* request = new Request(url, this);
    request->setCachePolicy(m_cachePolicy);
    request->setTimeoutMs(m_timeoutMs);
    connect(request, &Request::started, this, [this, key] { onStarted(key); });
    connect(request, &Request::finished, this, [this, key, request] { onFinished(key, request); });
    connect(request, &Request::failed, this,
        [this, key](const NetError& error) { finishAll(key, {}, error); });
    // Kept in the Pending entry so later loads of the key share it and dropTicket can abandon it.
    m_pending[key].request = request;
    if (m_queue)
        m_queue->add(request);
    else
        RequestQueue::shared().add(request);
}

void UrlImageLoader::onStarted(const QString& key)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    // Marked so that waiters joining later are started from load()'s own timer.
    it->started = true;
    // Copy: a callback may cancel tickets of this URL.
    const QList<Waiter> waiters = it->waiters;
    for (const Waiter& waiter : waiters) {
        if (m_ticketKeys.contains(waiter.ticket) && waiter.alive() && waiter.callbacks.started)
            waiter.callbacks.started();
    }
}

void UrlImageLoader::onFinished(const QString& key, Request* request)
{
    // Decoded on a pooled thread: a large picture does not stop the screen.
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    // While decoding, losing the last waiter keeps the entry, so the decoded image still reaches
    // the cache.
    it->decoding = true;
    NetImageDecoder::decodeAsync(
        request->responseData(), this, [this, key](const QImage& image) { onDecoded(key, image); });
}

void UrlImageLoader::onDecoded(const QString& key, const QImage& image)
{
    if (image.isNull()) {
        finishAll(key, {}, NetError::network(NetErrorCode::kBadServerResponse));
        return;
    }
    // One decoded copy per address: every view that shows it shares these pixels.
    m_cache.insert(key, new QImage(image), image.sizeInBytes());
    finishAll(key, image, {});
}

void UrlImageLoader::finishAll(const QString& key, const QImage& image, const NetError& error)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    // Copied and erased before any callback, so a load() of the same URL from a callback starts a
    // fresh entry.
    const QList<Waiter> waiters = it->waiters;
    m_pending.erase(it);
    for (const Waiter& waiter : waiters) {
        m_ticketKeys.remove(waiter.ticket);
        disconnect(m_contextWatches.take(waiter.ticket));
        // m_delivering marks who is still owed an answer; dropTicket takes a ticket out of it.
        m_delivering.insert(waiter.ticket);
    }
    // A callback may cancel a later waiter (a view dropping another's URL): skip it then.
    for (const Waiter& waiter : waiters) {
        if (m_delivering.remove(waiter.ticket))
            waiter.deliver(image, error);
    }
}

void UrlImageLoader::cancel(quint64 ticket)
{
    dropTicket(ticket, true);
}

void UrlImageLoader::dropTicket(quint64 ticket, bool abandonIfIdle)
{
    // A ticket may sit in any stage: an immediate answer, a delivery in progress, or a wait on a
    // request.
    m_immediate.remove(ticket);
    m_delivering.remove(ticket);
    const auto keyIt = m_ticketKeys.find(ticket);
    if (keyIt == m_ticketKeys.end())
        return;
    const QString key = keyIt.value();
    m_ticketKeys.erase(keyIt);
    disconnect(m_contextWatches.take(ticket));
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    it->waiters.removeIf([ticket](const Waiter& w) { return w.ticket == ticket; });
    if (it->waiters.isEmpty() && abandonIfIdle && !it->decoding) {
        // Nobody waits any more: the bytes are not worth fetching.
        if (it->request)
            it->request->abandon();
        m_pending.erase(it);
    }
}

QImage UrlImageLoader::cachedImage(const QUrl& url) const
{
    const QImage* image = m_cache.object(cacheKey(url));
    return image ? *image : QImage();
}

bool UrlImageLoader::isLoading(const QUrl& url) const
{
    // True from the first load of a key until finishAll or the last cancel erases its entry.
    return m_pending.contains(cacheKey(url));
}

int UrlImageLoader::waiterCount(const QUrl& url) const
{
    const auto it = m_pending.constFind(cacheKey(url));
    return it == m_pending.constEnd() ? 0 : int(it->waiters.size());
}

void UrlImageLoader::setMemoryLimit(qint64 bytes)
{
    // Negative limits become 0.
    m_cache.setMaxCost(qMax<qint64>(0, bytes));
}
