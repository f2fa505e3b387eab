#pragma once

#include "people/addfriends/FriendFinder.h"
#include "people/friends/QXDelegatedUserItemDelegate.h"
#include "platform/framework/table/TableScreen.h"

class FriendRequestFlow;
class SearchFriendsDataSource;

// The results of the hub's nickname search, shown over the hub while a text is
// entered. A stranger's add button sends a friend request ("正在添加好友，请稍侯");
// touching a user opens the profile. While the keyboard is up the list still scrolls
// to its end above it; dragging the list puts the keyboard down.
class SearchFriendsViewController final : public TableScreen,
                                          public QXDelegatedUserItemDelegate,
                                          public FriendFinder
{
    Q_OBJECT

public:
    static inline const QString kAddingMessage = QStringLiteral("正在添加好友，请稍侯");

    explicit SearchFriendsViewController(QWidget* parent = nullptr);
    ~SearchFriendsViewController() override;

    /// Searches for `text` (the search bar calls it on every change).
    void search(const QString& text);
    [[nodiscard]] SearchFriendsDataSource* searchDataSource();
    [[nodiscard]] FriendRequestFlow* requestFlow() const { return m_flow; }

    void addUser(const std::shared_ptr<QXDelegatedUserItem>& item) override;
    void addUser(const QXUserPtr& user) override;
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didShowModel(bool firstTime) override;

private:
    FriendRequestFlow* m_flow = nullptr;
    bool m_newList = false; ///< the results were replaced since they were last shown
};
