/*
 * Supplies the MSN list's section headers. The shared header rules decide when a header is shown
 * and are handed a factory that builds MSNFriendsListSectionView.
 */
#include "people/addfriends/MSNFriendsListTabelViewDelegate.h"

#include "people/addfriends/MSNFriendsListSectionView.h"
#include "shell/list/QXSectionHeaderRules.h"

MSNFriendsListTabelViewDelegate::MSNFriendsListTabelViewDelegate(TableScreen* controller)
    : QXBaseTableViewVarHeightDelegate(controller)
{ }

MSNFriendsListTabelViewDelegate::~MSNFriendsListTabelViewDelegate() = default;

QWidget* MSNFriendsListTabelViewDelegate::viewForHeaderInSection(TableView* tableView, int section)
{
    return QXSectionHeaderRules::viewForHeaderInSection(
        this, tableView, section, [](const QString& title) {
            // kUsersTitle starts with 已 and becomes type 1; kContactsTitle and any other title
            // become type 2.
            return new MSNFriendsListSectionView(title, title.startsWith(u'已') ? 1 : 2);
        });
}
