#pragma once

#include "messaging/QXMessageEntity.h"
#include "messaging/QXMessageManagerDelegate.h"

#include <optional>

class QXMessageManager;

// What the chat screen asks of the chat: the member's manager (listeners, store),
// sending, and the chat sounds. The product uses the process-wide manager; tests
// replace sending and sounds to see what the screen sent and played.
//
// It belongs to the member signed in when it was made: once that member has signed
// out (or another has signed in) it reaches no manager, and never creates one.
class ChattingChatManager
{
public:
    ChattingChatManager();
    virtual ~ChattingChatManager() = default;

    /// The signed-in member's manager, its store open; null once that member is gone.
    [[nodiscard]] virtual QXMessageManager* manager();
    /// The stored message, or nothing when the chat is not connected.
    virtual std::optional<QXMessageEntity> sendMessage(const QString& text, qint64 userId);
    virtual void sendChatStateUpdate(QXChatState state, qint64 userId);
    /// A QXSoundType.
    virtual void playSystemSound(int sound);

private:
    qint64 m_memberId;
};
