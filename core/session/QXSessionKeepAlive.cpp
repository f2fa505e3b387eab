/*
 * Sends session reports through one QXSessionRequestHandler made on first use, and matches each
 * answer to its callback by the report id the handler returned.
 */
#include "core/session/QXSessionKeepAlive.h"

QXSessionKeepAlive::QXSessionKeepAlive() = default;

QXSessionKeepAlive::~QXSessionKeepAlive()
{
    // Reports still in flight end here without a word.
    m_handler.reset();
}

bool QXSessionKeepAlive::updateSession(int runningType, Finished finished)
{
    if (!m_handler)
        m_handler = std::make_unique<QXSessionRequestHandler>(
            static_cast<QXSessionRequestDelegate*>(this));
    const qint64 reportId = m_handler->updateSession(runningType);
    // A zero id means nothing was sent, so no callback is kept.
    if (reportId == 0)
        return false;
    m_pending.insert(reportId, Pending { runningType, std::move(finished) });
    return true;
}

void QXSessionKeepAlive::requestHandlerDidFinishSessionRequest(
    QXSessionRequestHandler* handler, int)
{
    complete(handler->reportId(), true);
}

void QXSessionKeepAlive::requestHandlerDidFailSessionRequest(
    QXSessionRequestHandler* handler, const QXError&)
{
    complete(handler->reportId(), false);
}

void QXSessionKeepAlive::complete(qint64 reportId, bool succeeded)
{
    // take() removes the entry; an unknown id gives an empty Pending whose callback is skipped.
    const Pending pending = m_pending.take(reportId);
    if (pending.finished)
        pending.finished(pending.runningType, succeeded);
}
