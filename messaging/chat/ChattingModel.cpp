#include "messaging/chat/ChattingModel.h"

#include "messaging/QXMessageManager.h"

#include <QSet>
#include <algorithm>
#include <utility>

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

void ChattingModel::readMessages(bool keepListed)
{
    Messages list;
    QXMessageManager* chat = manager();
    if (chat) {
        QXMessageStore& store = chat->store();
        // Every unread message, wherever its date puts it (one delivered late can be
        // older than the read ones), and the newest read ones: what lies between an
        // old unread one and those is not read.
        std::vector<QXMessageEntity> unread = store.unreadMessages(m_userId);
        std::vector<QXMessageEntity> read = store.history(m_userId, kReadMessagesShown);
        store.markRead(unread);
        list.reserve(unread.size() + read.size());
        for (std::vector<QXMessageEntity>* part : { &unread, &read }) {
            for (QXMessageEntity& message : *part)
                list.push_back(std::make_shared<QXMessageEntity>(std::move(message)));
        }
        sortAsStored(list);
    }
    // Only what the same store gave: a sign-in in between brings another member's.
    if (keepListed && m_messageList && chat && chat == m_listedFrom)
        keep(list, *m_messageList);
    m_messageList = std::move(list);
    m_listedFrom = chat;
}

void ChattingModel::keep(Messages& list, const Messages& listed)
{
    QSet<qint64> read;
    for (const auto& message : list)
        read.insert(message->rowId());
    for (const auto& message : listed) {
        if (!read.contains(message->rowId()))
            list.push_back(message);
    }
    sortAsStored(list);
}

void ChattingModel::sortAsStored(Messages& list)
{
    // The store's order: by date, then as stored.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::pair(a->createDateMsecs(), a->rowId())
            < std::pair(b->createDateMsecs(), b->rowId());
    });
}

void ChattingModel::load(int, bool)
{
    const bool waiting = isLoading();
    if (!waiting)
        didStartLoad(false);
    // A load asked for while one waits keeps what that one read: its unread messages
    // are marked read already, for being shown by it.
    readMessages(waiting);
    if (waiting)
        return; // the pending answer finishes this load too

    finishLoadAfterRefreshing(m_userId);
}
