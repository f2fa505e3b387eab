#pragma once

#include "platform/framework/table/TableScreen.h"

// Picks one of the member's friends from the user cache and opens the chat with them:
// the picker closes (no animation) and "qx://message/chat/<id>" opens. Subclasses
// replace the model, title and what a chosen row does.
class CachedFriendsViewController : public TableScreen
{
    Q_OBJECT

public:
    explicit CachedFriendsViewController(QWidget* parent = nullptr);
    ~CachedFriendsViewController() override;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
};
