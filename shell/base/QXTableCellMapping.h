#pragma once

#include "platform/framework/table/TableCellClass.h"

// The cell classes the shell's two base data sources give the shell's own items:
// QXTableControlItem (and kinds of it) to QXTableControlCell, QXTableCaptionItem to
// QXTableCaptionCell. Text-field items are mapped by no source.
class QXTableCellMapping final
{
public:
    QXTableCellMapping() = delete;

    /// The shell's cell for `object`; invalid when no shell rule takes it.
    [[nodiscard]] static TableCellClass cellClassForObject(const TableItemPtr& object);
};
