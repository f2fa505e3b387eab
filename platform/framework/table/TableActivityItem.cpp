/*
 * itemWithText creates a shared activity item with its text already set, ready to place in a data
 * source.
 */
#include "platform/framework/table/TableActivityItem.h"

TableActivityItem::TableActivityItem() = default;

TableActivityItem::~TableActivityItem() = default;

std::shared_ptr<TableActivityItem> TableActivityItem::itemWithText(const QString& text)
{
    auto item = std::make_shared<TableActivityItem>();
    item->setText(text);
    return item;
}
