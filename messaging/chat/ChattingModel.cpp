#include "messaging/chat/ChattingModel.h"

#include "messaging/QXMessageManager.h"

#include <algorithm>

ChattingModel::ChattingModel(qint64 userId, QXMessageManager* manager, QObject* parent)
    : UserCacheRequestModel(parent)
    , m_userId(userId)
    , m_manager(manager)
    , m_ownManager(manager != nullptr)
{ }

ChattingModel::~ChattingModel() = default;

QXMessageManager* ChattingModel::manager() const
{
    // A sign-in replaces the process-wide manager; always ask for the current one, and
    // never make one (after a sign-out there is none to read).
    return m_ownManager ? m_manager.data() : QXMessageManager::existingMessageManager();
}

void ChattingModel::readMessages()
{
    Messages list;
    if (QXMessageManager* chat = manager()) {
        QXMessageStore& store = chat->store();
        std::vector<QXMessageEntity> unread = store.unreadMessages(m_userId);
        store.markRead(unread);
        std::vector<QXMessageEntity> history
            = store.history(m_userId, int(unread.size()) + kMessagesBeforeUnread);
        std::reverse(history.begin(), history.end());
        list.reserve(history.size());
        for (QXMessageEntity& message : history)
            list.push_back(std::make_shared<QXMessageEntity>(std::move(message)));
    }
    m_messageList = std::move(list);
}

void ChattingModel::load(int, bool)
{
    const bool waiting = isLoading();
    if (!waiting)
        didStartLoad(false);
    readMessages();
    if (waiting)
        return; // the pending answer finishes this load too

    finishLoadAfterRefreshing(m_userId);
}
