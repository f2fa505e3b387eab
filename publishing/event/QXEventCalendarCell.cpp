/*
 * Draws the event's rows as plain table cells with a fixed height, no selection highlight and no
 * accessory, each showing its text item's text.
 */
#include "publishing/event/QXEventCalendarCell.h"

#include "platform/framework/table/TableTextItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

QXEventCalendarCell::QXEventCalendarCell(QWidget* parent)
    : TableLinkedItemCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::None);
    textLabel()->setFont(Fonts::system(15));
}

QXEventCalendarCell::~QXEventCalendarCell() = default;

qreal QXEventCalendarCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    return kDefaultRowHeight;
}

void QXEventCalendarCell::setObject(const TableItemPtr& object)
{
    // Setting the same item again does nothing, so a reload leaves the cell as it is.
    if (object == this->object())
        return;
    TableLinkedItemCell::setObject(object);
    auto* item = dynamic_cast<TableTextItem*>(object.get());
    // An object that is not a text item blanks the label.
    textLabel()->setText(item ? item->text() : QString());
    setAccessoryType(AccessoryType::None);
}
