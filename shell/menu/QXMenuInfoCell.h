#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

class Label;
class QXMenuIconView;
class QXMenuImageView;

// The menu's profile row: the member's avatar, nickname and signature on the profile
// background, with an arrow at the right.
//
//   +-----------------------------------------------------+
//   | +------+  nameLabel (55, 0, w-55, h/2)  bottom-left |
//   | | icon |                                       >    |  accessory: right edge - 10
//   | +------+  descLabel (55, h/2, w-55, h/2)  top-left  |
//   +-----------------------------------------------------+
//     icon (10, (h-35)/2, 35, 35), corner radius 4
class QXMenuInfoCell final : public TableLinkedItemCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 50;
    static constexpr int kIconSize = 35;
    static constexpr int kTextLeft = 55;

    explicit QXMenuInfoCell(QWidget* parent = nullptr);
    ~QXMenuInfoCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] QXMenuIconView* iconView() const { return m_iconView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* descLabel() const { return m_descLabel; }

private:
    QXMenuIconView* m_iconView;
    Label* m_nameLabel;
    Label* m_descLabel;
    QXMenuImageView* m_accessory;
};
