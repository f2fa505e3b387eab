#pragma once

#include "platform/base/WeakDelegate.h"
#include "publishing/event/QXEventCalendarPickerDelegate.h"
#include "shell/base/QXTableViewController.h"

#include <QDateTime>

class DatePicker;
class PickerView;
class StyledButton;

// The event's time, chosen modally ("选择时间"): a start-time row and a duration row,
// each showing its picker in the keyboard's place at the bottom. A start can be
// chosen from a minute ahead up to 90 days ahead; durations are 1, 3, 7, 15 or 31
// days. "完成" hands the start and start + duration to the delegate; the back
// button hands nothing.
class QXEventCalendarPicker final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr qint64 kMinimumLeadSeconds = 60;
    static constexpr qint64 kMaximumLeadSeconds = 7776000; // 90 days
    static constexpr int kPickerHeight = 216;
    static constexpr int kSlideMs = 300;
    // 24-hour clock: the 12-hour "h" without a morning/afternoon mark reads 2:00 for 14:00.
    static inline const QString kStartFormat = QStringLiteral("EEEE M月d日 H:mm");

    QXEventCalendarPicker(
        const QDateTime& startTime, const QDateTime& endTime, QWidget* parent = nullptr);
    ~QXEventCalendarPicker() override;

    [[nodiscard]] QXEventCalendarPickerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXEventCalendarPickerDelegate* delegate) { m_delegate.reset(delegate); }

    [[nodiscard]] StyledButton* starttimeButton() const { return m_starttimeButton; }
    [[nodiscard]] StyledButton* limittimeButton() const { return m_limittimeButton; }
    [[nodiscard]] DatePicker* startTimePicker() const { return m_startTimePicker; }
    [[nodiscard]] PickerView* limitTimePicker() const { return m_limitTimePicker; }

    void submit();
    void cancel();

protected:
    void viewDidLoad() override;
    void createModel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupButtons();
    void setupPickers();
    void onTimeTapped(int tag);
    void didSelectedStartTime(const QDateTime& date);
    void didSelectedLimitTime(int row);
    [[nodiscard]] QRect pickerFrame(bool shown) const;

    WeakDelegate<QXEventCalendarPickerDelegate> m_delegate;
    QDateTime m_startTime;
    QDateTime m_endTime;
    StyledButton* m_starttimeButton = nullptr;
    StyledButton* m_limittimeButton = nullptr;
    DatePicker* m_startTimePicker = nullptr;
    PickerView* m_limitTimePicker = nullptr;
    bool m_closing = false;
};
