/*
 * Builds the fixed-height white spacer row: no selection highlight, the shared list cell tag, and
 * the same height whatever the item it is given.
 */
#include "people/profile/ProfileMarginCell.h"

#include "shell/list/QXBaseTableViewCell.h"

ProfileMarginCell::ProfileMarginCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);
    setBackgroundColor(Qt::white);
}

ProfileMarginCell::~ProfileMarginCell() = default;

qreal ProfileMarginCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}
