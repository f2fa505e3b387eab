#pragma once

#include "platform/xmpp/XmppTimer.h"

#include <QString>
#include <functional>
#include <optional>

// Whether the server still answers, for XmppStream: one ask out at a time (an ack
// request with stream management, else a ping), a limit on the wait for its answer,
// and an ask of the stream's own when nothing was heard for a while. The stream
// writes the asks and decides what a silence means; this keeps the waiting.
class XmppLiveness final
{
public:
    // `silent`: an answer did not come in time; `idle`: nothing was heard for the idle time.
    XmppLiveness(std::function<void()> silent, std::function<void()> idle);

    // Something came in (or the stream became ready): the idle ask is due after `idleMs`;
    // never when 0.
    void heard(int idleMs);

    // Whether an ask may go out now: not while one is out; another is due once that one
    // is answered then.
    [[nodiscard]] bool mayAsk();
    // An ask went out: an ack request, or the ping `pingId`, whose answer confirms the
    // first `covers` kept messages. The answer must come within `timeoutMs` (0: no limit).
    void askedForAck(int timeoutMs);
    void askedByPing(const QString& pingId, qsizetype covers, int timeoutMs);

    [[nodiscard]] bool awaitsAck() const { return m_awaiting && m_pingId.isEmpty(); }
    // How many kept messages the answer confirms, when `id` names the ping out.
    [[nodiscard]] std::optional<qsizetype> pingAnswered(const QString& id) const;
    // The answer came: whether another ask is due.
    [[nodiscard]] bool answered();
    // The ack asked for will not come (the server refused stream management): whether
    // one was awaited. Another ask stays due if one was.
    [[nodiscard]] bool forgetAckAsk();

    // Closing: no timer runs any more.
    void stopTimers();
    // The stream ended: nothing is asked or awaited.
    void stop();

private:
    void asked(int timeoutMs);

    std::function<void()> m_silent;
    std::function<void()> m_idle;
    XmppTimer m_answerTimer;
    XmppTimer m_idleTimer;
    bool m_awaiting = false;
    bool m_askAgain = false;
    QString m_pingId; // the ping out; empty when the ask is an ack request
    qsizetype m_pingCovers = 0;
};
