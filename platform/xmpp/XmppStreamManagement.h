#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <set>
#include <vector>

class XmlElement;

// What the client sent that the server has not confirmed yet, and the stanza counts
// of stream management (XEP-0198) both ways.
//
// While counting (stream management enabled), every stanza sent is kept until an
// ack covers it, and a resumed session sends them all again. Without it, only
// messages worth sending again are kept, and an answered ping confirms the ones
// sent before it. A new session sends again the kept messages the server never
// confirmed and never refused. Counts are 32-bit and wrap, as on the wire.
//
// What the client acknowledges counts only the stanzas it has handled, in order: one
// it holds (the app could not keep it yet) holds the count at itself, so the server
// keeps it and everything after it until it is released.
class XmppStreamManagement final
{
public:
    struct Sent
    {
        QByteArray bytes;
        QString id;
        bool resendable = false; // a message with a body or a receipt
        bool refused = false; // the server answered it with an error
        // What goes when it goes again: the message stamped with the time it was first
        // sent. Empty: the bytes as they are.
        QByteArray late;

        [[nodiscard]] const QByteArray& again() const { return late.isEmpty() ? bytes : late; }
    };

    // The count in a server's `h`: a decimal of at most 32 bits, or why it is none.
    struct Count
    {
        enum class Fault { None, Missing, NotANumber };
        Fault fault = Fault::None;
        quint32 value = 0;
    };
    [[nodiscard]] static Count readCount(const XmlElement& element);

    // Forgets everything: another account, or the app closed the stream.
    void reset();

    // <enable/> went out: from now on every stanza sent counts.
    void startCounting();
    // The server refused to enable: keep only what plain resending needs.
    void stopCounting();
    [[nodiscard]] bool isCounting() const { return m_counting; }
    // <enabled/>: the server counts what it sends from here on; the session can be
    // resumed under `resumeId` when it is not empty.
    void serverEnabled(const QString& resumeId);
    // The server counts what it sends (it said <enabled/>, or resumed).
    [[nodiscard]] bool serverCounts() const { return m_counting && m_serverCounts; }
    void setServerCounts() { m_serverCounts = true; }
    // The count to acknowledge now, or nothing when the last one sent still holds (an
    // ask, `asked`, is answered anyway). Never less than a count sent before.
    [[nodiscard]] std::optional<quint32> takeAckToSend(bool asked = false);
    [[nodiscard]] const QString& resumeId() const { return m_resumeId; }
    void forgetResume() { m_resumeId.clear(); }
    // A resume is asked for: the count to tell the server. The count goes on from it, and
    // what is held now comes again from the server, to be held anew.
    [[nodiscard]] quint32 countForResume();

    // `late`: what to send when it goes again, when that differs from `bytes`.
    void sent(const QByteArray& bytes, const QString& id, bool resendable, QByteArray late = {});
    // Whether a sent stanza of this id is kept (it goes again by itself).
    [[nodiscard]] bool keeps(const QString& id) const;
    // A stanza from the server arrived and its report runs: answers its mark, for hold().
    // It is not handled until reported(), so no ack covers it before.
    quint64 received();
    // The report of the stanza last received is over: handled, unless it is held.
    void reported();
    // The mark of the stanza whose report runs; 0 outside a report.
    [[nodiscard]] quint64 reporting() const { return m_reporting; }
    // The stanza of `mark` is not handled yet: neither it nor any after it is acknowledged
    // until release(). Answers the mark held, or 0 when nothing is held (not counting,
    // or a mark from before the server's count started).
    [[nodiscard]] quint64 hold(quint64 mark);
    void release(quint64 mark);
    // The stanzas handled in order since the server's count started (mod 2^32).
    [[nodiscard]] quint32 handled() const;

    // The server has handled `h` stanzas of this session (mod 2^32). False when that
    // is more than was sent: nothing is dropped then.
    [[nodiscard]] bool acknowledge(quint32 h);
    // Without counting: the first `count` kept messages reached the server.
    void confirmFirst(qsizetype count);
    [[nodiscard]] qsizetype pending() const { return qsizetype(m_kept.size()); }

    // The server refused the message with this id for good.
    void refuse(const QString& id);
    // The ids of messages worth sending again that the server confirmed or refused since
    // the last call: none of them goes again.
    [[nodiscard]] QStringList takeSettled();

    // Everything kept, oldest first, to send again on a resumed session (still kept).
    [[nodiscard]] std::vector<QByteArray> unconfirmed() const;
    // A new session: the messages to send again, oldest first; the rest is forgotten
    // and the counts start over.
    [[nodiscard]] std::vector<Sent> takeForNewSession();

private:
    void dropFirst(std::size_t count);

    std::deque<Sent> m_kept;
    bool m_counting = false;
    bool m_serverCounts = false;
    std::optional<quint32> m_ackSent; // the last count we acknowledged
    quint32 m_acked = 0; // the server's last h
    QString m_resumeId;
    QStringList m_settled;
    // Stanzas received are marked 1, 2, ... over this object's whole life, so a mark held
    // under an earlier count is never taken for one of a later count.
    quint64 m_lastMark = 0;
    quint64 m_countFrom = 0; // the last mark before the server's count started
    quint32 m_countBase = 0; // the count at that point
    std::set<quint64> m_held;
    quint64 m_reporting = 0; // the mark whose report runs; 0: none
};
