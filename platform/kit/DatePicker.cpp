/*
 * Keeps a date between a minimum and a maximum and shows it on three PickerView wheels. Each path
 * that sets the date runs clamped() and then refreshWheels(), which picks the date-and-time or
 * date layout from m_mode. Wheel turns arrive in rowSelected(), which reads the rows back into a
 * date, clamps it and rebuilds the wheels, because the offered rows depend on the chosen day and
 * hour or year and month. dateChanged() is emitted only from there, and only when the value
 * changed.
 */
#include "platform/kit/DatePicker.h"

#include "platform/kit/Clock.h"
#include "platform/kit/IcuDateFormat.h"
#include "platform/kit/PickerView.h"

#include <algorithm>

namespace {

QDateTime wholeMinute(const QDateTime& date, bool up)
{
    // Subtracting the remainder modulo 60000 drops seconds and milliseconds; `up` then adds a
    // minute if anything was dropped. 10:05:30 gives 10:05 down and 10:06 up, while 10:05:00 stays
    // as it is.
    QDateTime minute = date.addMSecs(-(date.toMSecsSinceEpoch() % 60000));
    if (up && minute < date)
        minute = minute.addSecs(60);
    return minute;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent)
    , m_wheels(new PickerView(this))
{
    m_wheels->setNumberOfComponents(3);
    m_wheels->setComponentWidths({ 3, 1, 1 });
    connect(m_wheels, &PickerView::rowSelected, this, &DatePicker::rowSelected);
    const QDateTime now = Clock::now();
    // The default range is one year either side of the clock, rounded inwards to whole minutes.
    m_minimum = wholeMinute(now.addYears(-1), true);
    m_maximum = wholeMinute(now.addYears(1), false);
    // clamped() reads both limits, so they must be set first.
    m_date = clamped(now);
    resize(320, kDefaultHeight);
    refreshWheels();
}

DatePicker::~DatePicker() = default;

void DatePicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_wheels->setGeometry(rect());
}

QDateTime DatePicker::clamped(const QDateTime& date) const
{
    if (m_mode == Mode::Date) {
        const QDate day = (date.isValid() ? date : m_minimum).date();
        // Date mode compares days only and gives midnight. An invalid date becomes the minimum's
        // day.
        return QDateTime(std::clamp(day, m_minimum.date(), m_maximum.date()), QTime(0, 0));
    }
    // The seconds are dropped downwards first. Since both limits are whole minutes, the result is
    // always a whole minute.
    const QDateTime minute = wholeMinute(date.isValid() ? date : m_minimum, false);
    if (minute < m_minimum)
        return m_minimum;
    if (minute > m_maximum)
        return m_maximum;
    return minute;
}

void DatePicker::setDate(const QDateTime& date)
{
    m_date = clamped(date);
    refreshWheels();
}

void DatePicker::setRange(const QDateTime& minimum, const QDateTime& maximum)
{
    const bool ordered = minimum <= maximum;
    // The minimum is rounded up and the maximum down. 10:00:30 to 10:00:50 gives 10:01 and 10:00,
    // which crossed, so the next line collapses the maximum onto the minimum.
    m_minimum = wholeMinute(ordered ? minimum : maximum, true);
    m_maximum = wholeMinute(ordered ? maximum : minimum, false);
    if (m_maximum < m_minimum)
        m_maximum = m_minimum;
    m_date = clamped(m_date);
    refreshWheels();
}

void DatePicker::setDatePickerMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_wheels->setComponentWidths(
        mode == Mode::Date ? QList<int> { 4, 3, 3 } : QList<int> { 3, 1, 1 });
    // Re-clamping under the new mode turns the date into its day at 00:00 in Date mode.
    m_date = clamped(m_date);
    refreshWheels();
}

QDate DatePicker::dayAt(int row) const
{
    // Row 0 of the day wheel is the minimum's day, and row n is n days later.
    return m_minimum.date().addDays(row);
}

