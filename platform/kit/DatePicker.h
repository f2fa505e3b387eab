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
class DatePicker final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 216;

    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    [[nodiscard]] QDateTime minimumDate() const { return m_minimum; }
    [[nodiscard]] QDateTime maximumDate() const { return m_maximum; }
    /// Limits in either order are swapped; the date is clamped into them.
    void setRange(const QDateTime& minimum, const QDateTime& maximum);

    [[nodiscard]] PickerView* wheels() const { return m_wheels; }

signals:
    void dateChanged(const QDateTime& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Component { Day = 0, Hour = 1, Minute = 2 };

    [[nodiscard]] QDateTime clamped(const QDateTime& date) const;
    [[nodiscard]] QDate dayAt(int row) const;
    void rowSelected(int row, int component);
    void refreshWheels();

    PickerView* m_wheels;
    QDateTime m_date;
    QDateTime m_minimum;
    QDateTime m_maximum;
};
