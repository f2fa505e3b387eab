#pragma once

#include "platform/framework/table/TableSubtitleItemCell.h"

// A subtitle row with a small picture: the image at (10, 10, 34, 34), the text and the
// subtitle under it to its right. 54 points high.
class QXTableSubtitleItemCell final : public TableSubtitleItemCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 54;

    explicit QXTableSubtitleItemCell(
        CellStyle style = CellStyle::Subtitle, QWidget* parent = nullptr);
    ~QXTableSubtitleItemCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void layoutSubviews() override;
};
