#pragma once

#include "platform/framework/table/TableBorrowedView.h"
#include "platform/framework/table/TableCell.h"

// Shows a control item: the caption on the left and the item's control on the right. The
// control is borrowed from the item (see TableControlItem): the cell gives it back when
// it shows another row or dies. Controls that keep their own size (switches) sit at the
// right edge; others fill the space right of the caption.
//
//   +--------------------------------------------+
//   | caption   [ control ................... ]  |
//   +--------------------------------------------+
class TableControlCell : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kControlPadding = 8;

    explicit TableControlCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~TableControlCell() override;

    /// At least a default row; taller when the control is.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] QWidget* control() const { return m_control.view(); }

    /// Whether `control` keeps its own size instead of filling the row.
    [[nodiscard]] virtual bool shouldConsiderControlIntrinsicSize(QWidget* control) const;

private:
    TableBorrowedView m_control;
};
