#include "messaging/chat/ChattingChatManager.h"

#include "core/app/AppAccount.h"
#include "messaging/QXMessageManager.h"
#include "messaging/notify/QXAudioManager.h"

ChattingChatManager::ChattingChatManager()
    : m_memberId(AppAccount::account().isAnonymous() ? 0 : AppAccount::account().id())
{ }

QXMessageManager* ChattingChatManager::manager()
{
    // A screen left over from a member who signed out must not start a chat (and open
    // a store) for whoever is signed in now.
    const AppAccount& account = AppAccount::account();
    if (m_memberId <= 0 || account.isAnonymous() || account.id() != m_memberId)
        return nullptr;
    return QXMessageManager::sharedMessageManager();
}

std::optional<QXMessageEntity> ChattingChatManager::sendMessage(const QString& text, qint64 userId)
{
    QXMessageManager* chat = manager();
    return chat ? chat->sendMessage(text, userId) : std::nullopt;
}

void ChattingChatManager::sendChatStateUpdate(QXChatState state, qint64 userId)
{
    if (QXMessageManager* chat = manager())
        chat->sendChatStateUpdate(state, userId);
}

void ChattingChatManager::playSystemSound(int sound)
{
    QXAudioManager::sharedAudioManager()->playSystemSound(sound);
}
