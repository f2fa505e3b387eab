#pragma once

#include "people/friends/PagedUserListModel.h"

// The recent visitors of one user's profile ("visiter" items with their visit time),
// 25 a page; every page read goes to the user cache.
class VisitersListModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    explicit VisitersListModel(qint64 userId, QObject* parent = nullptr);
    ~VisitersListModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }

protected:
    void didReadUsers(const QList<QXUserPtr>& page) override;

private:
    qint64 m_userId;
};
