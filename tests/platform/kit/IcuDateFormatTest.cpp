/*
 * Tests IcuDateFormat, which formats and parses dates with ICU pattern letters in a named or
 * default time zone. Each case pairs a pattern and a UTC moment with the text expected in Shanghai
 * time, so the zone offset shows in the output. Parsing must reject anything that is not an exact,
 * real date. An invalid date or pattern gives empty text.
 */
#include "platform/kit/IcuDateFormat.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <ostream>

// googletest picks up these PrintTo overloads to show QString and QDateTime values readably in
// failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDateTime& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Builds each date in UTC, so the formatter's zone alone decides the local fields.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

TEST(IcuDateFormatTest, PatternLettersKeepTheirIcuMeaning)
{
    struct Case
    {
        const char* pattern;
        QDateTime date;
        const char* text;
    };
    // 07:00 UTC is 15:00 in Shanghai at UTC+8, which is 03:00 on the 12-hour clock; 04:00 UTC on
    // 2012-12-31 is still that day there.
    const Case cases[] = {
        // "hh" is the 12-hour clock, "HH" the 24-hour one.
        { "M月d日 hh:mm", utc(2013, 6, 1, 7), "6月1日 03:00" },
        { "HH:mm", utc(2013, 6, 1, 7), "15:00" },
        { "MM月dd日", utc(2013, 6, 1, 7), "06月01日" },
        { "yyyy-MM-dd", utc(2013, 6, 1, 7), "2013-06-01" },
        // "YYYY" is the week year: the last day of 2012 sits in the first week of 2013.
        { "YYYY", utc(2012, 12, 31, 4), "2013" },
        { "yyyy", utc(2012, 12, 31, 4), "2012" },
    };
    for (const Case& c : cases) {
        const IcuDateFormat format(QString::fromUtf8(c.pattern), "Asia/Shanghai");
        ASSERT_TRUE(format.isValid()) << c.pattern;
        EXPECT_EQ(format.format(c.date), QString::fromUtf8(c.text)) << c.pattern;
    }
}

TEST(IcuDateFormatTest, TheZoneDecidesTheDay)
{
    const QDateTime moment = utc(2013, 3, 31, 16, 30);
    // 16:30 UTC on March 31 is 00:30 on April 1 at UTC+8, so the Shanghai text is a day later than
    // the UTC one.
    EXPECT_EQ(IcuDateFormat(QStringLiteral("M月d日"), "Asia/Shanghai").format(moment),
        QStringLiteral("4月1日"));
    EXPECT_EQ(
        IcuDateFormat(QStringLiteral("M月d日"), "UTC").format(moment), QStringLiteral("3月31日"));

    IcuDateFormat::setDefaultTimeZone("Asia/Shanghai");
    const int generation = IcuDateFormat::defaultTimeZoneGeneration();
    EXPECT_EQ(IcuDateFormat(QStringLiteral("M月d日")).format(moment), QStringLiteral("4月1日"));
    IcuDateFormat::setDefaultTimeZone("UTC");
    // Setting a new default zone changes the generation counter.
    EXPECT_NE(IcuDateFormat::defaultTimeZoneGeneration(), generation);
    EXPECT_EQ(IcuDateFormat(QStringLiteral("M月d日")).format(moment), QStringLiteral("3月31日"));
    // The default zone is global, so the test sets an empty one before it ends.
    IcuDateFormat::setDefaultTimeZone({});
}

TEST(IcuDateFormatTest, ParsingIsStrict)
{
    const IcuDateFormat format(QStringLiteral("yyyy-MM-dd"), "Asia/Shanghai");
    // Midnight on June 1 in Shanghai is 16:00 UTC on the day before.
    EXPECT_EQ(format.parse(QStringLiteral("2013-06-01")), utc(2013, 5, 31, 16));
    // Beijing kept summer time in 1990: that midnight was 15:00 UTC.
    EXPECT_EQ(format.parse(QStringLiteral("1990-05-12")), utc(1990, 5, 11, 15));
    // Each is rejected: an impossible day, trailing text, the wrong separator, no digits, empty
    // input and month 13.
    const char* bad[] = { "1990-02-30", "1990-05-12x", "1990/05/12", "abc", "", "1990-13-01" };
    for (const char* text : bad)
        EXPECT_FALSE(format.parse(QString::fromUtf8(text)).isValid()) << text;
}

TEST(IcuDateFormatTest, InvalidInputGivesEmptyText)
{
    const IcuDateFormat format(QStringLiteral("yyyy"), "Asia/Shanghai");
    EXPECT_TRUE(format.format(QDateTime()).isEmpty());
    // A letter with no meaning makes no text.
    const IcuDateFormat broken(QStringLiteral("jj"), "Asia/Shanghai");
    EXPECT_TRUE(broken.format(utc(2013, 1, 1)).isEmpty());
    EXPECT_FALSE(broken.parse(QStringLiteral("2013")).isValid());
}

} // namespace
