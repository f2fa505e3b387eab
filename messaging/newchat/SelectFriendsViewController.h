#pragma once

#include "platform/framework/table/TableScreen.h"

class SelectFriendsDataSource;

// "选择好友": the member's friends, a page at a time, pulled to refresh. Choosing one
// puts the chat with that friend where the picker was, so going back from the chat
// returns to the screen that opened the picker.
class SelectFriendsViewController final : public TableScreen
{
    Q_OBJECT

public:
    explicit SelectFriendsViewController(QWidget* parent = nullptr);
    ~SelectFriendsViewController() override;

    [[nodiscard]] SelectFriendsDataSource* friendsDataSource() const;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
};
