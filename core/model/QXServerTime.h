#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <optional>

// Server times arrive as milliseconds on the server's clock. Every reader turns them into
// device-clock dates here: whole seconds (truncated toward zero) minus the offset
// "server clock - device clock" that the app context measured.
class QXServerTime final
{
public:
    // The window a clock value of the server is believed in (2000 to 2200 UTC).
    static constexpr qint64 kEarliestPlausibleMillis = 946'684'800'000;
    static constexpr qint64 kLatestPlausibleMillis = 7'258'118'400'000;

    // Ignored beyond the span of the plausible window.
    static void setOffsetSeconds(qint64 seconds);
    [[nodiscard]] static qint64 offsetSeconds();

    // Invalid for a value that is not a finite time within +-8.64e15 ms.
    [[nodiscard]] static QDateTime fromServerMillis(double millis);
    [[nodiscard]] static QDateTime fromServerMillisWithoutOffset(double millis);

    // A finite server clock value inside the plausible window.
    [[nodiscard]] static bool isPlausibleServerMillis(double millis);
    // The offset "server - device" in whole seconds a server clock value read now implies;
    // nothing when the value is implausible, so a broken reply never moves every date.
    [[nodiscard]] static std::optional<qint64> offsetFromServerMillis(
        double serverMillis, qint64 deviceMillis);

    // The inverse for values sent back to the server (e.g. paging cursors): device date
    // plus the offset, in milliseconds; 0 for an invalid date.
    [[nodiscard]] static qint64 toServerMillis(const QDateTime& deviceDate);
};
