/*
 * Reads and writes protocol timestamps by checking digits and separators at fixed offsets, without
 * any locale-dependent parsing. parse and parseLegacy pull out the numeric fields, and makeUtc
 * validates them and builds a UTC value; parse then shifts that value by the zone offset.
 * isPlausible bounds a stamp against the server's clock, and format writes UTC with a trailing Z.
 */
#include "platform/xmpp/XmppDateTime.h"

#include <QTimeZone>

namespace {

// Reads `count` ASCII digits at `pos`; -1 when any of them is not a digit.
int readDigits(QStringView text, qsizetype pos, int count)
{
    // Checking the bounds first makes a short string give -1 instead of reading past its end.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// False past the end of the text, so a truncated stamp fails its separator checks.
bool expect(QStringView text, qsizetype pos, char16_t c)
{
    return pos < text.size() && text[pos] == c;
}

QDateTime makeUtc(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    // Leap seconds are not representable; 24:00 is not accepted either.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return {};
    return QDateTime(date, QTime(hour, minute, second, msec), Qt::UTC);
}

} // namespace

QDateTime XmppDateTime::parse(const QString& text)
{
    const QStringView s(text);
    const int year = readDigits(s, 0, 4);
    const int month = readDigits(s, 5, 2);
    const int day = readDigits(s, 8, 2);
    const int hour = readDigits(s, 11, 2);
    const int minute = readDigits(s, 14, 2);
    const int second = readDigits(s, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0
        || !expect(s, 4, u'-') || !expect(s, 7, u'-') || !expect(s, 10, u'T')
        || !expect(s, 13, u':') || !expect(s, 16, u':'))
        return {};

    qsizetype pos = 19;
    int msec = 0;
    if (expect(s, pos, u'.')) {
        ++pos;
        int digits = 0;
        // isDigit alone also accepts digits of other scripts, so the value is limited to ASCII.
        while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 0x80) {
            // Digits past the third are read but dropped, so ".1234567" gives 123 ms: truncated,
            // not rounded.
            if (digits < 3)
                msec = msec * 10 + (s[pos].unicode() - u'0');
            ++digits;
            ++pos;
        }
        if (digits == 0)
            return {};
        // Pads a short fraction, so ".5" gives 500 ms and ".05" gives 50 ms.
        for (int i = digits; i < 3; ++i)
            msec *= 10;
    }

    int offsetSeconds = 0;
    if (expect(s, pos, u'Z')) {
        ++pos;
    } else if (expect(s, pos, u'+') || expect(s, pos, u'-')) {
        const int sign = s[pos] == u'-' ? -1 : 1;
        // For "+05:30" the hours sit at pos+1, the colon at pos+3 and the minutes at pos+4, giving
        // offsetSeconds 19800.
        const int offsetHours = readDigits(s, pos + 1, 2);
        const int offsetMinutes = readDigits(s, pos + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || !expect(s, pos + 3, u':') || offsetHours > 23
            || offsetMinutes > 59)
            return {};
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        pos += 6;
    } else {
        return {}; // a stamp without a zone is ambiguous
    }
    // Anything after the zone rejects the whole stamp.
    if (pos != s.size())
        return {};

    const QDateTime local = makeUtc(year, month, day, hour, minute, second, msec);
    // The offset is subtracted, so 12:00:00+02:00 becomes 10:00:00 UTC; addSecs carries any
    // crossing into the previous or next day.
    return local.isValid() ? local.addSecs(-offsetSeconds) : QDateTime();
}

QDateTime XmppDateTime::parseLegacy(const QString& text)
{
    const QStringView s(text);
    // The legacy form has exactly 17 characters, with no fraction and no zone, and is taken as
    // UTC.
    if (s.size() != 17)
        return {};
    const int year = readDigits(s, 0, 4);
    const int month = readDigits(s, 4, 2);
    const int day = readDigits(s, 6, 2);
    const int hour = readDigits(s, 9, 2);
    const int minute = readDigits(s, 12, 2);
    const int second = readDigits(s, 15, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0
        || !expect(s, 8, u'T') || !expect(s, 11, u':') || !expect(s, 14, u':'))
        return {};
    return makeUtc(year, month, day, hour, minute, second, 0);
}

bool XmppDateTime::isPlausible(const QDateTime& stamp, const QDateTime& serverNow)
{
    static const QDateTime kEarliest(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
    constexpr qint64 kSlackSeconds = 24 * 60 * 60;
    if (!stamp.isValid() || !serverNow.isValid() || stamp < kEarliest)
        return false;
    // A stamp up to 86400 seconds after serverNow passes, and one second more fails.
    return stamp.toSecsSinceEpoch() <= serverNow.toSecsSinceEpoch() + kSlackSeconds;
}

QString XmppDateTime::format(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    // Converting to UTC first lets the Z suffix hold for values in any zone.
    const QDateTime utc = dateTime.toUTC();
    // A zero millisecond part writes no fraction, so ".000" on input is not kept on output.
    const QString pattern = utc.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                                   : QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    return utc.toString(pattern) + u'Z';
}
