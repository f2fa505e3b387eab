/*
 * Copies a location's address parts and coordinate into the fields the publish bodies send.
 */
#include "publishing/places/QXPlaceFields.h"

void QXPlaceFields::fillFrom(const QXLocation& location)
{
    country = location.country();
    state = location.state();
    city = location.city();
    district = location.district();
    street = location.street();
    detailAddress = location.detailAddress();
    // An empty remark falls back to the city, so the remark is empty only when both are.
    remark = location.remark().isEmpty() ? location.city() : location.remark();
    latitude = location.latitude();
    longitude = location.longitude();
}
