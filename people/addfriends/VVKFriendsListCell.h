#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Button;
class Label;
class QXMenuImageView;

// A user of the service who can be asked to be a friend: the base user row with the
// nickname on the avatar's middle, the tags above it, gender and city below it, and
// the add button at the right. The button of a delegated user (a search result) tells
// the item's delegate; any other tells the first screen up the parents.
//
//        84                              260  310
//   +----+-------------------------------+----+
//   |avtr| 标签:tag tag                   |    |
//   |    | nickname                      | +加 |
//   |    | (g) city                      |    |
//   +----+-------------------------------+----+
class VVKFriendsListCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    explicit VVKFriendsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~VVKFriendsListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    /// The add button's tap.
    void addFriend();

    [[nodiscard]] const QXUserPtr& user() const { return m_user; }
    [[nodiscard]] Button* addFriendButton() const { return m_addFriend; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
    Button* m_addFriend = nullptr;
    QXUserPtr m_user;
};
