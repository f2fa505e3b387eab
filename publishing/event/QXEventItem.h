#pragma once

#include "publishing/compose/QXPostItem.h"
#include "publishing/places/QXPlaceFields.h"

#include <QDateTime>
#include <QString>
#include <memory>

class QXEventItem;
using QXEventItemPtr = std::shared_ptr<QXEventItem>;

// An event being prepared: when it starts and ends, and where.
class QXEventItem final : public QXPostItem, public QXPlaceFields
{
public:
    /// The location's place (remark: its remark, else its city) with the two dates.
    [[nodiscard]] static QXEventItemPtr itemWithLocation(
        const QXLocation& location, const QDateTime& start, const QDateTime& end);

    /// "6月1日 12:00开始 为期7天"; empty unless both dates are set.
    [[nodiscard]] QString getCalendarString() const;
    /// The remark, else the city.
    [[nodiscard]] QString getLocationString() const;

    QDateTime startTime;
    QDateTime endTime;
};
