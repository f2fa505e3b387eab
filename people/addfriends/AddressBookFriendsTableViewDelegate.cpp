/*
 * Supplies the address book's section headers through the shared QXSectionHeaderRules, choosing
 * each header's type from its section title.
 */
#include "people/addfriends/AddressBookFriendsTableViewDelegate.h"

#include "people/addfriends/AddressBookFriendsSectionHeaderView.h"
#include "shell/list/QXSectionHeaderRules.h"

AddressBookFriendsTableViewDelegate::AddressBookFriendsTableViewDelegate(TableScreen* controller)
    : QXBaseTableViewVarHeightDelegate(controller)
{ }

AddressBookFriendsTableViewDelegate::~AddressBookFriendsTableViewDelegate() = default;

QWidget* AddressBookFriendsTableViewDelegate::viewForHeaderInSection(
    TableView* tableView, int section)
{
    return QXSectionHeaderRules::viewForHeaderInSection(
        this, tableView, section, [](const QString& title) {
            // kUsersTitle starts with '已' and kOthersTitle does not, so only the users' header
            // gets type 1 and its button.
            return new AddressBookFriendsSectionHeaderView(title, title.startsWith(u'已') ? 1 : 0);
        });
}
