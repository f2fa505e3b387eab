/*
 * Keeps fake time in m_nowMs and holds the started timers through QPointer. Timer adds and removes
 * itself with schedule() and unschedule(). advance() fires due timers one at a time, earliest
 * first, setting the time to each one's due time. It rescans after every fire, because a timer may
 * reschedule itself, start others or delete them. Constructing installs the clock, and destroying
 * detaches the timers and uninstalls it only if it is still current.
 */
#include "platform/kit/FakeClock.h"

#include "platform/kit/Timer.h"

namespace {
const QDateTime kDefaultStart(QDate(2013, 5, 1), QTime(9, 41), Qt::UTC);
}

FakeClock::FakeClock(const QDateTime& start)
    : m_nowMs((start.isValid() ? start : kDefaultStart).toMSecsSinceEpoch())
{
    Clock::setForTests(this);
}

FakeClock::~FakeClock()
{
    for (const QPointer<Timer>& timer : std::as_const(m_timers)) {
        if (timer)
            timer->detachFromFakeClock();
    }
    if (&Clock::current() == this)
        Clock::setForTests(nullptr);
}

void FakeClock::advance(qint64 ms)
{
    Q_ASSERT(ms >= 0);
    // A negative step counts as zero when the assertion is compiled out.
    const qint64 target = m_nowMs + std::max<qint64>(ms, 0);
    for (;;) {
        m_timers.removeIf([](const QPointer<Timer>& t) { return t.isNull(); });
        Timer* next = nullptr;
        // m_timers is in scheduling order, so ties fire first-come first-served.
        for (const QPointer<Timer>& t : std::as_const(m_timers)) {
            if (t->dueMs() <= target && (!next || t->dueMs() < next->dueMs()))
                next = t;
        }
        if (!next)
            break;
        // An overdue timer fires at the current time, so time never moves back.
        m_nowMs = std::max(m_nowMs, next->dueMs());
        next->fireFromFakeClock();
    }
    m_nowMs = target;
}

void FakeClock::advanceTo(const QDateTime& when)
{
    const qint64 target = when.toMSecsSinceEpoch();
    if (target > m_nowMs)
        advance(target - m_nowMs);
}

void FakeClock::setNow(const QDateTime& when)
{
    m_nowMs = when.toMSecsSinceEpoch();
}

int FakeClock::pendingTimers() const
{
    int count = 0;
    for (const QPointer<Timer>& t : m_timers) {
        if (t)
            ++count;
    }
    return count;
}

void FakeClock::schedule(Timer* timer)
{
    // Removing first moves a restarted timer to the end, listed once, and prunes deleted ones.
    unschedule(timer);
    m_timers.append(timer);
}

void FakeClock::unschedule(Timer* timer)
{
    m_timers.removeIf([timer](const QPointer<Timer>& t) { return t.isNull() || t == timer; });
}
