#pragma once

#include <QDateTime>
#include <QWidget>

class PickerView;

// A date-and-time picker of three wheels: the day ("6月1日 周一"), the hour (0-23) and
// the minute. Its date always lies between the minimum and the maximum: a date set
// from code or turned to on the wheels outside them is moved to the nearer one
// (seconds are dropped, the limits rounded inwards to whole minutes). dateChanged()
// reports what the member turned, once the wheels rest; setDate() reports nothing.
//
//   +-----------------+------+------+
//   |  6月1日 周一     |  10  |  05  |   rows outside the limits are not offered
//   |==[6月2日 周二]===|=[11]=|=[30]=|
//   |  6月3日 周三     |  12  |  55  |
//   +-----------------+------+------+
//
// In Mode::Date the wheels are the year, the month and the day ("1990年", "1月",
// "1日") and the date is a whole day (its time 00:00), clamped by day; a day past the
// end of a newly turned month becomes that month's last day.
class DatePicker final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 216;

    enum class Mode { DateAndTime, Date };

    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    [[nodiscard]] QDateTime minimumDate() const { return m_minimum; }
    [[nodiscard]] QDateTime maximumDate() const { return m_maximum; }
    /// Limits in either order are swapped; the date is clamped into them.
    void setRange(const QDateTime& minimum, const QDateTime& maximum);

    [[nodiscard]] Mode datePickerMode() const { return m_mode; }
    /// Rebuilds the wheels; in Mode::Date the date becomes its day at 00:00.
    void setDatePickerMode(Mode mode);

    [[nodiscard]] PickerView* wheels() const { return m_wheels; }

signals:
    void dateChanged(const QDateTime& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Component { Day = 0, Hour = 1, Minute = 2 };
    enum DateComponent { Year = 0, Month = 1, DayOfMonth = 2 };

    [[nodiscard]] QDateTime clamped(const QDateTime& date) const;
    [[nodiscard]] QDate dayAt(int row) const;
    void rowSelected(int row, int component);
    void refreshWheels();
    void refreshDateWheels();
    [[nodiscard]] QDate chosenDay() const;

    Mode m_mode = Mode::DateAndTime;
    PickerView* m_wheels;
    QDateTime m_date;
    QDateTime m_minimum;
    QDateTime m_maximum;
};
