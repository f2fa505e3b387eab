/*
 * Pages through one user's visitors from users/<id>/visiters.cn.json, reading visiter items, and
 * puts each page read into the shared user cache.
 */
#include "people/friends/VisitersListModel.h"

#include "core/cache/QXUserCacheManager.h"

VisitersListModel::VisitersListModel(qint64 userId, QObject* parent)
    : PagedUserListModel(QStringLiteral("users/%1/visiters.cn.json").arg(userId), QString(),
        QStringLiteral("visiter"), parent)
    , m_userId(userId)
{ }

VisitersListModel::~VisitersListModel() = default;

void VisitersListModel::didReadUsers(const QList<QXUserPtr>& page)
{
    QXUserCacheManager::sharedUserCacheManager().setCacheByUserArray(page);
}
