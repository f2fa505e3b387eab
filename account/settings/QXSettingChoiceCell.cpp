/*
 * Draws a QXSettingChoiceItem as a default-height row: the caption in the text label and the
 * current choice in the detail label, with the disclosure indicator set once in the constructor.
 */
#include "account/settings/QXSettingChoiceCell.h"

#include "account/settings/QXSettingChoiceItem.h"
#include "platform/kit/Label.h"

QXSettingChoiceCell::QXSettingChoiceCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

QXSettingChoiceCell::~QXSettingChoiceCell() = default;

qreal QXSettingChoiceCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kDefaultRowHeight;
}

void QXSettingChoiceCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Any other item, or none, clears both labels instead of keeping the text of an earlier
    // object.
    const auto* item = dynamic_cast<const QXSettingChoiceItem*>(object.get());
    textLabel()->setText(item ? item->caption() : QString());
    detailTextLabel()->setText(item ? item->text() : QString());
    setNeedsLayout();
}
