#pragma once

#include "platform/net/ReplyCache.h"

#include <QNetworkAccessManager>
#include <QObject>

class Request;

// The app's one HTTP queue: a single QNetworkAccessManager, the reply cache and
// the reply size cap. Main thread only. A queue that goes (the app ending) first
// abandons the requests it still runs: no callback, and their owners may end later.
class RequestQueue final : public QObject
{
    Q_OBJECT
public:
    explicit RequestQueue(QObject* parent = nullptr);
    ~RequestQueue() override;

    // Created on first use, owned by the application object.
    [[nodiscard]] static RequestQueue& shared();

    // Starts the request once control returns to the event loop.
    void add(Request* request);
    // Starts the request before returning (its started callback comes first): for the
    // one request a start waits on. Qt still sends it on the next turn of the event
    // loop, so after the first frame; only the reply's own setting-up comes earlier.
    void addNow(Request* request);

    // Opens a connection to `url`'s host ahead of the first request to it (its thread,
    // the TCP connection and, for https, the handshake), while the caller goes on.
    void preconnect(const QUrl& url);

    // Replies above this many bytes fail with NetErrorCode::kReplyTooLarge,
    // whether the size is announced or only seen while reading. 0 = no cap.
    void setMaxContentLength(qint64 bytes) { m_maxContentLength = bytes; }
    [[nodiscard]] qint64 maxContentLength() const { return m_maxContentLength; }

    // The overall deadline of a request that sets none (Request::kDefaultDeadlineMs).
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    [[nodiscard]] int deadlineMs() const { return m_deadlineMs; }

    [[nodiscard]] ReplyCache& replyCache() { return m_cache; }
    [[nodiscard]] QNetworkAccessManager& networkAccessManager() { return m_manager; }

private:
    QNetworkAccessManager m_manager;
    ReplyCache m_cache;
    qint64 m_maxContentLength = 0;
    int m_deadlineMs = 120000;
};
