/*
 * Ends a RequestModel load when the user cache answers a refresh, whatever the answer. Each load
 * gets a fresh context object, so only the latest load can be finished.
 */
#include "core/cache/UserCacheRequestModel.h"

#include "core/cache/QXUserCacheManager.h"

void UserCacheRequestModel::finishLoadAfterRefreshing(qint64 userId)
{
    finishLoadAfter([userId](QObject* context, std::function<void()> done) {
        QXUserCacheManager::sharedUserCacheManager().refreshCacheById(
            userId, context, [done](const QXUserCacheManager::Users&) { done(); });
    });
}

void UserCacheRequestModel::finishLoadAfterRefreshing(const QList<qint64>& userIds)
{
    finishLoadAfter([userIds](QObject* context, std::function<void()> done) {
        QXUserCacheManager::sharedUserCacheManager().refreshCacheByIdArray(
            userIds, context, [done](const QXUserCacheManager::Users&) { done(); });
    });
}

void UserCacheRequestModel::finishLoadAfter(const Refresh& refresh)
{
    // Deleting the previous context drops the cache's pending answer for the older load.
    delete m_answerContext;
    m_answerContext = new QObject(this);
    QObject* context = m_answerContext;
    refresh(context, [this, context] {
        // Ignores an answer that belongs to a replaced context, or that arrives after the load has
        // stopped.
        if (context != m_answerContext || !isLoading())
            return;
        context->deleteLater();
        m_answerContext = nullptr;
        didFinishLoad();
    });
}

void UserCacheRequestModel::cancel()
{
    if (!isLoading())
        return;
    if (m_answerContext) {
        m_answerContext->deleteLater();
        m_answerContext = nullptr;
    }
    didCancelLoad();
}
