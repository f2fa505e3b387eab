/*
 * Makes the text cell's label truncate long text at its tail; everything else is inherited.
 */
#include "platform/framework/table/TableTextItemCell.h"

#include "platform/kit/Label.h"

TableTextItemCell::TableTextItemCell(CellStyle style, QWidget* parent)
    : TableLinkedItemCell(style, parent)
{
    textLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
}

TableTextItemCell::~TableTextItemCell() = default;
