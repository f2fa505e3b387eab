/*
 * Binds the friend picker's list to a new SelectFriendsModel and shows each user in a
 * SelectFriendsListCell, with no title and the kNoEmptyRow option.
 */
#include "messaging/newchat/SelectFriendsDataSource.h"

#include "messaging/newchat/SelectFriendsListCell.h"
#include "messaging/newchat/SelectFriendsModel.h"

SelectFriendsDataSource::SelectFriendsDataSource(QObject* parent)
    : UserListDataSource(new SelectFriendsModel, TableCellClass::of<SelectFriendsListCell>(),
        QString(), kNoEmptyRow, parent)
{ }

SelectFriendsDataSource::~SelectFriendsDataSource() = default;

SelectFriendsModel* SelectFriendsDataSource::friendsModel() const
{
    // Null if the user model is not a SelectFriendsModel.
    return qobject_cast<SelectFriendsModel*>(userModel());
}
