/*
 * Maps the shell's item kinds to their cells by runtime type.
 */
#include "shell/base/QXTableCellMapping.h"

#include "shell/base/QXTableCaptionCell.h"
#include "shell/base/QXTableCaptionItem.h"
#include "shell/base/QXTableControlCell.h"
#include "shell/base/QXTableControlItem.h"

TableCellClass QXTableCellMapping::cellClassForObject(const TableItemPtr& object)
{
    // Tested first, so an item of both kinds gets the control cell; a null object gets the invalid
    // class.
    if (dynamic_cast<const QXTableControlItem*>(object.get()))
        return TableCellClass::of<QXTableControlCell>();
    if (dynamic_cast<const QXTableCaptionItem*>(object.get()))
        return TableCellClass::of<QXTableCaptionCell>();
    return {};
}
