/*
 * Shows a caption and a control borrowed from a TableControlItem, and sizes rows to the control.
 * setObject() hands the item's control to the borrowed-view holder, which parents it into the
 * content view, and then asks for a layout. layoutSubviews() runs after the base layout so the
 * content view's size is current. It either pins a self-sized control to the right edge or
 * stretches the control across the space right of the caption.
 */
#include "platform/framework/table/TableControlCell.h"

#include "platform/framework/table/TableControlItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Switch.h"

TableControlCell::TableControlCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    // A row holding a control shows no selection highlight when touched.
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setFont(Fonts::boldSystem(15));
}

TableControlCell::~TableControlCell() = default;

qreal TableControlCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    // Any item that is not a control item, or has no control, asks for height 0, so the base
    // height decides.
    const auto* item = dynamic_cast<const TableControlItem*>(object.get());
    const QWidget* control = item ? item->control() : nullptr;
    const qreal height = control ? control->sizeHint().height() + kControlPadding : 0;
    // For example, a control with a size-hint height of 50 asks for 58, and 58 wins whenever the
    // base answers less.
    return std::max(TableCell::rowHeightForObject(tableView, object), height);
}

void TableControlCell::setObject(const TableItemPtr& object)
{
    // The base runs first, as the TableCell contract asks. The caption is then set on every call,
    // and cleared for a non-control item, so a reused cell keeps no old caption.
    TableCell::setObject(object);
    const auto* item = dynamic_cast<const TableControlItem*>(object.get());
    textLabel()->setText(item ? item->caption() : QString());
    // Borrowing a null control hands back whatever the previous row's control was, so the cell
    // never keeps a control that belongs to another row.
    m_control.borrow(item ? item->control() : nullptr, contentView());
    setNeedsLayout();
}

bool TableControlCell::shouldConsiderControlIntrinsicSize(QWidget* control) const
{
    // Only switches keep their own size; a subclass overrides this to add other control classes.
    return qobject_cast<Switch*>(control) != nullptr;
}

void TableControlCell::layoutSubviews()
{
    // The base places the content view first, so the width and height read below are current.
    TableCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    int left = kMargin;
    if (!textLabel()->text().isEmpty()) {
        // For example, a caption 60 wide gives left = 10 + 60 + 8 = 78, where the control starts.
        const int captionWidth = int(std::ceil(textLabel()->sizeThatFits(QSizeF()).width()));
        textLabel()->setGeometry(kMargin, 0, captionWidth, h);
        left += captionWidth + kControlPadding;
    } else {
        // An empty caption still gets a zero-width frame, so no text left from an earlier layout
        // shows.
        textLabel()->setGeometry(kMargin, 0, 0, h);
    }
    QWidget* control = m_control.view();
    if (!control)
        return;
    if (shouldConsiderControlIntrinsicSize(control)) {
        // A control that was never sized has an empty size, so its size hint is used instead.
        const QSize size = control->size().isEmpty() ? control->sizeHint() : control->size();
        // Right-aligned and centred vertically; for example, with w 300, h 44 and a 51×31 switch,
        // the switch goes to x 239, y 6.
        control->setGeometry(
            w - kMargin - size.width(), (h - size.height()) / 2, size.width(), size.height());
    } else {
        // Both sizes are clamped at 0 for tiny rows; for example, with h 44, w 300 and left 78,
        // the control is 212 wide, 36 high, at y 4.
        const int controlHeight = std::max(0, h - kControlPadding);
        control->setGeometry(
            left, (h - controlHeight) / 2, std::max(0, w - left - kMargin), controlHeight);
    }
}
