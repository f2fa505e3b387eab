#pragma once

#include "people/friends/UserListDataSource.h"

class SelectFriendsModel;

// The friends in the order the server lists them, without a title, then "更多" while
// the server has more; a member without friends gets the row that leads to finding
// some.
class SelectFriendsDataSource final : public UserListDataSource
{
    Q_OBJECT

public:
    explicit SelectFriendsDataSource(QObject* parent = nullptr);
    ~SelectFriendsDataSource() override;

    [[nodiscard]] SelectFriendsModel* friendsModel() const;
};
