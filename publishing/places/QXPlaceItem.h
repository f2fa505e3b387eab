#pragma once

#include "core/model/QXLocation.h"

#include <QString>
#include <memory>

class QXPlaceItem;
using QXPlaceItemPtr = std::shared_ptr<QXPlaceItem>;

// The place a post carries: the device's position and, once looked up, its address.
class QXPlaceItem final
{
public:
    /// Copies the location; the remark is the location's remark, else its city.
    [[nodiscard]] static QXPlaceItemPtr itemWithLocation(const QXLocation& location);

    QString country;
    QString state;
    QString city;
    QString district;
    QString street;
    QString detailAddress;
    QString remark;
    double latitude = 0;
    double longitude = 0;
};
