#include "platform/kit/Timer.h"

#include "platform/kit/Clock.h"
#include "platform/kit/FakeClock.h"

#include <QPointer>

Timer::Timer(QObject* parent)
    : QObject(parent)
{
    m_qtimer.setTimerType(Qt::PreciseTimer);
    connect(&m_qtimer, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer()
{
    if (m_fake)
        m_fake->unschedule(this);
}

void Timer::setInterval(int ms)
{
    m_intervalMs = std::max(ms, 0);
}

void Timer::start()
{
    stop();
    m_active = true;
    m_dueMs = Clock::nowMs() + m_intervalMs;
    if (auto* fake = dynamic_cast<FakeClock*>(&Clock::current())) {
        m_fake = fake;
        fake->schedule(this);
        return;
    }
    m_qtimer.setSingleShot(m_singleShot);
    m_qtimer.start(m_intervalMs);
}

void Timer::start(int ms)
{
    setInterval(ms);
    start();
}

void Timer::stop()
{
    m_active = false;
    m_qtimer.stop();
    if (m_fake) {
        m_fake->unschedule(this);
        m_fake = nullptr;
    }
}

qint64 Timer::remainingMs() const
{
    if (!m_active)
        return -1;
    // On the main loop the wait runs in real time, whatever the device's clock does
    // meanwhile (set forward by the user, or by a script's "later").
    if (!m_fake)
        return std::max(m_qtimer.remainingTime(), 0);
    return std::max<qint64>(m_dueMs - Clock::nowMs(), 0);
}

Timer* Timer::singleShot(int ms, QObject* context, std::function<void()> fn)
{
    Q_ASSERT(context);
    auto* timer = new Timer(context);
    timer->m_singleShot = true;
    timer->m_deleteAfterFire = true;
    timer->m_callback = std::move(fn);
    timer->start(ms);
    return timer;
}

Timer* Timer::repeating(int ms, QObject* context, std::function<void()> fn)
{
    Q_ASSERT(context);
    auto* timer = new Timer(context);
    timer->m_callback = std::move(fn);
    timer->start(ms);
    return timer;
}

void Timer::fireFromFakeClock()
{
    if (m_singleShot) {
        m_fake->unschedule(this);
        m_fake = nullptr;
    } else {
        // A zero interval would never let the fake clock move on.
        m_dueMs += std::max(m_intervalMs, 1);
        m_fake->schedule(this);
    }
    fire();
}

void Timer::detachFromFakeClock()
{
    m_fake = nullptr;
    m_active = false;
}

void Timer::fire()
{
    if (m_singleShot)
        m_active = false;
    else if (!m_fake)
        m_dueMs = Clock::nowMs() + m_intervalMs;
    QPointer<Timer> self(this);
    if (m_callback) {
        // The callback may destroy this timer (through its context), so run a copy.
        const std::function<void()> callback = m_callback;
        callback();
    }
    if (!self)
        return;
    emit timeout();
    if (self && m_deleteAfterFire && !m_active)
        deleteLater();
}
