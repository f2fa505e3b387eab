#pragma once

#include "shell/list/QXBaseTableViewVarHeightDelegate.h"

// The address book's list: the users' section header carries "全部添加" (its title
// starts with "已"), the other header is plain.
class AddressBookFriendsTableViewDelegate final : public QXBaseTableViewVarHeightDelegate
{
    Q_OBJECT

public:
    explicit AddressBookFriendsTableViewDelegate(TableScreen* controller);
    ~AddressBookFriendsTableViewDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
};
