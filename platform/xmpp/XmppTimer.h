#pragma once

#include <QTimer>
#include <functional>

// A single-shot timer behind a seam, so tests can stand in for time: they subclass it,
// record what was asked for and fire it by hand.
class XmppTimer
{
public:
    XmppTimer();
    virtual ~XmppTimer();
    XmppTimer(const XmppTimer&) = delete;
    XmppTimer& operator=(const XmppTimer&) = delete;

    // Calls `callback` once after `milliseconds`, replacing what was pending.
    virtual void start(int milliseconds, std::function<void()> callback);
    virtual void stop();
    [[nodiscard]] virtual bool isActive() const;

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};
