/*
 * Maps the duration wheel's rows to day counts and back, and fills a one-column picker with their
 * titles and look.
 */
#include "publishing/event/QXLimitTimeDataSource.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/PickerView.h"

#include <cmath>
#include <cstdlib>

int QXLimitTimeDataSource::daysForRow(int row)
{
    // Row 0 gives (1 << 1) - 1 = 1 day, row 2 gives (1 << 3) - 1 = 7, and row 4 gives 31.
    return (1 << (row + 1)) - 1;
}

int QXLimitTimeDataSource::rowForDays(qint64 days)
{
    // This inverts daysForRow. For example, 7 days gives log2(8) = 3, so row 2, and 10 days gives
    // int(log2(11)) = 3, so also row 2.
    const int row = std::abs(int(std::log2(double(std::llabs(days)) + 1))) - 1;
    // A duration under a day would give row -1; anything longer than the wheel, its end.
    return qBound(0, row, kRowCount - 1);
}

QString QXLimitTimeDataSource::titleForDays(qint64 days)
{
    return QStringLiteral("%1天").arg(days);
}

QStringList QXLimitTimeDataSource::titles()
{
    QStringList rows;
    for (int row = 0; row < kRowCount; ++row)
        rows << titleForDays(daysForRow(row));
    return rows;
}

void QXLimitTimeDataSource::fillWheel(PickerView& wheel)
{
    wheel.setNumberOfComponents(1);
    wheel.setRowHeight(kRowHeight);
    wheel.setRows(0, titles());
    wheel.setFont(Fonts::boldSystem(kRowFontSize));
    wheel.setRowLook(
        { .textColor = Qt::black, .shadowColor = Qt::white, .shadowOffset = { 0, 1 } });
}
