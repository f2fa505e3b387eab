#pragma once

#include "people/addfriends/FriendFinder.h"
#include "people/addfriends/MessageInvitationDelegate.h"
#include "platform/framework/table/TableScreen.h"

#include <QList>

class AddressBookFriendsDataSource;
class FriendRequestFlow;

// "邀请通讯录好友": the address book matched against the service. Users already on it
// can be added one by one or all at once ("全部添加": every listed user, after which
// the section goes); the others can be invited by text message, each once while the
// screen lives. The book is read and sent only after the member agreed: the hub asks
// before it opens this screen, and a screen opened another way asks itself (a "取消"
// there leaves it).
class AddressBookFriendsViewController final : public TableScreen,
                                               public FriendFinder,
                                               public MessageInvitationDelegate
{
    Q_OBJECT

public:
    static inline const QString kAddingMessage = QStringLiteral("正在添加好友...");
    static inline const QString kAddingAllMessage = QStringLiteral("正在发送邀请...");
    static inline const QString kInviteSheetTitle = QStringLiteral("邀请联系人");

    explicit AddressBookFriendsViewController(QWidget* parent = nullptr);
    ~AddressBookFriendsViewController() override;

    void addUser(const QXUserPtr& user) override;
    void addAllUsers() override;
    void inviteUser(const QXThirdPartyUserPtr& contact) override;
    /// Opens the composer for `address`, or says that this device cannot send text.
    void showInvite(const QString& address);
    void didFinishSendMessage() override;

    /// Invited from this screen (the same person: name and addresses).
    [[nodiscard]] bool isSelectedUser(const QXThirdPartyUser& contact) const;
    [[nodiscard]] const QXThirdPartyUserPtr& selectedContact() const { return m_selectedContact; }
    [[nodiscard]] AddressBookFriendsDataSource* addressBookDataSource();
    [[nodiscard]] FriendRequestFlow* requestFlow() const { return m_flow; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidAppear(bool animated) override;

private:
    void askForConsent();
    void allowReading();

    FriendRequestFlow* m_flow = nullptr;
    QXThirdPartyUserPtr m_selectedContact;
    QList<QXThirdPartyUserPtr> m_selectedUserList;
    bool m_asked = false;
};
