#pragma once

#include "platform/framework/table/TableItem.h"

#include <QDateTime>

// A day row: the date of the first message of that day.
class ChattingDateItem final : public TableItem
{
public:
    explicit ChattingDateItem(const QDateTime& date)
        : m_date(date)
    { }

    [[nodiscard]] const QDateTime& date() const { return m_date; }

private:
    QDateTime m_date;
};
