#pragma once

#include "platform/framework/table/TableSection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// Day sections of content lists: consecutive entries of one "yyyy-MM-dd" day (device
// time zone) share a section, titled with the first entry's time as seconds since
// 1 January 2001 UTC ("%f"), which the date header shows as a day. The entries are not
// sorted: a day that comes back later starts another section. An entry without a time
// goes to a section without a title (no header) rather than to a made-up day.
namespace QXDaySections {

/// "yyyy-MM-dd" of `date` in the device time zone; empty for no date.
[[nodiscard]] QString dayKey(const QDateTime& date);
/// "%f" of `date` in seconds since the reference date; empty for no date.
[[nodiscard]] QString titleForDate(const QDateTime& date);

/// The sections of `count` entries in order; `dateOf(i)` is entry i's time and
/// `itemOf(i)` its row (a null row is left out, its day still counts).
[[nodiscard]] QList<TableSection> group(qsizetype count,
    const std::function<QDateTime(qsizetype)>& dateOf,
    const std::function<TableItemPtr(qsizetype)>& itemOf);

} // namespace QXDaySections
