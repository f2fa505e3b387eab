/*
 * Builds a shared place item filled from one location.
 */
#include "publishing/places/QXPlaceItem.h"

QXPlaceItemPtr QXPlaceItem::itemWithLocation(const QXLocation& location)
{
    auto item = std::make_shared<QXPlaceItem>();
    item->fillFrom(location);
    return item;
}
