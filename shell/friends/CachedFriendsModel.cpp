#include "shell/friends/CachedFriendsModel.h"

#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"

#include <algorithm>

CachedFriendsModel::CachedFriendsModel(QObject* parent)
    : RequestModel(parent)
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
    if (isLoading())
        return;
    didStartLoad(false);
    const QList<qint64> ids = friendIds();
    if (ids.isEmpty()) {
        didFinishLoad();
        return;
    }
    // Each load has its own context, so a cancelled one never finishes a later one.
    delete m_answerContext;
    m_answerContext = new QObject(this);
    QObject* context = m_answerContext;
    QXUserCacheManager::sharedUserCacheManager().refreshCacheByIdArray(
        ids, context, [this, context](const QXUserCacheManager::Users&) {
            if (context != m_answerContext || !isLoading())
                return;
            context->deleteLater();
            m_answerContext = nullptr;
            didFinishLoad();
        });
}

void CachedFriendsModel::cancel()
{
    if (!isLoading())
        return;
    if (m_answerContext) {
        m_answerContext->deleteLater();
        m_answerContext = nullptr;
    }
    didCancelLoad();
}
