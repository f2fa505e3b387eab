#pragma once

#include "core/server/QXUserRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// What a profile does about the member's relation to its user: a friend request sent,
// accepted or ignored, a friend removed (after asking) and the user blocked. Each
// operation has its own handler and loading indicator, gone after its reply, so a reply
// is told as the operation it belongs to. The screen hears that a friend operation went
// through, or that any of them failed (said here), so that its buttons show the
// relation again. A child of its screen.
class ProfileRelationActions final : public QObject, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    struct Listener
    {
        std::function<void()> relationChanged;
        std::function<void()> failed;
    };

    static inline const QString kProcessing = QStringLiteral("正在处理...");
    static inline const QString kMaintenance = QStringLiteral("服务器正在维护，请稍后重试!");

    ProfileRelationActions(QWidget* screen, qint64 userId, Listener listener);
    ~ProfileRelationActions() override;

    void addFriend();
    void acceptFriend();
    void declineFriend();
    /// Asks first.
    void removeFriend();
    void blockUser();

    /// The alert for a failed relation operation of `requestType`; empty for any other.
    [[nodiscard]] static QString failureMessage(int requestType, const QXError& error);
    /// Ends a profile operation's handler once it has answered: its loading indicator
    /// goes, the handler goes, and `failure` (if any) is said.
    static void endOperation(QXUserRequestHandler* handler, const QString& failure = {});

    // QXUserRequestDelegate
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

private:
    void start(void (QXUserRequestHandler::*operation)(qint64));

    QPointer<QWidget> m_screen;
    qint64 m_userId;
    Listener m_listener;
};
