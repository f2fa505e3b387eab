#pragma once

#include <QStringList>

class PickerView;

// The event durations the duration wheel offers: row r stands for 2^(r+1) - 1 days,
// that is 1, 3, 7, 15 and 31 days.
class QXLimitTimeDataSource final
{
public:
    static constexpr int kRowCount = 5;
    static constexpr int kRowFontSize = 21;
    static constexpr int kRowHeight = 44;

    QXLimitTimeDataSource() = delete;

    [[nodiscard]] static int daysForRow(int row);
    /// The row of a duration of `days` (|int(log2(days + 1))| - 1), kept on the wheel.
    [[nodiscard]] static int rowForDays(qint64 days);
    /// "1天", "3天", ...
    [[nodiscard]] static QString titleForDays(qint64 days);
    [[nodiscard]] static QStringList titles();
    /// Gives the wheel its rows and their look: rows the wheel's width and 44 high, their
    /// text centred, bold 21, black with a white shadow 1 below.
    static void fillWheel(PickerView& wheel);
};
