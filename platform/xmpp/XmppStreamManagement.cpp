/*
 * Keeps the stream management bookkeeping on both sides. Each received stanza gets a rising mark
 * from received(). hold() and release() keep marks back, and handled() turns the marks into the
 * 32-bit count sent to the server. Each sent stanza is kept by sent() until acknowledge(),
 * confirmFirst() or a new session drops it. Dropped and refused ids gather for takeSettled().
 * Marks only grow, even across reset(), so a mark from an earlier session is never taken for a
 * current one.
 */
#include "platform/xmpp/XmppStreamManagement.h"

#include "platform/xmpp/XmlElement.h"

#include <algorithm>
#include <utility>

// A missing h gives Missing. Spaces are trimmed, but the value must be an unsigned number that
// fits in 32 bits, so "4294967296" gives NotANumber.
XmppStreamManagement::Count XmppStreamManagement::readCount(const XmlElement& element)
{
    if (!element.hasAttribute(u"h"))
        return { Count::Fault::Missing, 0 };
    bool ok = false;
    const qulonglong h = element.attribute(u"h").trimmed().toULongLong(&ok);
    if (!ok || h > 0xFFFFFFFFull)
        return { Count::Fault::NotANumber, 0 };
    return { Count::Fault::None, quint32(h) };
}

void XmppStreamManagement::reset()
{
    const quint64 lastMark = m_lastMark;
    *this = XmppStreamManagement();
    // Marks held before stay stale: the next count starts after them.
    m_lastMark = m_countFrom = lastMark;
}

// Counting restarts at the current mark with a zero base; the server is not yet taken to count
// until serverEnabled().
void XmppStreamManagement::startCounting()
{
    m_counting = true;
    m_serverCounts = false;
    m_ackSent.reset();
    m_acked = 0;
    m_countFrom = m_lastMark;
    m_countBase = 0;
    m_held.clear();
}

void XmppStreamManagement::serverEnabled(const QString& resumeId)
{
    m_ackSent.reset();
    m_serverCounts = true;
    m_resumeId = resumeId;
    m_countFrom = m_lastMark;
    m_countBase = 0;
    m_held.clear();
}

// Unasked, an answer goes only when the server counts and the count moved since the last one sent;
// asked, one always goes. Example: 5 sent before and handled() now 3 (a hold came later), so 5 is
// sent again.
std::optional<quint32> XmppStreamManagement::takeAckToSend(bool asked)
{
    quint32 h = handled();
    // The server has dropped what it was told of: a lower count ends the session.
    // Unsigned arithmetic wraps as the counter does.
    if (m_ackSent && qint32(h - *m_ackSent) < 0)
        h = *m_ackSent;
    if (!asked && (!serverCounts() || m_ackSent == h))
        return std::nullopt;
    m_ackSent = h;
    return h;
}

// Future counts continue from the number given for resumption: it becomes the base, and the marks
// start after the current one.
quint32 XmppStreamManagement::countForResume()
{
    const quint32 h = handled();
    m_countBase = h;
    m_countFrom = m_lastMark;
    m_held.clear();
    m_ackSent = h;
    return h;
}

// Only resendable messages outlive counting; other kept stanzas are dropped.
void XmppStreamManagement::stopCounting()
{
    m_counting = false;
    m_resumeId.clear();
    m_held.clear();
    std::erase_if(m_kept, [](const Sent& s) { return !s.resendable; });
}

void XmppStreamManagement::sent(
    const QByteArray& bytes, const QString& id, bool resendable, QByteArray late)
{
    if (m_counting || resendable)
        m_kept.push_back({ bytes, id, resendable, false, std::move(late) });
}

bool XmppStreamManagement::keeps(const QString& id) const
{
    return !id.isEmpty()
        && std::any_of(m_kept.begin(), m_kept.end(), [&id](const Sent& s) { return s.id == id; });
}

quint64 XmppStreamManagement::received()
{
    // m_reporting names the stanza whose report is running, so handled() leaves it out until
    // reported().
    m_reporting = ++m_lastMark;
    // Nothing is counted then: the count starts after what came before.
    if (!m_counting)
        m_countFrom = m_lastMark;
    return m_lastMark;
}

void XmppStreamManagement::reported()
{
    m_reporting = 0;
}

// Only a mark of the current counting period is held. With m_countFrom 10 and m_lastMark 12,
// hold(11) answers 11 while hold(10) or hold(13) answers 0.
quint64 XmppStreamManagement::hold(quint64 mark)
{
    if (!m_counting || mark <= m_countFrom || mark > m_lastMark)
        return 0;
    m_held.insert(mark);
    return mark;
}

void XmppStreamManagement::release(quint64 mark)
{
    m_held.erase(mark);
}

// Everything before the first held mark counts as handled. Example: m_countFrom 10, base 0,
// m_lastMark 15 and held {13} give 12 - 10 = 2.
quint32 XmppStreamManagement::handled() const
{
    quint64 lastHandled = m_held.empty() ? m_lastMark : *m_held.begin() - 1;
    // A stanza being reported may still be held by its report.
    if (m_reporting > m_countFrom)
        lastHandled = std::min(lastHandled, m_reporting - 1);
    // Unsigned arithmetic wraps as the counter does.
    return m_countBase + quint32(lastHandled - m_countFrom);
}

// Example: m_acked 3 with 4 kept: h 5 drops the first 2, while h 10 (7 new) or h 2 (wraps to a
// huge number) answers false and drops nothing.
bool XmppStreamManagement::acknowledge(quint32 h)
{
    // Unsigned arithmetic wraps as the counter does.
    const quint32 newly = h - m_acked;
    if (newly > m_kept.size())
        return false;
    dropFirst(newly);
    m_acked = h;
    return true;
}

void XmppStreamManagement::confirmFirst(qsizetype count)
{
    // A negative count drops nothing; a count beyond the kept list drops them all.
    dropFirst(std::min<std::size_t>(std::size_t(std::max<qsizetype>(count, 0)), m_kept.size()));
}

void XmppStreamManagement::dropFirst(std::size_t count)
{
    const auto end = m_kept.begin() + std::ptrdiff_t(count);
    for (auto it = m_kept.begin(); it != end; ++it) {
        // A refused one was told when it was refused.
        if (it->resendable && !it->refused && !it->id.isEmpty())
            m_settled.append(it->id);
    }
    m_kept.erase(m_kept.begin(), end);
}

// Every kept copy with this id is marked refused, but the id is settled at most once, and only
// when a resendable copy was kept.
void XmppStreamManagement::refuse(const QString& id)
{
    if (id.isEmpty())
        return;
    bool told = false;
    for (Sent& sent : m_kept) {
        if (sent.id != id || sent.refused)
            continue;
        sent.refused = true;
        if (sent.resendable && !std::exchange(told, true))
            m_settled.append(id);
    }
}

QStringList XmppStreamManagement::takeSettled()
{
    return std::exchange(m_settled, {});
}

std::vector<QByteArray> XmppStreamManagement::unconfirmed() const
{
    std::vector<QByteArray> bytes;
    bytes.reserve(m_kept.size());
    // Kept stanzas are given in the order they were sent.
    for (const Sent& sent : m_kept)
        bytes.push_back(sent.again());
    return bytes;
}

// Resendable, unrefused messages move out to go again; reset() then drops everything else while
// keeping the last mark.
std::vector<XmppStreamManagement::Sent> XmppStreamManagement::takeForNewSession()
{
    std::vector<Sent> again;
    for (Sent& sent : m_kept) {
        if (sent.resendable && !sent.refused)
            again.push_back(std::move(sent));
    }
    reset();
    return again;
}
