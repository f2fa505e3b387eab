#pragma once

#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppTimer.h"

#include <QObject>
#include <QPointer>
#include <memory>

// Brings a stream back after an accidental disconnection: the first attempt 2 s after
// the stream went down, then one every 20 s while attempts keep failing; a stream
// that becomes ready again starts the cycle afresh. Nothing is tried after a close
// the app asked for or after a failure that retrying cannot mend (see
// XmppStreamError::allowsReconnect): a refused password, a session taken over by
// another login, a server failing the security checks.
class XmppReconnect final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFirstDelayMs = 2000;
    static constexpr int kRetryIntervalMs = 20000;

    // The timer is injectable so tests can drive time; by default a real one.
    explicit XmppReconnect(
        XmppStream* stream, std::unique_ptr<XmppTimer> timer = {}, QObject* parent = nullptr);
    ~XmppReconnect() override;

    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return m_active; }
    void setDelays(int firstDelayMs, int retryIntervalMs);

    [[nodiscard]] bool isScheduled() const { return m_timer->isActive(); }
    // Delay of the pending attempt, or of the last one scheduled.
    [[nodiscard]] int scheduledDelayMs() const { return m_scheduledDelayMs; }
    [[nodiscard]] int attemptCount() const { return m_attempts; }
    void cancel();

signals:
    void scheduled(int delayMs);
    void attempting(int attempt);

private:
    void onDisconnected(const XmppStreamError& reason);
    void onStateChanged(XmppStream::State state);
    void attempt();

    QPointer<XmppStream> m_stream;
    std::unique_ptr<XmppTimer> m_timer;
    bool m_active = true;
    bool m_inCycle = false; // an attempt of this cycle was made and has not succeeded
    bool m_attempting = false;
    int m_firstDelayMs = kFirstDelayMs;
    int m_retryIntervalMs = kRetryIntervalMs;
    int m_scheduledDelayMs = 0;
    int m_attempts = 0;
};
