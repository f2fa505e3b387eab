#pragma once

#include "core/server/QXUserRequestHandler.h"
#include "messaging/QXMessageManager.h"
#include "messaging/QXMessageManagerDelegate.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/list/QXListEditMode.h"

#include <QPointer>

class MessageDataSource;

// "聊天": the member's conversations and the friend requests that wait for an answer.
// A row opens the chat with its peer, a request row the user's profile, and the first
// row the friend picker. Requests are accepted or ignored in their rows; conversations
// are deleted by a swipe or in the edit mode of the right bar button (on the message
// switch screen's bar when the list is one of its tabs).
//
// The list listens to the chat manager from its creation until it goes (a new manager
// after a sign-in is joined when the list next appears), and rebuilds itself from the
// store on every message received; while it is in front it also rebuilds on the
// message and relation broadcasts, and when it appears after something marked it
// dirty.
class MessageViewController final : public TableScreen,
                                    public QXUserRequestDelegate,
                                    public QXMessageManagerDelegate
{
    Q_OBJECT

public:
    static constexpr int kReloadAfterEditingMs = QXListEditMode::kReloadAfterEditingMs;
    static inline const QString kRelationFailedMessage
        = QStringLiteral("好友关系更新失败，请重试!");
    static inline const QString kFriendPickerRoute = QStringLiteral("qx://user/me/friends/cached");

    explicit MessageViewController(QWidget* parent = nullptr);
    ~MessageViewController() override;

    [[nodiscard]] MessageDataSource* messageDataSource() const;
    /// The chat manager this list listens to; null when none.
    [[nodiscard]] QXMessageManager* listenedManager() const { return m_manager; }

    void acceptFriend(qint64 userId);
    void declineFriend(qint64 userId);

    /// Rebuilds the badges and the list (a broadcast while the list is in front).
    void update();

    [[nodiscard]] bool isEditing() const { return m_editMode.isEditing(); }
    /// Enters or leaves the edit mode; leaving it reloads kReloadAfterEditingMs later.
    void setEditing(bool editing);
    /// The remove button when there are conversations, else no right button.
    void checkRemoveButtonAvailable();
    /// Reloads the list and leaves the edit mode.
    void reload() override;
    /// Deletes every stored message with the peer and takes the row away at once.
    void deleteConversation(qint64 userId);

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

    void didReceiveMessage(const QXMessageEntity& message) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void joinChatManager();
    void leaveChatManager();
    void showEditing(bool editing);
    /// The screen whose bar holds the right button: the switch screen, else this one.
    [[nodiscard]] Screen* buttonScreen() const;
    [[nodiscard]] QXUserRequestHandler* userRelationDelegate();

    QPointer<QXMessageManager> m_manager;
    QXUserRequestHandler* m_userRelationDelegate = nullptr;
    QXListEditMode m_editMode;
};
