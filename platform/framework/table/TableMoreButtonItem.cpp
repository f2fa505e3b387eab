/*
 * A factory that makes a shared load-more item already carrying its text.
 */
#include "platform/framework/table/TableMoreButtonItem.h"

TableMoreButtonItem::TableMoreButtonItem() = default;

TableMoreButtonItem::~TableMoreButtonItem() = default;

std::shared_ptr<TableMoreButtonItem> TableMoreButtonItem::itemWithText(const QString& text)
{
    auto item = std::make_shared<TableMoreButtonItem>();
    item->setText(text);
    return item;
}
