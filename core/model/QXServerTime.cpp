#include "core/model/QXServerTime.h"

#include <atomic>
#include <cmath>

namespace {

// The widest range a JavaScript date covers; anything beyond is noise, not a time.
constexpr qint64 kMaxMillis = 8'640'000'000'000'000;

std::atomic<qint64> g_offsetSeconds { 0 };

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

bool wholeSeconds(double millis, qint64* seconds)
{
    if (!std::isfinite(millis) || std::fabs(millis) > double(kMaxMillis))
        return false;
    // Whole milliseconds first, so the division is exact; both steps truncate toward zero.
    *seconds = qint64(millis) / 1000;
    return true;
}

} // namespace

void QXServerTime::setOffsetSeconds(qint64 seconds)
{
    g_offsetSeconds.store(seconds, std::memory_order_relaxed);
}

qint64 QXServerTime::offsetSeconds()
{
    return g_offsetSeconds.load(std::memory_order_relaxed);
}

QDateTime QXServerTime::fromServerMillis(double millis)
{
    qint64 seconds = 0;
    if (!wholeSeconds(millis, &seconds))
        return {};
    return fromSeconds(seconds - offsetSeconds());
}

QDateTime QXServerTime::fromServerMillisWithoutOffset(double millis)
{
    qint64 seconds = 0;
    if (!wholeSeconds(millis, &seconds))
        return {};
    return fromSeconds(seconds);
}

qint64 QXServerTime::toServerMillis(const QDateTime& deviceDate)
{
    if (!deviceDate.isValid())
        return 0;
    return (deviceDate.toSecsSinceEpoch() + offsetSeconds()) * 1000;
}
