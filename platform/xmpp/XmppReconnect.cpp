/*
 * Schedules reconnection attempts on the injected timer, or on a default XmppTimer when none is
 * given, in reaction to the stream's disconnected and stateChanged signals. When the timer fires
 * it calls connectToServer. m_inCycle chooses between the first delay and the retry interval, and
 * m_attempting lets onStateChanged tell its own connection from one the app started. Reaching
 * Ready resets both the cycle and the attempt count.
 */
#include "platform/xmpp/XmppReconnect.h"

XmppReconnect::XmppReconnect(XmppStream* stream, std::unique_ptr<XmppTimer> timer, QObject* parent)
    : QObject(parent)
    , m_stream(stream)
    , m_timer(timer ? std::move(timer) : std::make_unique<XmppTimer>())
{
    Q_ASSERT(stream);
    connect(stream, &XmppStream::disconnected, this, &XmppReconnect::onDisconnected);
    connect(stream, &XmppStream::stateChanged, this, &XmppReconnect::onStateChanged);
}

XmppReconnect::~XmppReconnect()
{
    m_timer->stop();
}

void XmppReconnect::setActive(bool active)
{
    m_active = active;
    if (!active)
        cancel();
}

void XmppReconnect::setDelays(int firstDelayMs, int retryIntervalMs)
{
    m_firstDelayMs = firstDelayMs;
    m_retryIntervalMs = retryIntervalMs;
}

void XmppReconnect::cancel()
{
    m_timer->stop();
    m_inCycle = false;
}

void XmppReconnect::onStateChanged(XmppStream::State state)
{
    if (state == XmppStream::State::Ready) {
        m_inCycle = false;
        m_attempts = 0;
    } else if (state == XmppStream::State::Connecting && !m_attempting) {
        m_timer->stop(); // the app connected by itself
    }
}

void XmppReconnect::onDisconnected(const XmppStreamError& reason)
{
    if (!m_active || !reason.allowsReconnect()) {
        cancel();
        return;
    }
    m_scheduledDelayMs = m_inCycle ? m_retryIntervalMs : m_firstDelayMs;
    // The callback holds a QPointer, so a reconnector destroyed before the timer fires does
    // nothing.
    m_timer->start(m_scheduledDelayMs, [guard = QPointer<XmppReconnect>(this)] {
        if (guard)
            guard->attempt();
    });
    emit scheduled(m_scheduledDelayMs);
}

void XmppReconnect::attempt()
{
    // A stream that is deleted, already connecting or already connected needs no attempt.
    if (!m_active || !m_stream || m_stream->state() != XmppStream::State::Disconnected)
        return;
    m_inCycle = true;
    ++m_attempts;
    const QPointer<XmppReconnect> guard(this);
    // A listener of attempting may delete this object or the stream, hence the checks straight
    // after the emit.
    emit attempting(m_attempts);
    if (!guard || !m_stream)
        return;
    m_attempting = true;
    const bool started = m_stream->connectToServer();
    if (guard)
        m_attempting = false;
    // Settings that cannot work will not get better by waiting.
    if (guard && !started)
        cancel();
}
