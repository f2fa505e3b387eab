#pragma once

#include "people/friends/UserButtonRowCell.h"

// A user of the service who can be asked to be a friend, with the add button at the
// right. The button of a delegated user (a search result) tells the item's delegate;
// any other tells the first screen up the parents.
class VVKFriendsListCell final : public UserButtonRowCell
{
    Q_OBJECT

public:
    explicit VVKFriendsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~VVKFriendsListCell() override;

    /// The add button's tap.
    void addFriend();

    [[nodiscard]] Button* addFriendButton() const { return button(); }

protected:
    void buttonTapped() override { addFriend(); }
};
