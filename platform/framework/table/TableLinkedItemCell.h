#pragma once

#include "platform/framework/table/TableCell.h"

// Shows a linked item: a row with a route gets the disclosure mark and a highlight when
// touched; a row without one is inert.
class TableLinkedItemCell : public TableCell
{
    Q_OBJECT

public:
    explicit TableLinkedItemCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~TableLinkedItemCell() override;

    void setObject(const TableItemPtr& object) override;
};
