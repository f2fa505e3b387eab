/*
 * Shows control rows without a selection highlight, with a plain background chosen per item, and
 * counts the intrinsic size only of buttons and switches.
 */
#include "shell/base/QXTableControlCell.h"

#include "platform/framework/StyledButton.h"
#include "platform/kit/Switch.h"
#include "shell/base/QXTableControlItem.h"

QXTableControlCell::QXTableControlCell(CellStyle style, QWidget* parent)
    : TableControlCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
}

QXTableControlCell::~QXTableControlCell() = default;

void QXTableControlCell::setObject(const TableItemPtr& object)
{
    TableControlCell::setObject(object);
    // Applied again after the base has taken the item, so the cell stays unselectable whatever
    // that call set.
    setSelectionStyle(SelectionStyle::None);
    const auto* item = dynamic_cast<const QXTableControlItem*>(object.get());
    // Set every time: a reused cell must not keep the last row's choice.
    if (item && !item->background()) {
        if (!backgroundView())
            setBackgroundView(new QWidget());
    } else {
        setBackgroundView(nullptr);
    }
}

bool QXTableControlCell::shouldConsiderControlIntrinsicSize(QWidget* control) const
{
    // Every other kind of control answers false.
    return qobject_cast<StyledButton*>(control) || qobject_cast<Switch*>(control);
}
