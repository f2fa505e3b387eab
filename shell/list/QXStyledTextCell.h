#pragma once

#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableObjectItem.h"

class StyledTextView;

/// A row of styled text: the item holds the parsed, filled text; the cell only draws it.
using QXStyledTextItem = TableObjectItem<StyledText>;

// The cell of a styled-text row (a feed entry, a comment): the item's text laid out to
// the row's width, its links opened through the route table. The row is as high as
// the text.
//
//   +--------------------------------------------+
//   | margin | styled text, padding 8 above/below |
//   +--------------------------------------------+
class QXStyledTextCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kPadding = 8;

    explicit QXStyledTextCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXStyledTextCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] StyledTextView* textView() const { return m_view; }

private:
    StyledTextView* m_view;
};
