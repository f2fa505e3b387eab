#pragma once

#include <QString>
#include <QtGlobal>

class QXMessageEntity;

// Chat states of the other user, as the listeners receive them.
enum QXChatState : int {
    QXChatStateActive = 1,
    QXChatStateComposing = 2,
    QXChatStatePaused = 3,
    QXChatStateInactive = 4,
    QXChatStateGone = 5,
};

// Event codes the chat server sends; passed on unchanged, also codes not listed here.
enum QXServerEventType : int {
    QXServerEventFriendRequest = 1,
    QXServerEventFriendAccepted = 2,
    QXServerEventFriendDeclined = 3,
    QXServerEventFriendEnded = 4,
    QXServerEventNone = 5,
    QXServerEventAtMe = 6,
};

// Listener of the chat manager; every operation is optional. A listener that is also
// a QObject is dropped from the manager's list automatically when it is destroyed;
// any other listener must remove itself before it goes.
class QXMessageManagerDelegate
{
public:
    virtual ~QXMessageManagerDelegate() = default;

    // A delivery receipt named this sent message.
    virtual void didReceiveDeliverdResponse(const QString& messageId) { Q_UNUSED(messageId) }
    virtual void didReceiveChatStateUpdate(QXChatState state, qint64 userId)
    {
        Q_UNUSED(state)
        Q_UNUSED(userId)
    }
    // A chat message arrived and was stored.
    virtual void didReceiveMessage(const QXMessageEntity& message) { Q_UNUSED(message) }
    // A message already reported while the store could not take it is stored now; the
    // member heard of it then. By default, a listener takes it as an arrival.
    virtual void didStoreKeptMessage(const QXMessageEntity& message) { didReceiveMessage(message); }
    virtual void didReceiveEvent(QXServerEventType type, qint64 userId)
    {
        Q_UNUSED(type)
        Q_UNUSED(userId)
    }
};
