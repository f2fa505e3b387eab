#pragma once

#include "platform/framework/table/TableCell.h"

// The cell of QXSettingChoiceItem on a 44-point row:
//
//   | 10 | caption ........................ choice | > |
//
// The caption in the row's text font, the choice right-aligned in the detail colour,
// a disclosure mark since a tap offers the choices.
class QXSettingChoiceCell final : public TableCell
{
    Q_OBJECT

public:
    explicit QXSettingChoiceCell(CellStyle style = CellStyle::Value1, QWidget* parent = nullptr);
    ~QXSettingChoiceCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
};
