#pragma once

#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;

// The placeholder row of an empty list: a grey "一片空白..." over the list's own line,
// centred; with an arrow on the left when the line points to an action.
class QXEmptyListCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 60;

    explicit QXEmptyListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXEmptyListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] QXMenuImageView* arrowView() const { return m_arrowImage; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* subtextLabel() const { return m_subtextLabel; }

private:
    QXMenuImageView* m_arrowImage = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_subtextLabel = nullptr;
};
