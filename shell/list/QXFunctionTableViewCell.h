#pragma once

#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;
class StyledView;

// The green action row that leads a member's own lists ("发布照片", ...): white text on
// the green pattern, an arrow at the right. It shows string items; anything else
// leaves it as it was.
class QXFunctionTableViewCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 44;

    explicit QXFunctionTableViewCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXFunctionTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] Label* label() const { return m_label; }
    [[nodiscard]] QXMenuImageView* arrowView() const { return m_arrow; }

private:
    StyledView* m_background = nullptr;
    Label* m_label = nullptr;
    QXMenuImageView* m_arrow = nullptr;
};
