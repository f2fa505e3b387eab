#pragma once

#include <QDateTime>
#include <QtGlobal>

// Server times arrive as milliseconds on the server's clock. Every reader turns them into
// device-clock dates here: whole seconds (truncated toward zero) minus the offset
// "server clock - device clock" that the app context measured.
class QXServerTime final
{
public:
    static void setOffsetSeconds(qint64 seconds);
    [[nodiscard]] static qint64 offsetSeconds();

    // Invalid for a value that is not a finite time within +-8.64e15 ms.
    [[nodiscard]] static QDateTime fromServerMillis(double millis);
    [[nodiscard]] static QDateTime fromServerMillisWithoutOffset(double millis);

    // The inverse for values sent back to the server (e.g. paging cursors): device date
    // plus the offset, in milliseconds; 0 for an invalid date.
    [[nodiscard]] static qint64 toServerMillis(const QDateTime& deviceDate);
};
