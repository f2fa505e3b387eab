#pragma once

#include "publishing/compose/QXPostItem.h"
#include "publishing/places/QXPlaceFields.h"

#include <memory>

class QXPlaceItem;
using QXPlaceItemPtr = std::shared_ptr<QXPlaceItem>;

// The place a post carries: the device's position and, once looked up, its address.
class QXPlaceItem final : public QXPostItem, public QXPlaceFields
{
public:
    /// Copies the location; the remark is the location's remark, else its city.
    [[nodiscard]] static QXPlaceItemPtr itemWithLocation(const QXLocation& location);
};
