#pragma once

#include "platform/framework/table/TableCell.h"

// The blank white spacer between the rows of a profile's block.
class ProfileMarginCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 20;

    explicit ProfileMarginCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ProfileMarginCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
};
