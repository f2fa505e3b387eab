/*
 * Fills a settings row's cell from its item: caption and value as one-line labels truncated at the
 * tail, with the disclosure mark and tap highlight only when the item has an action.
 */
#include "platform/framework/table/TableSettingsItemCell.h"

#include "platform/framework/table/TableSettingsItem.h"
#include "platform/kit/Label.h"

TableSettingsItemCell::TableSettingsItemCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    textLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
    detailTextLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
}

TableSettingsItemCell::~TableSettingsItemCell() = default;

void TableSettingsItemCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Any other item, or none, leaves both labels empty and the row inert.
    const auto* item = dynamic_cast<const TableSettingsItem*>(object.get());
    textLabel()->setText(item ? item->caption() : QString());
    detailTextLabel()->setText(item ? item->text() : QString());
    const bool acts = item && item->hasAction();
    setAccessoryType(acts ? AccessoryType::DisclosureIndicator : AccessoryType::None);
    setSelectionStyle(acts ? SelectionStyle::Blue : SelectionStyle::None);
}
