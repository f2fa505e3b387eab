#pragma once

#include "messaging/QXMessageManagerDelegate.h"

#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <functional>

class QXMessageManager;
class QXNotificationBar;
class Screen;

// Turns what the chat manager reports into what the member sees and hears outside
// the chat: keeps the account's friend bookkeeping in step with friend events, counts
// the notices waiting (unread chats + pending friend requests + new @me notices),
// shows the count on the icon badge, the message switch screen's two tabs and the
// drop-down bar over the screen in front, plays the notification sound, and posts the
// three broadcasts (received message, relation change, @me change).
//
// Exists for a signed-in member only, from its first use until sign-out (cleanup()).
// It listens to the chat manager of the member signed in: when sign-in replaced the
// manager meanwhile, it joins the new one the next time it counts.
//
// Friend events are taken only for a real user id (above 0); the chat manager already
// accepts events only from the chat server itself.
// Main thread only.
class QXNotificationCenter final : public QObject, public QXMessageManagerDelegate
{
    Q_OBJECT

public:
    /// The screen held for these routes: the side-menu container and the message switch.
    static constexpr QLatin1String kMainRoute { "qx://main" };
    static constexpr QLatin1String kMessageSwitchRoute { "qx://message/switch" };

    /// The process-wide center, created on first use.
    [[nodiscard]] static QXNotificationCenter* sharedNotificationCenter();
    /// The center if there is one; never creates it.
    [[nodiscard]] static QXNotificationCenter* existingNotificationCenter();
    /// Leaves the chat manager's listeners, takes the bar away and drops the center
    /// (the next use makes a new one). Nothing when there is none.
    static void cleanup();
    static void resetForTests() { cleanup(); }

    /// Unread chats + friend requests + @me notices; hands the three to the bar.
    int checkNotificationCount();
    /// Unread chats + friend requests.
    [[nodiscard]] int messageCount() const;
    [[nodiscard]] int atMeCount() const { return m_atMeCount; }
    /// The @me list was read: the count goes to 0 and the bar and badges follow.
    void cleanAtMeCount();

    /// Icon badge, the bar over the screen in front, the tab badges.
    void refreshNotificationBar();
    /// Hides the bar, unless an alert or action sheet is what is in front.
    void hideNotificationBar();
    /// The message switch screen's tabs: @me count, then unread chats + requests.
    void updateMessageControllerBadge();

    [[nodiscard]] bool isMessageListDirty() const { return m_isMessageListDirty; }
    void setIsMessageListDirty(bool dirty) { m_isMessageListDirty = dirty; }

    /// Whether the bar may show over `screen`: never for a guest or over the chat,
    /// message, friend-finding, editing, compose and system screens.
    [[nodiscard]] bool canShowNotificationBar(const QObject* screen) const;
    /// Whether the bar goes when `screen` is in front (not for alerts and sheets).
    [[nodiscard]] bool shouldHideNotificationBar(const QObject* screen) const;

    void playNotificaitonSound();
    void showNotificationBarInViewController(Screen* screen);
    /// Shows `text` at once as a notice of the app, with the action "确定".
    void showLocalNotification(const QString& text);
    /// Where showLocalNotification() goes (default: the app's alert stack).
    static void setLocalNotificationHandler(std::function<void(const QString& text)> handler);

    /// The screen on top of the side-menu container's centre stack, or null.
    [[nodiscard]] static Screen* topScreen();
    /// The peer of a chat screen (its `userId`), 0 for any other screen.
    [[nodiscard]] static qint64 chatPeerOf(const QObject* screen);

    /// The one bar (made again if a closed screen took it along).
    [[nodiscard]] QXNotificationBar* notificationBar();
    /// The bar if there is one now; never makes one.
    [[nodiscard]] QXNotificationBar* existingNotificationBar() const;
    [[nodiscard]] bool autoShowNotificationBarDetail() const
    {
        return m_autoShowNotificationBarDetail;
    }

    // Chat manager reports.
    void didReceiveMessage(const QXMessageEntity& message) override;
    void didStoreKeptMessage(const QXMessageEntity& message) override;
    void didReceiveEvent(QXServerEventType type, qint64 userId) override;

private:
    QXNotificationCenter();
    ~QXNotificationCenter() override;
    /// Lists and counts take a stored message; true when its chat is the open one.
    bool showStoredMessage(const QXMessageEntity& message);
    /// Joins the member's chat manager if it is not listening to it yet.
    void joinChatManager();
    [[nodiscard]] int unreadMessageCount() const;
    [[nodiscard]] static int friendRequestCount();

    int m_atMeCount = 0;
    bool m_autoShowNotificationBarDetail = true;
    bool m_isMessageListDirty = false;
    QPointer<QXNotificationBar> m_notificationBar;
    QPointer<QXMessageManager> m_chatManager;
};
