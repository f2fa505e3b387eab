#pragma once

#include "core/model/QXLocation.h"

#include <QString>

// Where a post or an event is: the address parts and the coordinate, as the publish
// bodies send them.
struct QXPlaceFields
{
    /// Copies the location; the remark is the location's remark, else its city.
    void fillFrom(const QXLocation& location);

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
