#pragma once

#include "platform/framework/table/TableControlCell.h"

// The cell of QXTableControlItem: never highlighted; styled buttons keep their own size
// like switches; a row whose item has no background gets an empty background view.
class QXTableControlCell : public TableControlCell
{
    Q_OBJECT

public:
    explicit QXTableControlCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXTableControlCell() override;

    void setObject(const TableItemPtr& object) override;
    [[nodiscard]] bool shouldConsiderControlIntrinsicSize(QWidget* control) const override;
};
