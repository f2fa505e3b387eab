/*
 * Tracks one outstanding ask through m_awaiting, m_askAgain and the ping id, with two timers that
 * call the silent and idle callbacks. The stream calls mayAsk before sending, records the ask with
 * askedForAck or askedByPing, and ends the wait with answered or forgetAckAsk.
 */
#include "platform/xmpp/XmppLiveness.h"

#include <utility>

XmppLiveness::XmppLiveness(std::function<void()> silent, std::function<void()> idle)
    : m_silent(std::move(silent))
    , m_idle(std::move(idle))
{ }

void XmppLiveness::heard(int idleMs)
{
    // With idleMs 0 or less, a running idle timer is left as it is.
    if (idleMs > 0)
        m_idleTimer.start(idleMs, m_idle);
}

bool XmppLiveness::mayAsk()
{
    if (m_awaiting) {
        // Remembers the refused ask, so the next answered() reports that another is due.
        m_askAgain = true;
        return false;
    }
    return true;
}

void XmppLiveness::askedForAck(int timeoutMs)
{
    // An empty ping id marks the ask as an ack request, which awaitsAck checks.
    m_pingId.clear();
    m_pingCovers = 0;
    asked(timeoutMs);
}

void XmppLiveness::askedByPing(const QString& pingId, qsizetype covers, int timeoutMs)
{
    m_pingId = pingId;
    m_pingCovers = covers;
    asked(timeoutMs);
}

void XmppLiveness::asked(int timeoutMs)
{
    m_awaiting = true;
    if (timeoutMs > 0)
        m_answerTimer.start(timeoutMs, m_silent);
}

std::optional<qsizetype> XmppLiveness::pingAnswered(const QString& id) const
{
    if (!m_awaiting || m_pingId.isEmpty() || id != m_pingId)
        return std::nullopt;
    return m_pingCovers;
}

bool XmppLiveness::answered()
{
    m_awaiting = false;
    m_answerTimer.stop();
    return std::exchange(m_askAgain, false);
}

bool XmppLiveness::forgetAckAsk()
{
    // Only an ack ask is dropped here. A ping ask stays awaited, and m_askAgain is kept either
    // way.
    if (!awaitsAck())
        return false;
    m_awaiting = false;
    m_answerTimer.stop();
    return true;
}

void XmppLiveness::stopTimers()
{
    m_idleTimer.stop();
    m_answerTimer.stop();
}

void XmppLiveness::stop()
{
    stopTimers();
    m_awaiting = false;
    m_askAgain = false;
}
