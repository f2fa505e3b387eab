#pragma once

#include "messaging/QXMessageEntity.h"
#include "messaging/QXMessageManagerDelegate.h"

#include <optional>

class QXMessageManager;

// What the chat screen asks of the chat: the member's manager (listeners, store),
// sending, and the chat sounds. The product uses the process-wide manager; tests
// replace sending and sounds to see what the screen sent and played.
class ChattingChatManager
{
public:
    enum Sound : int { ReceivedChat = 1, SentChat = 2 };

    virtual ~ChattingChatManager() = default;

    /// The signed-in member's manager, its store open.
    [[nodiscard]] virtual QXMessageManager* manager();
    /// The stored message, or nothing when the chat is not connected.
    virtual std::optional<QXMessageEntity> sendMessage(const QString& text, qint64 userId);
    virtual void sendChatStateUpdate(QXChatState state, qint64 userId);
    virtual void playSystemSound(int sound);
};
