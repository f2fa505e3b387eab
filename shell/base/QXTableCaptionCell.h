#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

class StyledView;

// The cell of QXTableCaptionItem: two styled labels on a 44-point row, the caption in
// "cellCaptionStyle" and the content in "cellContentStyle", each as high as its font's
// line and centred vertically.
//
//   | 10 |caption (30)| 8 |content (170) ......|
//   x:   10           40   48                 218
class QXTableCaptionCell : public TableLinkedItemCell
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 44;
    static constexpr int kCaptionLeft = 10;
    static constexpr int kCaptionWidth = 30;
    static constexpr int kGap = 8;
    static constexpr int kContentWidth = 170;

    explicit QXTableCaptionCell(CellStyle style = CellStyle::Value2, QWidget* parent = nullptr);
    ~QXTableCaptionCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] StyledView* captionLabel() const { return m_captionLabel; }
    [[nodiscard]] StyledView* contentLabel() const { return m_contentLabel; }

private:
    StyledView* m_captionLabel;
    StyledView* m_contentLabel;
};
