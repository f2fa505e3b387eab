/*
 * Shows a QXTableTextFieldItem as a fixed-frame row: a bold caption at the left and the item's own
 * text field to its right. setObject restyles the field, hands it to m_control and asks for
 * layout; layoutSubviews then places both at the header's constant frames. The item keeps the
 * field, so reusing the cell leaves the typed text with the item.
 */
#include "shell/base/QXTableTextFieldCell.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/base/QXTableTextFieldItem.h"

#include <QLineEdit>
#include <QPalette>

namespace {
const QColor kCaptionColor(40, 35, 15);
const QColor kFieldTextColor(50, 50, 50);
} // namespace

QXTableTextFieldCell::QXTableTextFieldCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setFont(Fonts::boldSystem(14));
    textLabel()->setTextColor(kCaptionColor);
    textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QXTableTextFieldCell::~QXTableTextFieldCell() = default;

qreal QXTableTextFieldCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    // Every row is 44 points high; neither the table nor the item is read.
    return kRowHeight;
}

void QXTableTextFieldCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto* item = dynamic_cast<const QXTableTextFieldItem*>(object.get());
    // An object of any other kind blanks the caption and brings no field.
    textLabel()->setText(item ? item->caption() : QString());
    QLineEdit* field = item ? item->control() : nullptr;
    // The field's font, colour, clear button, alignment and frame are set each time a row is
    // bound, since the field comes from the item and not from the cell.
    if (field) {
        field->setFont(Fonts::system(14));
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, kFieldTextColor);
        field->setPalette(palette);
        field->setClearButtonEnabled(true);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setFrame(false);
    }
    m_control.borrow(field, contentView());
    // Frames are applied later, in layoutSubviews.
    setNeedsLayout();
}

void QXTableTextFieldCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    textLabel()->setGeometry(kCaptionFrame);
    // Only a borrowed field is placed.
    if (QWidget* field = m_control.view())
        field->setGeometry(kFieldFrame);
}
