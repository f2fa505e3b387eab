#pragma once

#include "platform/framework/table/TableMoreButtonCell.h"

// The shell's load-more row: a grey bar reading "点击加载更多...", or "正在加载..." with
// a turning indicator at the left while the next page loads. The text stays centred
// in the row.
class QXTableMoreButtonCell final : public TableMoreButtonCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 55;

    /// Always a subtitle cell, whatever `style` asks for.
    explicit QXTableMoreButtonCell(
        CellStyle style = CellStyle::Subtitle, QWidget* parent = nullptr);
    ~QXTableMoreButtonCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void setAnimating(bool animating) override;
    void layoutSubviews() override;
};
