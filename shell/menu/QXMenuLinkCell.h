#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

#include <optional>

class Label;
class QXBadgeView;
class QXMenuImageView;

// A destination row of the menu: a rounded button with an icon, the title and the
// subtitle, and the count badge at its right end. The row follows the publish
// chooser's curve: setCurveShift(s) lays the whole row out in the band
// (s, 0, 270 - s, h) of the cell, leaving the rest to the menu's grey.
//
//   |<- s ->|+--------------------------------------------------+
//   |       || placeholder | blockView (content view, x 30)     |
//   |       ||   30 pt     | [o] nameLabel (36, 9, cw-36, 20)   |
//   |       ||             | [o] descLabel (36, 27, cw-36, 20) (3)|  badge: cw - bw - 10
//   |       |+--------------------------------------------------+
//            icon (10, (h-16)/2, 16, 16) in the content view; cw = content width
class QXMenuLinkCell final : public TableLinkedItemCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 50;
    static constexpr int kContentLeft = 30;
    static constexpr int kCurveWidth = 270;
    static constexpr int kButtonCap = 19;

    explicit QXMenuLinkCell(QWidget* parent = nullptr);
    ~QXMenuLinkCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    /// Moves the row `shift` points right along the chooser's curve (width 270 - shift).
    void setCurveShift(int shift);
    /// The shift applied, or none before the curve first reached the row.
    [[nodiscard]] std::optional<int> curveShift() const { return m_shift; }
    /// The part of the cell the row occupies (the whole cell before any shift).
    [[nodiscard]] QRect rowRect() const;

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* descLabel() const { return m_descLabel; }
    [[nodiscard]] QXBadgeView* badgeView() const { return m_badgeView; }
    [[nodiscard]] QXMenuImageView* blockView() const { return m_blockView; }
    [[nodiscard]] QXMenuImageView* iconView() const { return m_iconView; }

private:
    QXMenuImageView* m_blockView;
    QXMenuImageView* m_iconView;
    Label* m_nameLabel;
    Label* m_descLabel;
    QXBadgeView* m_badgeView;
    std::optional<int> m_shift;
};
