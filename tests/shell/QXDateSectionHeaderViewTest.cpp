/*
 * Checks the date section header. It reads its title as a count of seconds from a reference
 * instant, where 0 lands on 1 January 2001, 08:00 in Shanghai. It shows the day, the weekday, and
 * the year with month in three labels on a 320×30 view. The fixture pins the default time zone to
 * Asia/Shanghai for each test and restores the previous zone afterwards, so the shown day does not
 * depend on the machine. A title that is not a number leaves the date invalid and the labels
 * empty.
 */
#include "shell/list/QXDateSectionHeaderView.h"

#include "platform/kit/IcuDateFormat.h"
#include "platform/kit/Label.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QtMath>

namespace {

class QXDateSectionHeaderViewTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        m_zone = IcuDateFormat::defaultTimeZone();
        IcuDateFormat::setDefaultTimeZone("Asia/Shanghai");
    }
    void TearDown() override
    {
        IcuDateFormat::setDefaultTimeZone(m_zone);
        ShellStyleTest::TearDown();
    }

private:
    // Zone in force before SetUp, put back in TearDown so later tests see the machine's setting
    // again.
    QByteArray m_zone;
};

struct DateCase
{
    const char* title;
    const char* day;
    const char* weekday;
    const char* yearMonth;
};

TEST_F(QXDateSectionHeaderViewTest, ShowsTheDayTheTitleCountsFromTheReferenceDate)
{
    // Worked: 31492800 s is 364.5 days and 378648000 s is 4382.5 days (twelve years with three
    // leap days make 4383, less a half). Both land at noon on 31 December.
    const DateCase cases[] = {
        // 1 January 2001 08:00 in Shanghai, a Monday.
        { "0", "1", "星期一", "2001年1月" },
        { "0.000000", "1", "星期一", "2001年1月" },
        // 31 December 2001 12:00 UTC: the calendar year, not the week-based one (2002).
        { "31492800", "31", "星期一", "2001年12月" },
        // 31 December 2012 12:00 UTC.
        { "378648000", "31", "星期一", "2012年12月" },
    };
    for (const DateCase& c : cases) {
        QXDateSectionHeaderView header(QString::fromLatin1(c.title));
        EXPECT_EQ(header.size(), QSize(320, 30)) << c.title;
        EXPECT_EQ(header.dayLabel()->text(), QString::fromUtf8(c.day)) << c.title;
        EXPECT_EQ(header.weekLabel()->text(), QString::fromUtf8(c.weekday)) << c.title;
        EXPECT_EQ(header.yearMonthLabel()->text(), QString::fromUtf8(c.yearMonth)) << c.title;
    }
}

TEST_F(QXDateSectionHeaderViewTest, TheDayAndWeekdayStandLeftAndTheYearMonthRight)
{
    // A short day and a long one, so that a layout tied to the texts' widths shows.
    for (const char* title : { "0", "378648000" }) {
        QXDateSectionHeaderView header(QString::fromLatin1(title));
        const Label* day = header.dayLabel();
        const Label* week = header.weekLabel();
        const Label* yearMonth = header.yearMonthLabel();
        for (const Label* label : { day, week, yearMonth }) {
            // An empty size is passed as the bound, so this is each label's natural size; the
            // label must be sized to its ceiling.
            const QSizeF fitted = label->sizeThatFits(QSizeF());
            EXPECT_EQ(label->width(), qCeil(fitted.width()))
                << title << label->text().toStdString();
            EXPECT_EQ(label->height(), qCeil(fitted.height()))
                << title << label->text().toStdString();
            // The header is 30 high, so each label's vertical centre must lie within half a point
            // of 15.
            EXPECT_NEAR(label->y() + label->height() / 2.0, 15.0, 0.5)
                << title << label->text().toStdString();
        }
        // Day 10 from the left, weekday 3 points after the day's fitted width, year-month ending
        // 10 short of the 320 right edge.
        EXPECT_EQ(day->x(), 10) << title;
        EXPECT_EQ(week->x(), day->x() + day->width() + 3) << title;
        EXPECT_EQ(yearMonth->x() + yearMonth->width(), 310) << title;
    }
}

TEST_F(QXDateSectionHeaderViewTest, ATitleThatIsNoNumberShowsNoDate)
{
    QXDateSectionHeaderView header(QStringLiteral("yesterday"));
    EXPECT_FALSE(header.date().isValid());
    EXPECT_TRUE(header.dayLabel()->text().isEmpty());
    EXPECT_TRUE(header.yearMonthLabel()->text().isEmpty());
}

} // namespace
