#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

// Shows a text item on one line.
class TableTextItemCell : public TableLinkedItemCell
{
    Q_OBJECT

public:
    explicit TableTextItemCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~TableTextItemCell() override;
};
