/*
 * Builds a checkmark row from its text and checked state in one call, handed out as a shared item
 * ready for a table section.
 */
#include "people/editing/QXTableCheckmarkItem.h"

QXTableCheckmarkItem::QXTableCheckmarkItem() = default;

QXTableCheckmarkItem::~QXTableCheckmarkItem() = default;

std::shared_ptr<QXTableCheckmarkItem> QXTableCheckmarkItem::itemWithText(
    const QString& text, bool checked)
{
    auto item = std::make_shared<QXTableCheckmarkItem>();
    item->setText(text);
    item->setIsChecked(checked);
    return item;
}
