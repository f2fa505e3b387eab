/*
 * Tests DatePicker's range limits, rounding and wheel contents, with the clock fixed at kNow and
 * animations at time scale 0. setRange rounds the limits inwards to whole minutes. setDate clamps
 * and truncates the date without emitting dateChanged. The wheels list only values inside the
 * range, and a turn reported through rowSelected changes the date and emits dateChanged.
 */
#include "platform/kit/DatePicker.h"

#include "platform/kit/Animator.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/PickerView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow { QDate(2026, 6, 1), QTime(10, 0, 30) };

class DatePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time scale is a static setting, so it is set to 0 here and back to 1 in TearDown.
        Animator::setTimeScale(0);
        clock.setNow(kNow);
        Clock::setForTests(&clock);
    }
    void TearDown() override
    {
        Clock::setForTests(nullptr);
        Animator::setTimeScale(1);
    }

    FakeClock clock;
};

} // namespace

TEST_F(DatePickerTest, TheDateStaysWithinTheLimitsInWholeMinutes)
{
    DatePicker picker;
    picker.setRange(kNow.addSecs(60), kNow.addDays(90));
    // kNow + 60 s is 10:01:30, rounded up to 10:02; kNow + 90 days at 10:00:30 rounds down to
    // 10:00.
    EXPECT_EQ(picker.minimumDate(), QDateTime(kNow.date(), QTime(10, 2))) << "rounded inwards";
    EXPECT_EQ(picker.maximumDate(), QDateTime(kNow.date().addDays(90), QTime(10, 0)));

    struct Case
    {
        QDateTime asked;
        QDateTime shown;
    };
    // Dates before or after the range clamp to its limits. Seconds are cut, so 14:25:59 becomes
    // 14:25. An invalid date becomes the minimum.
    const QList<Case> cases {
        { kNow.addDays(-1), picker.minimumDate() },
        { kNow.addDays(200), picker.maximumDate() },
        { QDateTime(kNow.date().addDays(3), QTime(14, 25, 59)),
            QDateTime(kNow.date().addDays(3), QTime(14, 25)) },
        { QDateTime(), picker.minimumDate() },
    };
    for (const Case& c : cases) {
        picker.setDate(c.asked);
        EXPECT_EQ(picker.date(), c.shown) << c.asked.toString().toStdString();
    }

    // Limits given the wrong way round still leave the minimum no later than the maximum.
    picker.setRange(kNow.addDays(2), kNow.addDays(1));
    EXPECT_LE(picker.minimumDate(), picker.maximumDate()) << "swapped limits";
}

TEST_F(DatePickerTest, WheelsOfferOnlyTimesInsideTheRangeAndReportTheMembersTurns)
{
    DatePicker picker;
    picker.resize(320, DatePicker::kDefaultHeight);
    picker.setRange(kNow.addSecs(60), kNow.addDays(90));
    picker.setDate(picker.minimumDate());
    PickerView* wheels = picker.wheels();
    // 91 day rows: the first day and the 90 days after it.
    EXPECT_EQ(wheels->numberOfRows(0), 91);
    // On the first day the hour wheel starts at the minimum's hour 10, and the minute wheel starts
    // at 02.
    EXPECT_EQ(wheels->rows(1).first(), QStringLiteral("10")) << "no hour before the minimum";
    EXPECT_EQ(wheels->rows(2).first(), QStringLiteral("02"));
    EXPECT_EQ(wheels->selectedTitle(0), QStringLiteral("6月1日 周一"));

    QSignalSpy changed(&picker, &DatePicker::dateChanged);
    wheels->selectRow(1, 0);
    // Row 1 of wheel 0 is the next day; the test moves the wheel and then emits rowSelected
    // itself, as a user's turn would.
    emit wheels->rowSelected(1, 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.date().date(), kNow.date().addDays(1));
    EXPECT_EQ(wheels->rows(1).first(), QStringLiteral("00")) << "a later day offers every hour";
    picker.setDate(kNow.addDays(5));
    EXPECT_EQ(changed.count(), 1) << "code sets quietly";
}

TEST_F(DatePickerTest, InDateModeTheWheelsAreYearMonthAndDayInsideTheRange)
{
    DatePicker picker;
    picker.setDatePickerMode(DatePicker::Mode::Date);
    picker.setRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0)), kNow);
    picker.setDate(QDateTime(QDate(2000, 1, 31), QTime(9, 45)));
    EXPECT_EQ(picker.date(), QDateTime(QDate(2000, 1, 31), QTime(0, 0))) << "a whole day";
    PickerView* wheels = picker.wheels();
    // 1900 through 2026 inclusive is 127 year rows.
    EXPECT_EQ(wheels->numberOfRows(0), 2026 - 1900 + 1);
    EXPECT_EQ(wheels->selectedTitle(0), QStringLiteral("2000年"));
    EXPECT_EQ(wheels->selectedTitle(1), QStringLiteral("1月"));
    EXPECT_EQ(wheels->selectedTitle(2), QStringLiteral("31日"));

    // January 31st turned to February becomes the last day of February 2000.
    QSignalSpy changed(&picker, &DatePicker::dateChanged);
    wheels->selectRow(1, 1);
    emit wheels->rowSelected(1, 1);
    ASSERT_EQ(changed.count(), 1);
    // 2000 is a leap year, so January 31 moved to February becomes the 29th, and the day wheel has
    // 29 rows.
    EXPECT_EQ(picker.date().date(), QDate(2000, 2, 29));
    EXPECT_EQ(wheels->numberOfRows(2), 29);

    // The range's last month offers the days up to the limit, and no later month.
    picker.setDate(QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    // The maximum is 2026-06-01, so the months run from January to June and June has one day.
    EXPECT_EQ(wheels->numberOfRows(1), 6);
    EXPECT_EQ(wheels->numberOfRows(2), 1);
    picker.setDate(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker.date().date(), kNow.date());
    picker.setDate(QDateTime(QDate(1850, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker.date().date(), QDate(1900, 1, 1));
    EXPECT_EQ(changed.count(), 1) << "code sets quietly";

    // Back to date and time: three wheels of days, hours and minutes again.
    picker.setDatePickerMode(DatePicker::Mode::DateAndTime);
    // The date is now 1900-01-01 at midnight, so the hour wheel shows 00.
    EXPECT_EQ(wheels->selectedTitle(1), QStringLiteral("00"));
}
