#pragma once

#include "people/addfriends/FriendFinder.h"
#include "people/addfriends/MSNInvitationDelegate.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableSection.h"

class FriendRequestFlow;

// "邀请MSN好友": the contacts of the MSN account just signed in. Those who use the
// service and are not friends yet can be added one by one or all at once ("全部添加");
// the others can be invited by e-mail, one by one or all at once ("全部邀请"). A row
// goes once its request succeeded, a section with its last row; "全部邀请" invites only
// the contacts still listed, so nobody gets the same invitation twice from here. A
// contact without an e-mail address cannot be invited: its row stays, its button off.
class MSNFriendsListViewController final : public TableScreen,
                                           public FriendFinder,
                                           public MSNInvitationDelegate::Listener
{
    Q_OBJECT

public:
    static inline const QString kUsersTitle = QStringLiteral("已经在玩duv的好友");
    static inline const QString kContactsTitle = QStringLiteral("还未加入duv的好友");
    static inline const QString kAddingMessage = QStringLiteral("正在添加好友...");
    static inline const QString kInvitingMessage = QStringLiteral("正在发送邀请...");
    static inline const QString kInviteFailedTitle = QStringLiteral("邀请失败");
    static inline const QString kInviteFailedMessage = QStringLiteral("请检查后重试!");

    MSNFriendsListViewController(const QList<QXUserPtr>& vvkUsers,
        const QList<QXThirdPartyUserPtr>& msnUsers, QWidget* parent = nullptr);
    ~MSNFriendsListViewController() override;

    void addUser(const QXUserPtr& user) override;
    void addAllUsers() override;
    void inviteUser(const QXThirdPartyUserPtr& contact) override;
    void inviteAllUsers() override;

    void didFinishInviteMSN() override;
    void didFailInviteMSN() override;

    [[nodiscard]] MSNInvitationDelegate* invitationDelegate() const { return m_invitationDelegate; }
    [[nodiscard]] FriendRequestFlow* requestFlow() const { return m_flow; }

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    [[nodiscard]] int sectionIndex(const QString& title) const;
    [[nodiscard]] QList<QXThirdPartyUserPtr> listedContacts() const;

    QList<TableSection> m_initialSections;
    MSNInvitationDelegate* m_invitationDelegate = nullptr;
    FriendRequestFlow* m_flow = nullptr;
    QXThirdPartyUserPtr m_selectedContact;
    QList<QXThirdPartyUserPtr> m_invitedAll;
    bool m_invitingAll = false;
    bool m_inviting = false;
};
