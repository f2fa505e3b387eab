/*
 * Owns a row's caption and control. Because the control sits in a QPointer, it reads null if
 * something else destroys it first.
 */
#include "platform/framework/table/TableControlItem.h"

TableControlItem::TableControlItem() = default;

TableControlItem::~TableControlItem()
{
    // If the control is already gone, the QPointer yields null, and deleting null does nothing.
    delete m_control.data();
}

std::shared_ptr<TableControlItem> TableControlItem::itemWithCaption(
    const QString& caption, QWidget* control)
{
    auto item = std::make_shared<TableControlItem>();
    item->setCaption(caption);
    item->setControl(control);
    return item;
}

void TableControlItem::setControl(QWidget* control)
{
    // Setting the current control again must not delete it.
    if (m_control == control)
        return;
    delete m_control.data();
    m_control = control;
}
