/*
 * Chooses the row widget for each item of the MSN list. Items wrapping a QXUser get
 * VVKFriendsListCell, items wrapping a QXThirdPartyUser get NonVVKFriendListCell, and any other
 * item falls back to the base data source's choice.
 */
#include "people/addfriends/MSNFriendsListDataSource.h"

#include "people/addfriends/NonVVKFriendListCell.h"
#include "people/addfriends/QXThirdPartyUser.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "platform/framework/table/TableObjectItem.h"

MSNFriendsListDataSource::MSNFriendsListDataSource(
    const QList<TableSection>& sections, QObject* parent)
    : QXSectionDataSource(sections, parent)
{ }

MSNFriendsListDataSource::~MSNFriendsListDataSource() = default;

TableCellClass MSNFriendsListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // The two checks run in order, and an item wrapping neither type, such as a plain row, is left
    // to QXSectionDataSource.
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<VVKFriendsListCell>();
    if (TableObjectItem<QXThirdPartyUser>::objectOf(object))
        return TableCellClass::of<NonVVKFriendListCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}
