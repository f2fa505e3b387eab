#pragma once

#include "shell/list/QXBaseTableViewVarHeightDelegate.h"

// The MSN list: the users' header (title starting with "已") carries "全部添加", the
// contacts' header "全部邀请".
class MSNFriendsListTabelViewDelegate final : public QXBaseTableViewVarHeightDelegate
{
    Q_OBJECT

public:
    explicit MSNFriendsListTabelViewDelegate(TableScreen* controller);
    ~MSNFriendsListTabelViewDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
};
