#include "platform/xmpp/XmppStreamManagement.h"

#include "platform/xmpp/XmlElement.h"

#include <algorithm>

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
    *this = XmppStreamManagement();
}

void XmppStreamManagement::startCounting()
{
    m_counting = true;
    m_serverCounts = false;
    m_ackSent.reset();
    m_inbound = 0;
    m_acked = 0;
}

void XmppStreamManagement::serverEnabled(const QString& resumeId)
{
    m_inbound = 0;
    m_ackSent.reset();
    m_serverCounts = true;
    m_resumeId = resumeId;
}

std::optional<quint32> XmppStreamManagement::takeAckToSend()
{
    if (!serverCounts() || m_ackSent == m_inbound)
        return std::nullopt;
    m_ackSent = m_inbound;
    return m_inbound;
}

void XmppStreamManagement::stopCounting()
{
    m_counting = false;
    m_resumeId.clear();
    std::erase_if(m_kept, [](const Sent& s) { return !s.resendable; });
}

void XmppStreamManagement::sent(const QByteArray& bytes, const QString& id, bool resendable)
{
    if (m_counting || resendable)
        m_kept.push_back({ bytes, id, resendable, false });
}

void XmppStreamManagement::received()
{
    if (m_counting)
        ++m_inbound;
}

bool XmppStreamManagement::acknowledge(quint32 h)
{
    // Unsigned arithmetic wraps as the counter does.
    const quint32 newly = h - m_acked;
    if (newly > m_kept.size())
        return false;
    m_kept.erase(m_kept.begin(), m_kept.begin() + std::ptrdiff_t(newly));
    m_acked = h;
    return true;
}

void XmppStreamManagement::confirmFirst(qsizetype count)
{
    const auto n = std::min<std::size_t>(std::size_t(std::max<qsizetype>(count, 0)), m_kept.size());
    m_kept.erase(m_kept.begin(), m_kept.begin() + std::ptrdiff_t(n));
}

void XmppStreamManagement::refuse(const QString& id)
{
    if (id.isEmpty())
        return;
    for (Sent& sent : m_kept) {
        if (sent.id == id)
            sent.refused = true;
    }
}

std::vector<QByteArray> XmppStreamManagement::unconfirmed() const
{
    std::vector<QByteArray> bytes;
    bytes.reserve(m_kept.size());
    for (const Sent& sent : m_kept)
        bytes.push_back(sent.bytes);
    return bytes;
}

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
