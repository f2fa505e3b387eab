#pragma once

#include "shell/friends/CachedFriendsListCell.h"

// Someone who signed up for an event: the friend row's look (avatar with its badge,
// nickname, tags, gender and city), 70 high.
class ParticipatorListCell final : public CachedFriendsListCell
{
    Q_OBJECT

public:
    explicit ParticipatorListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ParticipatorListCell() override;
};
