#pragma once

#include "core/model/QXUser.h"
#include "people/friends/UserListDataSource.h"

#include <functional>

class FriendsListCell;
class FriendsListModel;

// The rows of a friends list: on the signed-in member's own list a first row "添加好友",
// then "好友：N" with the friends (or the empty row), then "更多" while there are more.
// Only the own list's friends can be deleted: while editing each shows its delete
// button (a swipe shows one row's), whose tap goes to onDeleteUser.
class FriendsListDataSource final : public UserListDataSource
{
    Q_OBJECT

public:
    static inline const QString kAddFriendsRow = QStringLiteral("添加好友");

    explicit FriendsListDataSource(qint64 userId, QObject* parent = nullptr);
    ~FriendsListDataSource() override;

    [[nodiscard]] FriendsListModel* friendsModel() const;
    /// The list is the signed-in member's own.
    [[nodiscard]] bool showAddFriends() const { return m_showAddFriends; }

    /// True for a user row of the own list.
    [[nodiscard]] bool canEditRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    /// Who hears a delete button's tap, with the row's user.
    void setOnDeleteUser(std::function<void(const QXUserPtr&)> onDelete)
    {
        m_onDeleteUser = std::move(onDelete);
    }

    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;

protected:
    [[nodiscard]] QList<TableSection> leadingSections() const override;

private:
    bool m_showAddFriends;
    bool m_editing = false;
    std::function<void(const QXUserPtr&)> m_onDeleteUser;
};
