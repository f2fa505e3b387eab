#pragma once

#include "platform/framework/table/TableCell.h"

class Label;
class QXConatinerButton;
class QXMenuImageView;

// The peer is typing: the peer's avatar and a bubble saying "正在输入".
class ChattingComposingCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 50;

    explicit ChattingComposingCell(QWidget* parent = nullptr);
    ~ChattingComposingCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// A ChattingComposingItem shows its user's avatar and badge.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] QXConatinerButton* myAvatar() const { return m_myAvatar; }
    [[nodiscard]] QXMenuImageView* myBadge() const { return m_myBadge; }
    [[nodiscard]] Label* label() const { return m_label; }

private:
    QXConatinerButton* m_myAvatar = nullptr;
    QXMenuImageView* m_myBadge = nullptr;
    QXMenuImageView* m_bubble = nullptr;
    Label* m_label = nullptr;
};
