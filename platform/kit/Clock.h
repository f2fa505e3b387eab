#pragma once

#include <QDateTime>

// The one source of "now". Product code reads time only through Clock::now()/nowMs()
// and waits only through Timer, so tests can install a FakeClock and move time.
class Clock
{
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    [[nodiscard]] static QDateTime now();
    /// Milliseconds since 1970-01-01 UTC.
    [[nodiscard]] static qint64 nowMs();

    /// The clock in use: the system clock unless a test installed another.
    [[nodiscard]] static Clock& current();

    /// Installs `clock` (not owned) for tests; nullptr restores the system clock.
    static void setForTests(Clock* clock);

    [[nodiscard]] virtual qint64 currentMs() const = 0;
};
