/*
 * Gives the current time from a test-installed clock when one is set, otherwise from a static
 * system clock reading real epoch milliseconds.
 */
#include "platform/kit/Clock.h"

namespace {

class SystemClock final : public Clock
{
public:
    qint64 currentMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

SystemClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

// Not owned: setForTests only stores the pointer, so the clock must outlive its installation.
Clock* g_installed = nullptr;

} // namespace

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

qint64 Clock::nowMs()
{
    return current().currentMs();
}

Clock& Clock::current()
{
    return g_installed ? *g_installed : systemClock();
}

void Clock::setForTests(Clock* clock)
{
    g_installed = clock;
}
