#pragma once

#include "core/model/QXMedia.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableItem.h"

// The wall-post rows of a profile: the item made for a post and the cell that shows it.
// (Stands in until the wall rows land; the data source asks only through here.)
class ProfileWallRows final
{
public:
    ProfileWallRows() = delete;

    [[nodiscard]] static TableItemPtr itemForMedium(const QXMediaPtr& medium);
    /// The cell of a wall row; invalid for any other item.
    [[nodiscard]] static TableCellClass cellClassForObject(const TableItemPtr& object);
    /// The post a wall row shows, else null.
    [[nodiscard]] static QXMediaPtr mediumOf(const TableItemPtr& object);
};
