#pragma once

#include "platform/framework/table/TableBorrowedView.h"
#include "platform/framework/table/TableCell.h"

#include <QLineEdit>

// The cell of QXTableTextFieldItem: a bold caption and the item's text field on a
// 44-point row; never highlighted.
//
//   |10|caption (72 x 24, y 10)|6|field (181 x 44, y 0) at x 88|
class QXTableTextFieldCell : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 44;
    // The caption keeps clear of the group's left border; five characters fit.
    static constexpr QRect kCaptionFrame { 10, 10, 72, 24 };
    static constexpr QRect kFieldFrame { 88, 0, 181, 44 };

    explicit QXTableTextFieldCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXTableTextFieldCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] QLineEdit* control() const { return qobject_cast<QLineEdit*>(m_control.view()); }

private:
    TableBorrowedView m_control;
};
