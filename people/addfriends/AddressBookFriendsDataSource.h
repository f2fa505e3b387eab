#pragma once

#include "people/addfriends/QXThirdPartyUser.h"
#include "shell/base/QXSectionDataSource.h"

#include <functional>

class AddressBookFriendsModel;

// The address book's two sections, each only when it has rows: "已经在玩duv的好友"
// (matched users; strangers with the add button, friends and pending requests as
// plain rows) and "还未加入duv的好友" (the others, each marked as invited when the
// screen says so).
class AddressBookFriendsDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kUsersTitle = QStringLiteral("已经在玩duv的好友");
    static inline const QString kOthersTitle = QStringLiteral("还未加入duv的好友");

    using InvitedCheck = std::function<bool(const QXThirdPartyUser& contact)>;

    explicit AddressBookFriendsDataSource(InvitedCheck isInvited, QObject* parent = nullptr);
    ~AddressBookFriendsDataSource() override;

    [[nodiscard]] AddressBookFriendsModel* addressBookModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    void rebuildSections();

private:
    InvitedCheck m_isInvited;
};
