/*
 * Wraps one single-shot QTimer with one pending callback: start replaces the callback, stop clears
 * it, and a timeout hands the callback out before running it, so each start fires at most once.
 */
#include "platform/xmpp/XmppTimer.h"

XmppTimer::XmppTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Moved out first: the callback may start the timer again.
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback)
            callback();
    });
}

XmppTimer::~XmppTimer() = default;

void XmppTimer::start(int milliseconds, std::function<void()> callback)
{
    m_callback = std::move(callback);
    m_timer.start(milliseconds);
}

void XmppTimer::stop()
{
    m_timer.stop();
    m_callback = nullptr;
}

bool XmppTimer::isActive() const
{
    return m_timer.isActive();
}
