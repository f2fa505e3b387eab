#pragma once

#include "platform/kit/Clock.h"

#include <QList>
#include <QPointer>

class Timer;

// A clock for tests that stands still until advanced. While it is installed, Timer
// objects started against it fire only from advance(), in due order, each seeing
// the clock at its due time. Constructing installs it; destroying restores the
// system clock and stops the timers it held.
class FakeClock final : public Clock
{
public:
    /// Default start: 2013-05-01 09:41:00 UTC.
    explicit FakeClock(const QDateTime& start = {});
    ~FakeClock() override;

    [[nodiscard]] qint64 currentMs() const override { return m_nowMs; }

    /// Moves time forward by `ms` (>= 0), firing every timer that falls due on the way;
    /// advance(0) fires timers already due.
    void advance(qint64 ms);
    /// Moves time forward to `when` (no-op when `when` is in the past).
    void advanceTo(const QDateTime& when);
    /// Sets the time without firing timers (e.g. the user changed the device clock).
    void setNow(const QDateTime& when);

    /// Timers waiting on this clock.
    [[nodiscard]] int pendingTimers() const;

private:
    friend class Timer;
    void schedule(Timer* timer);
    void unschedule(Timer* timer);

    qint64 m_nowMs = 0;
    QList<QPointer<Timer>> m_timers;
};
