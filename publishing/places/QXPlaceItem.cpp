#include "publishing/places/QXPlaceItem.h"

QXPlaceItemPtr QXPlaceItem::itemWithLocation(const QXLocation& location)
{
    auto item = std::make_shared<QXPlaceItem>();
    item->country = location.country();
    item->state = location.state();
    item->city = location.city();
    item->district = location.district();
    item->street = location.street();
    item->detailAddress = location.detailAddress();
    item->remark = location.remark().isEmpty() ? location.city() : location.remark();
    item->latitude = location.latitude();
    item->longitude = location.longitude();
    return item;
}
