/*
 * Sets up a cell's accessory and selection look from the links of the item it is given.
 */
#include "platform/framework/table/TableLinkedItemCell.h"

#include "platform/framework/table/TableLinkedItem.h"

TableLinkedItemCell::TableLinkedItemCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{ }

TableLinkedItemCell::~TableLinkedItemCell() = default;

void TableLinkedItemCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Any item that is not a linked item casts to null, and the cell then shows no mark and no
    // highlight.
    const auto* item = dynamic_cast<const TableLinkedItem*>(object.get());
    const bool linked = item && !item->url().isEmpty();
    const bool hasAccessoryLink = item && !item->accessoryUrl().isEmpty();
    // A link on the accessory alone still shows the mark, but only a row link makes the row
    // highlight.
    setAccessoryType(
        linked || hasAccessoryLink ? AccessoryType::DisclosureIndicator : AccessoryType::None);
    setSelectionStyle(linked ? SelectionStyle::Blue : SelectionStyle::None);
}
