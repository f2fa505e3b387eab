/*
 * Fills the two labels from a QXSynchroItem; any other kind of object leaves both labels empty.
 */
#include "account/about/QXSynchroCell.h"

#include "account/about/QXSynchroItem.h"
#include "platform/kit/Label.h"

QXSynchroCell::QXSynchroCell(QWidget* parent)
    : TableCell(CellStyle::Value1, parent)
{
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

QXSynchroCell::~QXSynchroCell() = default;

void QXSynchroCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // The base class stores the object first, and the labels are then filled from it.
    const auto* item = dynamic_cast<const QXSynchroItem*>(object.get());
    textLabel()->setText(item ? item->caption() : QString());
    detailTextLabel()->setText(item ? item->text() : QString());
}
