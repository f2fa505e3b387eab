#pragma once

#include "core/model/QXLocation.h"
#include "core/model/QXTrafficControlLevel.h"

#include <QDateTime>
#include <QString>

// Network types the app context reports.
enum QXNetworkType : int {
    QXNetworkNone = 0,
    QXNetworkWifi = 1,
    QXNetworkMobile = 3,
};

// Image qualities 0-6: 0 a large picture, 1 the smallest thumbnail, rising to 6.
using QXImageQuality = int;

// Texts shown beside content and the one place where a server image path becomes a URL.
// Time texts read "now" and image URLs read the traffic level, network type and media
// server through QXModelHooks. Dates are formatted in the process's default zone
// (IcuDateFormat::setDefaultTimeZone). Missing values give an empty text, never "(null)".
class QXUtilities final
{
public:
    QXUtilities() = delete;

    // "n分钟前", "n小时前", "n天前", a date, or "很久前". Empty for an invalid date.
    [[nodiscard]] static QString formatedStringSinceDate(const QDateTime& date);
    // The date in an ICU pattern ("yyyy-MM-dd", "M月d日 HH:mm"); empty for an invalid date.
    [[nodiscard]] static QString formaterDateString(const QDateTime& date, const QString& format);
    // The date a whole text gives in an ICU pattern; invalid when it does not parse.
    [[nodiscard]] static QDateTime parseDateString(const QString& text, const QString& format);
    // A "yyyy-MM-dd" text (blanks before it allowed): the day's midnight in the default
    // zone, read without a date formatter. Invalid for any other text or no such day.
    [[nodiscard]] static QDateTime parseDayString(const QString& text);
    // The calendar day of a date in the default zone; invalid for an invalid date.
    [[nodiscard]] static QDate dayInDefaultZone(const QDateTime& date);
    // "0.01km", "9.49km", "99.5km", "151km"; empty for an infinite distance.
    [[nodiscard]] static QString formaterDistanceString(double kilometres);
    // "来自iPhone" and the like for a client kind.
    [[nodiscard]] static QString formaterSourceString(int source);
    // "6月1日 15:00开始 为期2天"; empty if either date is invalid.
    [[nodiscard]] static QString formaterDayintervalStringFrom(
        const QDateTime& start, const QDateTime& end);
    // The place's remark; empty for no location.
    [[nodiscard]] static QString formaterPlacesString(const QXLocationPtr& location);

    // `text` without the spaces and tabs at either end: the platform's white-space set,
    // every space separator (a full-width U+3000 too) and the tab. Line breaks stay.
    [[nodiscard]] static QString trimSpacesAndTabs(const QString& text);

    // Old private-use emoji codes replaced by their Unicode emoji; everything else as is.
    [[nodiscard]] static QString stringByConvertingEmojiEncoding(const QString& text);

    // URL of an image sized for the current traffic level; empty at level 0, for an
    // empty path or a quality outside 0-6.
    [[nodiscard]] static QString imagePath(const QString& path, QXImageQuality quality);
    [[nodiscard]] static QString imagePath(
        const QString& path, QXImageQuality quality, int trafficControlLevel);
    // URL of the full-size image whatever the level; empty for an empty path.
    [[nodiscard]] static QString imageFullPathWithoutTrafficControl(const QString& path);
};
