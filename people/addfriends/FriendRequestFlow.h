#pragma once

#include "core/model/QXUser.h"
#include "core/server/QXUserRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class TableScreen;

// Asking for friends from a list screen: a loading indicator over the screen while the
// request travels; on success the user's row goes (and a section it leaves empty) or
// the caller's own step runs; on failure the indicator gives way to the alert of
// AddFriendFlow and the rows stay. One request at a time: the indicator covers the
// list meanwhile, and a second tap that gets through is ignored.
class FriendRequestFlow final : public QObject, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    explicit FriendRequestFlow(TableScreen* screen);
    ~FriendRequestFlow() override;

    /// Asks `user` to be a friend.
    void addUser(const QXUserPtr& user, const QString& loadingText);
    /// Asks every user of `ids` at once; `onSuccess` runs before the list is redrawn.
    void addUsers(
        const QStringList& ids, const QString& loadingText, std::function<void()> onSuccess);

    /// Runs after a single request succeeded, before its row goes.
    void setOnUserAdded(std::function<void(const QXUserPtr& user)> onUserAdded)
    {
        m_onUserAdded = std::move(onUserAdded);
    }

    /// The user of the last single request (kept after it ended); null after addUsers.
    [[nodiscard]] const QXUserPtr& selectedObject() const { return m_selectedObject; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] QXUserRequestHandler* handler() const { return m_handler; }

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

private:
    QPointer<TableScreen> m_screen;
    QXUserRequestHandler* m_handler = nullptr;
    QXUserPtr m_selectedObject;
    std::function<void()> m_onManySuccess;
    std::function<void(const QXUserPtr& user)> m_onUserAdded;
    bool m_busy = false;
};
