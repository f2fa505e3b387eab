/*
 * Holds a row's single string, given at construction; itemWithString wraps it in a shared pointer
 * for data sources.
 */
#include "platform/framework/table/TableStringItem.h"

TableStringItem::TableStringItem(const QString& string)
    : m_string(string)
{ }

TableStringItem::~TableStringItem() = default;

std::shared_ptr<TableStringItem> TableStringItem::itemWithString(const QString& string)
{
    return std::make_shared<TableStringItem>(string);
}
