#pragma once

#include "people/addfriends/FriendFinder.h"
#include "people/addfriends/FriendSearchBar.h"
#include "people/addfriends/SearchFriendsViewController.h"
#include "platform/framework/table/TableScreen.h"

#include <QPointer>

class FriendRequestFlow;

// "添加好友": a search bar for nicknames, the three ways to find friends (text message,
// address book, MSN) and the users the server recommends, each with an add button.
// Pulling the list down loads the recommendations again. The address book is read only
// after the member agreed to it, asked each time the row is touched.
class AddFriendsViewController final : public TableScreen, public FriendFinder
{
    Q_OBJECT

public:
    static inline const QString kAddingMessage = QStringLiteral("正在添加好友...");
    static inline const QString kConsentTitle = QStringLiteral("启动手机通讯录");
    static inline const QString kConsentMessage
        = QStringLiteral("看看联系人里谁在用duv，不保存通讯录资料，仅作为用户匹配的标识");

    explicit AddFriendsViewController(QWidget* parent = nullptr);
    ~AddFriendsViewController() override;

    void addUser(const QXUserPtr& user) override;
    /// The address-book consent; "确定" opens the address book.
    void askForReadAddressBook();

    [[nodiscard]] FriendSearchBar* searchBar() const { return m_searchBar; }
    [[nodiscard]] SearchFriendsViewController* searchResults() const { return m_results; }
    [[nodiscard]] FriendRequestFlow* requestFlow() const { return m_flow; }

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void searchTextChanged(const QString& text);
    void layoutResults();

    FriendRequestFlow* m_flow = nullptr;
    QPointer<FriendSearchBar> m_searchBar;
    QPointer<SearchFriendsViewController> m_results;
};
