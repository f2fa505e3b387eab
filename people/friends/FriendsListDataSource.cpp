/*
 * Feeds a friends list to the table. The base UserListDataSource builds the count header, the
 * users and the empty row from a FriendsListModel. This class adds the add-friends section on the
 * own list. It also wires each own-list row's delete button and swipe to the callback set with
 * setOnDeleteUser.
 */
#include "people/friends/FriendsListDataSource.h"

#include "core/app/OwnUser.h"
#include "people/friends/FriendsListCell.h"
#include "people/friends/FriendsListModel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"

namespace {

// Own list: "去这里看看系统推荐的美女帅哥"; another user's: "悲剧了...这个人没有好友".
constexpr int kEmptyOwn = 2;
constexpr int kEmptyOther = 3;

bool isOwn(qint64 userId)
{
    return isOwnUser(userId);
}

} // namespace

FriendsListDataSource::FriendsListDataSource(qint64 userId, QObject* parent)
    : UserListDataSource(new FriendsListModel(userId), TableCellClass::of<FriendsListCell>(),
        QStringLiteral("好友：%1"), isOwn(userId) ? kEmptyOwn : kEmptyOther, parent)
    , m_showAddFriends(isOwn(userId))
{ }

FriendsListDataSource::~FriendsListDataSource() = default;

FriendsListModel* FriendsListDataSource::friendsModel() const
{
    return static_cast<FriendsListModel*>(userModel());
}

QList<TableSection> FriendsListDataSource::leadingSections() const
{
    if (!m_showAddFriends)
        return {};
    // One untitled section holding only the add-friends row, placed before the rest.
    return { TableSection { QString(), { TableStringItem::itemWithString(kAddFriendsRow) } } };
}

bool FriendsListDataSource::canEditRowAtIndexPath(const IndexPath& indexPath) const
{
    return m_showAddFriends
        && TableObjectItem<QXUser>::objectOf(objectForRowAtIndexPath(indexPath)) != nullptr;
}

void FriendsListDataSource::cellWillAppear(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    UserListDataSource::cellWillAppear(tableView, cell, indexPath);
    auto* row = qobject_cast<FriendsListCell*>(cell);
    if (!row)
        return;
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(objectForRowAtIndexPath(indexPath));
    // Cells are reused, so rows that can't be deleted explicitly lose both the button and the
    // swipe.
    if (!user || !canEditRowAtIndexPath(indexPath)) {
        row->setDeleteButtonShown(false);
        row->setSwipeToDelete({});
        return;
    }
    // The cell keeps onDelete after this call returns. The QPointer makes a tap do nothing once
    // the data source is gone, and m_onDeleteUser is looked up only at tap time.
    QPointer<FriendsListDataSource> self(this);
    const auto onDelete = [self, user] {
        if (self && self->m_onDeleteUser)
            self->m_onDeleteUser(user);
    };
    // A swipe offers the button outside the edit mode as well.
    row->setSwipeToDelete(onDelete);
    row->setDeleteButtonShown(m_editing, onDelete);
}