// The wheels offer the days of the range, and on the first and last day only the
// hours and minutes inside it.
void DatePicker::refreshWheels()
{
    if (m_mode == Mode::Date) {
        refreshDateWheels();
        return;
    }
    // Built once on first use and shared by every picker.
    static const IcuDateFormat dayFormat(QStringLiteral("M月d日 EEE"));
    QStringList days;
    // The count includes both ends: 1 June to 3 June gives 3 rows.
    const qint64 dayCount = m_minimum.date().daysTo(m_maximum.date()) + 1;
    for (qint64 i = 0; i < dayCount; ++i)
        days << dayFormat.format(QDateTime(dayAt(int(i)), QTime(12, 0)));
    const QDate day = m_date.date();
    // Only the first and last days of the range are cut. A minimum of 10:05 offers hours 10 to 23
    // on its day.
    const int firstHour = day == m_minimum.date() ? m_minimum.time().hour() : 0;
    const int lastHour = day == m_maximum.date() ? m_maximum.time().hour() : 23;
    QStringList hours;
    for (int h = firstHour; h <= lastHour; ++h)
        hours << twoDigits(h);
    const int hour = m_date.time().hour();
    // The minutes are cut only at a limit's own day and hour. With a minimum of 10:05 and a date
    // of 10:30 on that day, the minutes run from 05 and 30 is row 25.
    const int firstMinute = (day == m_minimum.date() && hour == m_minimum.time().hour())
        ? m_minimum.time().minute()
        : 0;
    const int lastMinute = (day == m_maximum.date() && hour == m_maximum.time().hour())
        ? m_maximum.time().minute()
        : 59;
    QStringList minutes;
    for (int m = firstMinute; m <= lastMinute; ++m)
        minutes << twoDigits(m);

    m_wheels->setRows(Day, days);
    m_wheels->setRows(Hour, hours);
    m_wheels->setRows(Minute, minutes);
    // Each row is an offset from the first value offered, so hour 11 with a first hour of 10 is
    // row 1.
    m_wheels->selectRow(int(m_minimum.date().daysTo(day)), Day);
    m_wheels->selectRow(hour - firstHour, Hour);
    m_wheels->selectRow(m_date.time().minute() - firstMinute, Minute);
}

// The years of the range, the months of the chosen year and the days of the chosen
// month that lie inside it.
void DatePicker::refreshDateWheels()
{
    const QDate day = m_date.date();
    const QDate first = m_minimum.date();
    const QDate last = m_maximum.date();
    QStringList years;
    for (int y = first.year(); y <= last.year(); ++y)
        years << QStringLiteral("%1年").arg(y);
    // Months are cut only in the range's first and last years, and days only in its first and last
    // months.
    const int firstMonth = day.year() == first.year() ? first.month() : 1;
    const int lastMonth = day.year() == last.year() ? last.month() : 12;
    QStringList months;
    for (int m = firstMonth; m <= lastMonth; ++m)
        months << QStringLiteral("%1月").arg(m);
    const bool firstMonthOfRange = day.year() == first.year() && day.month() == first.month();
    const bool lastMonthOfRange = day.year() == last.year() && day.month() == last.month();
    const int firstDay = firstMonthOfRange ? first.day() : 1;
    const int lastDay = lastMonthOfRange ? last.day() : day.daysInMonth();
    QStringList days;
    for (int d = firstDay; d <= lastDay; ++d)
        days << QStringLiteral("%1日").arg(d);

    m_wheels->setRows(Year, years);
    m_wheels->setRows(Month, months);
    m_wheels->setRows(DayOfMonth, days);
    m_wheels->selectRow(day.year() - first.year(), Year);
    m_wheels->selectRow(day.month() - firstMonth, Month);
    m_wheels->selectRow(day.day() - firstDay, DayOfMonth);
}

// The day the wheels show; a day the month does not have becomes its last.
QDate DatePicker::chosenDay() const
{
    // Each title ends in one unit character appended by refreshDateWheels(); chopping it leaves
    // the number.
    const auto number = [this](int component) {
        QString title = m_wheels->selectedTitle(component);
        title.chop(1);
        return title.toInt();
    };
    const int year = number(Year);
    const int month = number(Month);
    const QDate start(year, month, 1);
    // A year or month that reads as 0 makes the start date invalid, and the current day is kept.
    if (!start.isValid())
        return m_date.date();
    // Turning from 31 March to February 2023 gives 28 February.
    return QDate(year, month, std::min(number(DayOfMonth), start.daysInMonth()));
}

void DatePicker::rowSelected(int row, int component)
{
    Q_UNUSED(row);
    Q_UNUSED(component);
    if (m_mode == Mode::Date) {
        const QDateTime before = m_date;
        m_date = clamped(QDateTime(chosenDay(), QTime(0, 0)));
        refreshWheels();
        if (m_date != before)
            emit dateChanged(m_date);
        return;
    }
    // The day is taken from its row, because those titles are formatted text. The hour and minute
    // are read from titles, because their rows start at the cut-off.
    const QDate day = dayAt(m_wheels->selectedRow(Day));
    const int hour = m_wheels->selectedTitle(Hour).toInt();
    const int minute = m_wheels->selectedTitle(Minute).toInt();
    const QDateTime chosen(day, QTime(hour, minute));
    const QDateTime before = m_date;
    // Turning to the first day with an hour still before the minimum's hour lands on the minimum
    // itself.
    m_date = clamped(chosen);
    refreshWheels();
    // A turn that clamps back to the same value emits nothing.
    if (m_date != before)
        emit dateChanged(m_date);
}
