/*
 * Builds the conversation list from the message store and holds the load open until the user cache
 * has fetched everyone its rows will show. A load reads the latest message of each stored peer,
 * sorts them, and collects the peers plus the waiting friend requests into one id list. It then
 * asks the cache to refresh those ids. A generation counter, shared by load, cancel and the cache
 * callback, decides which completion may end the load. A load asked for meanwhile is replayed by
 * finish.
 */
#include "messaging/conversations/MessageModel.h"

#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"
#include "messaging/QXMessageManager.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

MessageModel::MessageModel(QObject* parent)
    : RequestModel(parent)
{ }

MessageModel::~MessageModel() = default;

void MessageModel::removeConversation(qint64 userId)
{
    // Removes every entry for that peer, not only the first.
    m_list.removeIf(
        [userId](const QXMessageEntityPtr& message) { return message->userId() == userId; });
}

void MessageModel::load(int, bool)
{
    // The waiting load is not disturbed; finish sees the flag and starts this one afterwards.
    if (isLoading()) {
        m_loadAgain = true;
        return;
    }
    m_loadAgain = false;
    didStartLoad(false);
    m_list.clear();

    QXMessageManager* manager = QXMessageManager::existingMessageManager();
    // Without a manager or an open store the list stays empty, and only the pending requests are
    // fetched.
    if (manager && manager->store().isOpen()) {
        const QXMessageStore& store = manager->store();
        for (qint64 peer : QXUserCacheManager::idsFromTexts(store.conversationUserIds())) {
            // Peers whose store holds no latest message get no entry.
            if (std::optional<QXMessageEntity> latest = store.latestMessage(peer))
                m_list.append(std::make_shared<QXMessageEntity>(std::move(*latest)));
        }
    }
    // The stable sort keeps the store's order among messages that compare equal.
    std::stable_sort(
        m_list.begin(), m_list.end(), [](const QXMessageEntityPtr& a, const QXMessageEntityPtr& b) {
            return a->compare(*b) < 0;
        });

    // Peers come first in list order, then the waiting requesters in ascending id order, skipping
    // non-positive ids and ids already seen. Example: peers 7, 3 and pending {5, 3, -1} give [7,
    // 3, 5].
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const QXMessageEntityPtr& message : m_list) {
        if (!seen.contains(message->userId())) {
            seen.insert(message->userId());
            ids.append(message->userId());
        }
    }
    QList<qint64> pending = AppAccount::account().friendsUnapprovedId().values();
    std::sort(pending.begin(), pending.end());
    for (qint64 id : pending) {
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    // With nobody to fetch, the load ends at once instead of waiting on the cache.
    if (ids.isEmpty()) {
        finish();
        return;
    }
    const int generation = ++m_generation;
    // Anchored to this model: a completion never reaches a model that is gone.
    QXUserCacheManager::sharedUserCacheManager().refreshCacheByIdArray(
        ids, this, [this, generation](const QXUserCacheManager::Users&) {
            if (generation == m_generation && isLoading())
                finish();
        });
}

void MessageModel::cancel()
{
    // Bumping the generation makes any outstanding cache completion fail its check and drop.
    ++m_generation;
    m_loadAgain = false;
    RequestModel::cancel();
}

void MessageModel::finish()
{
    // A delegate may close the screen that owns this model while it hears of the finish.
    const QPointer<MessageModel> self(this);
    didFinishLoad();
    // The argument is ignored by load; any value starts a full rebuild.
    if (self && m_loadAgain)
        load(kCachePolicyNetwork, false);
}
