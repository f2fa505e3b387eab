#pragma once

#include <memory>

// The base of a pane's value (QXPhotoItem, QXPlaceItem, QXShareItem, QXEventItem): what
// the compose screen reads with objectForPane() when the member submits.
class QXPostItem
{
public:
    virtual ~QXPostItem() = default;
};

using QXPostItemPtr = std::shared_ptr<QXPostItem>;
