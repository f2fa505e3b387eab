/*
 * Holds a caption and owns a line edit that outlives any cell showing it. The field is held
 * through QPointer, so if Qt deletes it first, the destructor and setControl find null and delete
 * nothing.
 */
#include "shell/base/QXTableTextFieldItem.h"

QXTableTextFieldItem::QXTableTextFieldItem() = default;

QXTableTextFieldItem::~QXTableTextFieldItem()
{
    delete m_control.data();
}

std::shared_ptr<QXTableTextFieldItem> QXTableTextFieldItem::itemWithCaption(
    const QString& caption, QLineEdit* control)
{
    auto item = std::make_shared<QXTableTextFieldItem>();
    item->setCaption(caption);
    item->setControl(control);
    return item;
}

void QXTableTextFieldItem::setControl(QLineEdit* control)
{
    // Without this check, setting the same field again would delete the very field being set.
    if (m_control == control)
        return;
    delete m_control.data();
    m_control = control;
}
