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
    constexpr qint64 kMaxOffsetSeconds = kLatestPlausibleMillis / 1000;
    if (seconds > kMaxOffsetSeconds || seconds < -kMaxOffsetSeconds)
        return;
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

bool QXServerTime::isPlausibleServerMillis(double millis)
{
    return std::isfinite(millis) && millis >= double(kEarliestPlausibleMillis)
        && millis <= double(kLatestPlausibleMillis);
}

std::optional<qint64> QXServerTime::offsetFromServerMillis(double serverMillis, qint64 deviceMillis)
{
    if (!isPlausibleServerMillis(serverMillis) || deviceMillis < 0
        || deviceMillis > kLatestPlausibleMillis)
        return std::nullopt;
    // The server's whole seconds (as every server time is read) against the device's
    // exact time, cut toward zero.
    const auto serverSeconds = double(qint64(serverMillis) / 1000);
    return qint64(std::trunc(serverSeconds - double(deviceMillis) / 1000.0));
}

qint64 QXServerTime::toServerMillis(const QDateTime& deviceDate)
{
    if (!deviceDate.isValid())
        return 0;
    return (deviceDate.toSecsSinceEpoch() + offsetSeconds()) * 1000;
}
