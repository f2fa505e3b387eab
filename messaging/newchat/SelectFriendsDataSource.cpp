#include "messaging/newchat/SelectFriendsDataSource.h"

#include "messaging/newchat/SelectFriendsListCell.h"
#include "messaging/newchat/SelectFriendsModel.h"

namespace {

// "去这里看看系统推荐的美女帅哥", pointing to finding friends.
constexpr int kEmptyNoFriends = 2;

} // namespace

SelectFriendsDataSource::SelectFriendsDataSource(QObject* parent)
    : UserListDataSource(new SelectFriendsModel, TableCellClass::of<SelectFriendsListCell>(),
        QString(), kEmptyNoFriends, parent)
{ }

SelectFriendsDataSource::~SelectFriendsDataSource() = default;

SelectFriendsModel* SelectFriendsDataSource::friendsModel() const
{
    return qobject_cast<SelectFriendsModel*>(userModel());
}
