/*
 * Makes shared profile-block row items that hold a user, a row type and a modified flag; of()
 * recovers such an item from a generic table item.
 */
#include "people/profile/ProfileUserCellItem.h"

#include "core/app/OwnUser.h"

ProfileUserCellItem::ProfileUserCellItem(QXUserPtr user, int type, bool isModified)
    : m_user(std::move(user))
    , m_type(type)
    , m_isModified(isModified)
{ }

ProfileUserCellItem::~ProfileUserCellItem() = default;

std::shared_ptr<ProfileUserCellItem> ProfileUserCellItem::itemWithUser(
    QXUserPtr user, int type, bool isModified)
{
    return std::make_shared<ProfileUserCellItem>(std::move(user), type, isModified);
}

ProfileUserCellItem* ProfileUserCellItem::of(const TableItemPtr& object)
{
    return dynamic_cast<ProfileUserCellItem*>(object.get());
}

bool ProfileUserCellItem::isOwnUser(const QXUser& user)
{
    // The leading :: calls the free function with the user's id, not this static member.
    return ::isOwnUser(user.id());
}
