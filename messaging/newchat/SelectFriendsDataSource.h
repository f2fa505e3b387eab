#pragma once

#include "people/friends/UserListDataSource.h"

class SelectFriendsModel;

// The friends in the order the server lists them, without a title, then "更多" while
// the server has more; nothing else (a member without friends sees an empty list).
class SelectFriendsDataSource final : public UserListDataSource
{
    Q_OBJECT

public:
    explicit SelectFriendsDataSource(QObject* parent = nullptr);
    ~SelectFriendsDataSource() override;

    [[nodiscard]] SelectFriendsModel* friendsModel() const;
};
