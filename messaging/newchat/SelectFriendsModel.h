#pragma once

#include "people/friends/PagedUserListModel.h"

// The signed-in member's friends, 25 a page, for choosing whom to chat with.
class SelectFriendsModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    explicit SelectFriendsModel(QObject* parent = nullptr);
    ~SelectFriendsModel() override;

    [[nodiscard]] const QList<QXUserPtr>& friendsList() const { return users(); }
};
