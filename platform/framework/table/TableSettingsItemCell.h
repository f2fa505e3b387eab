#pragma once

#include "platform/framework/table/TableCell.h"

// The cell of TableSettingsItem: the caption on the left, the value right-aligned
// before the disclosure mark (only when the row does something).
//
//   | 10 | caption ..........          value | > |
class TableSettingsItemCell : public TableCell
{
    Q_OBJECT

public:
    explicit TableSettingsItemCell(CellStyle style = CellStyle::Value1, QWidget* parent = nullptr);
    ~TableSettingsItemCell() override;

    void setObject(const TableItemPtr& object) override;
};
