/*
 * Loads the signed-in account's friends through the user cache. friendIds() turns the account's
 * unordered friend-id set into an ascending list, and load() hands that list to the inherited
 * finishLoadAfterRefreshing().
 */
#include "shell/friends/CachedFriendsModel.h"

#include "core/app/AppAccount.h"

#include <algorithm>

CachedFriendsModel::CachedFriendsModel(QObject* parent)
    : UserCacheRequestModel(parent)
{ }

CachedFriendsModel::~CachedFriendsModel() = default;

QList<qint64> CachedFriendsModel::friendIds()
{
    const QSet<qint64>& friends = AppAccount::account().friendsId();
    QList<qint64> ids(friends.cbegin(), friends.cend());
    // The set has no order of its own; rows must not move between loads.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CachedFriendsModel::load(int cachePolicy, bool more)
{
    // A load started while one is running is dropped, not queued.
    if (isLoading())
        return;
    didStartLoad(false);
    const QList<qint64> ids = friendIds();
    // With no friend ids there is nothing to ask the cache for, so the load ends at once as an
    // empty list.
    if (ids.isEmpty()) {
        didFinishLoad();
        return;
    }
    finishLoadAfterRefreshing(ids);
}
