#pragma once

#include <QDateTime>

// Hears the start and end the member chose in the time picker; a cancel says nothing.
class QXEventCalendarPickerDelegate
{
public:
    virtual ~QXEventCalendarPickerDelegate() = default;
    virtual void calendarDidSelected(const QDateTime& startTime, const QDateTime& endTime) { }
};
