#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Button;
class Label;
class QXMenuImageView;

// One blocked user: the base user row with the nickname on the avatar's middle, the tags
// above it, gender and city below it, and at the right the button that lifts the block.
// The button tells the first screen up the parents that answers dismissBlock (the
// block list).
//
//        85                              260  310
//   +----+-------------------------------+----+
//   |avtr| 标签:tag tag                   |    |
//   |    | nickname                      | -- |
//   |    | (g) city                      |    |
//   +----+-------------------------------+----+
class BlockListCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    explicit BlockListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~BlockListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;

    /// The button's tap: the screen showing the row lifts the block of its user.
    void dismissBlock();

    [[nodiscard]] Button* dismissBlockButton() const { return m_dismissBlock; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
    Button* m_dismissBlock = nullptr;
    QXUserPtr m_user;
};
