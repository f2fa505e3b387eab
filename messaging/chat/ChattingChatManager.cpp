#include "messaging/chat/ChattingChatManager.h"

#include "messaging/QXMessageManager.h"

QXMessageManager* ChattingChatManager::manager()
{
    return QXMessageManager::sharedMessageManager();
}

std::optional<QXMessageEntity> ChattingChatManager::sendMessage(const QString& text, qint64 userId)
{
    return manager()->sendMessage(text, userId);
}

void ChattingChatManager::sendChatStateUpdate(QXChatState state, qint64 userId)
{
    manager()->sendChatStateUpdate(state, userId);
}

void ChattingChatManager::playSystemSound(int sound)
{
    Q_UNUSED(sound)
}
