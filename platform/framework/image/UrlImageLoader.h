#pragma once

#include "platform/net/NetError.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>

class Request;
class RequestQueue;

// Callbacks of one wait for a network image; any may be empty.
struct UrlImageCallbacks
{
    std::function<void()> started;
    std::function<void(const QImage&)> loaded;
    std::function<void(const NetError&)> failed;
};

// Network images (http/https) loaded through a RequestQueue, so its reply cap and
// time-outs hold. Replies are decoded on a pooled thread by NetImageDecoder (refused
// past its pixel limit or when decoding would hold more than a decode's budget, decoded
// no larger than the screen, the pool's decodes within a shared budget) and kept, one copy per
// address, in a memory cache bounded in bytes. Every
// URL has at most one request in flight, shared by all who wait for it; when the last
// waiter cancels or its context object dies, the request is dropped. Callbacks always
// arrive after load() has returned, on the main thread.
class UrlImageLoader final : public QObject
{
    Q_OBJECT

public:
    /// Room for a screenful of pictures decoded at the screen's size.
    static constexpr qint64 kDefaultMemoryLimit = 24 * 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit UrlImageLoader(RequestQueue* queue = nullptr, QObject* parent = nullptr);
    ~UrlImageLoader() override;

    /// The process-wide loader on RequestQueue::shared().
    [[nodiscard]] static UrlImageLoader& shared();

    /// Waits for the image at `url` until `context` dies or the ticket is cancelled.
    /// Returns the ticket (never 0). A cached image is still reported asynchronously;
    /// ask cachedImage() first to show it at once.
    quint64 load(const QUrl& url, QObject* context, UrlImageCallbacks callbacks);
    /// Stops waiting; nothing more is called for this ticket. Unknown tickets are ignored.
    void cancel(quint64 ticket);

    [[nodiscard]] QImage cachedImage(const QUrl& url) const;
    [[nodiscard]] bool isLoading(const QUrl& url) const;
    [[nodiscard]] int waiterCount(const QUrl& url) const;

    /// Drops the cached images nobody else holds (no view shows them); a later
    /// load decodes them again, from the disk cache where it has them.
    void dropUnsharedImages();
    /// Upper bound of the memory cache in bytes of decoded pixels.
    void setMemoryLimit(qint64 bytes);
    [[nodiscard]] qint64 memoryLimit() const { return m_cache.maxCost(); }
    [[nodiscard]] qint64 memoryUsed() const { return m_cache.totalCost(); }
    void clearCache() { m_cache.clear(); }

    /// CachePolicy bits of the requests (default: the reply cache may answer).
    void setCachePolicy(int policy) { m_cachePolicy = policy; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    /// Only plain web URLs are fetched; anything else fails with kUnsupportedUrl.
    [[nodiscard]] static bool isFetchable(const QUrl& url);
    [[nodiscard]] static QString cacheKey(const QUrl& url);

private:
    struct Waiter
    {
        quint64 ticket = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        UrlImageCallbacks callbacks;

        // A waiter that named a context is told only while that context lives.
        [[nodiscard]] bool alive() const { return !hasContext || !context.isNull(); }
        // The image when there is one, else the error.
        void deliver(const QImage& image, const NetError& error) const
        {
            if (!alive())
                return;
            if (!image.isNull()) {
                if (callbacks.loaded)
                    callbacks.loaded(image);
            } else if (callbacks.failed) {
                callbacks.failed(error);
            }
        }
    };
    struct Pending
    {
        QPointer<Request> request;
        QList<Waiter> waiters;
        bool started = false;
        bool decoding = false; // the reply is in; its picture is being decoded
    };

    void startRequest(const QString& key, const QUrl& url);
    void onStarted(const QString& key);
    void onFinished(const QString& key, Request* request);
    void onDecoded(const QString& key, const QImage& image);
    void finishAll(const QString& key, const QImage& image, const NetError& error);
    void answerLater(quint64 ticket, const QImage& image, const NetError& error);
    void dropTicket(quint64 ticket, bool abandonIfIdle);

    QPointer<RequestQueue> m_queue;
    QCache<QString, QImage> m_cache;
    QHash<QString, Pending> m_pending;
    QHash<quint64, QString> m_ticketKeys; // tickets of requests in flight
    QHash<quint64, QMetaObject::Connection> m_contextWatches;
    QSet<quint64> m_delivering; // tickets of a finished request not yet told
    QHash<quint64, Waiter> m_immediate; // cache hits and refusals, answered on the next turn
    quint64 m_nextTicket = 1;
    int m_cachePolicy;
    int m_timeoutMs = kDefaultTimeoutMs;
};
