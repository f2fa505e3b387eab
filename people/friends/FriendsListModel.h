#pragma once

#include "people/friends/PagedUserListModel.h"

// The friends of one user, 25 a page; every page read goes to the user cache.
class FriendsListModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    explicit FriendsListModel(qint64 userId, QObject* parent = nullptr);
    ~FriendsListModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const QList<QXUserPtr>& friendsList() const { return users(); }

protected:
    void didReadUsers(const QList<QXUserPtr>& page) override;

private:
    qint64 m_userId;
};
