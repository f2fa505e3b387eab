#pragma once

#include "people/friends/PagedUserListModel.h"

// The users the signed-in member has blocked, 25 a page.
class BlockListModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    explicit BlockListModel(QObject* parent = nullptr);
    ~BlockListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& blockList() const { return users(); }
};
