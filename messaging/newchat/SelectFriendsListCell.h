#pragma once

#include "people/friends/FriendsListCell.h"

// One friend to chat with: the friends list's row (tags, nickname, gender, city and
// when last seen), never deletable.
class SelectFriendsListCell final : public FriendsListCell
{
    Q_OBJECT

public:
    explicit SelectFriendsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~SelectFriendsListCell() override;
};
