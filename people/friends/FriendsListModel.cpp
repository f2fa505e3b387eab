/*
 * Builds the friends request for one user and caches each page's users. For example, id 5 gives
 * users/5/friends.cn.json, with the list read under "user".
 */
#include "people/friends/FriendsListModel.h"

#include "core/cache/QXUserCacheManager.h"
#include "people/friends/UserListFields.h"

FriendsListModel::FriendsListModel(qint64 userId, QObject* parent)
    : PagedUserListModel(QStringLiteral("users/%1/friends.cn.json").arg(userId),
        UserListFields::kRowFields, QStringLiteral("user"), parent)
    , m_userId(userId)
{ }

FriendsListModel::~FriendsListModel() = default;

void FriendsListModel::didReadUsers(const QList<QXUserPtr>& page)
{
    QXUserCacheManager::sharedUserCacheManager().setCacheByUserArray(page);
}
