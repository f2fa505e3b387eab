/*
 * Builds settings rows and runs a row's tap action, if it has one.
 */
#include "platform/framework/table/TableSettingsItem.h"

TableSettingsItem::TableSettingsItem() = default;

TableSettingsItem::~TableSettingsItem() = default;

std::shared_ptr<TableSettingsItem> TableSettingsItem::itemWithCaption(
    const QString& caption, const QString& text, Action action)
{
    auto item = std::make_shared<TableSettingsItem>();
    item->setCaption(caption);
    item->setText(text);
    item->setAction(std::move(action));
    return item;
}

void TableSettingsItem::trigger() const
{
    // Calling an empty std::function throws, so rows without an action are skipped.
    if (m_action)
        m_action();
}
