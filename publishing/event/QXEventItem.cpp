/*
 * Builds an event item from a location and two dates, and renders its time span and place as
 * display text.
 */
#include "publishing/event/QXEventItem.h"

#include "core/model/QXUtilities.h"

QXEventItemPtr QXEventItem::itemWithLocation(
    const QXLocation& location, const QDateTime& start, const QDateTime& end)
{
    auto item = std::make_shared<QXEventItem>();
    item->fillFrom(location);
    item->startTime = start;
    item->endTime = end;
    return item;
}

QString QXEventItem::getCalendarString() const
{
    // If either date is unset, the result is an empty string rather than a partial span.
    if (!startTime.isValid() || !endTime.isValid())
        return {};
    return QXUtilities::formaterDayintervalStringFrom(startTime, endTime);
}

QString QXEventItem::getLocationString() const
{
    return remark.isEmpty() ? city : remark;
}
