/*
 * Groups entries into day sections in a single pass, comparing each entry's day with the day of
 * the entry before it.
 */
#include "content/album/QXDaySections.h"

#include "core/model/QXUtilities.h"

namespace QXDaySections {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 kReferenceDateEpochSeconds = 978307200;

} // namespace

QString dayKey(const QDateTime& date)
{
    return date.isValid() ? QXUtilities::formaterDateString(date, QStringLiteral("yyyy-MM-dd"))
                          : QString();
}

QString titleForDate(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    // For example, 2001-01-02 00:00 UTC is 86400 seconds after the reference date, so the title is
    // "86400.000000".
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateEpochSeconds;
    return QString::asprintf("%f", seconds);
}

QList<TableSection> group(qsizetype count, const std::function<QDateTime(qsizetype)>& dateOf,
    const std::function<TableItemPtr(qsizetype)>& itemOf)
{
    QList<TableSection> sections;
    QString previousKey;
    for (qsizetype i = 0; i < count; ++i) {
        const QDateTime date = dateOf(i);
        const QString key = dayKey(date);
        // A new section starts at the first entry and at each change of day. An undated entry's
        // empty key also differs from a dated one's, so a run of undated entries shares one
        // untitled section.
        if (i == 0 || key != previousKey)
            sections.append(TableSection { titleForDate(date), {} });
        // The key is kept even when the row turns out null, so a dropped entry still joins or
        // splits days.
        previousKey = key;
        if (TableItemPtr item = itemOf(i))
            sections.last().items.append(std::move(item));
    }
    return sections;
}

} // namespace QXDaySections
