/*
 * Runs each relation operation on its own new request handler, with this object as the handler's
 * delegate and a loading indicator tied to that handler, and removes both once the reply comes. A
 * friend operation that succeeds calls the listener's relationChanged. Any failure shows an alert
 * chosen from the request type and the error, then calls failed. Removing a friend first waits for
 * a confirm alert.
 */
#include "people/profile/ProfileRelationActions.h"

#include "shell/alert/QXAlertViewManager.h"

#include <QWidget>

namespace {

// Friend request types are treated as one contiguous range from remove to accept, so this depends
// on their order in the enum.
bool isFriendRequestType(int type)
{
    return type >= QXUserRequestTypeRemoveFriend && type <= QXUserRequestTypeAcceptFriend;
}

} // namespace

// As a child of the screen it is destroyed with it; the guarded screen pointer is only used to
// parent the confirm alert.
ProfileRelationActions::ProfileRelationActions(QWidget* screen, qint64 userId, Listener listener)
    : QObject(screen)
    , m_screen(screen)
    , m_userId(userId)
    , m_listener(std::move(listener))
{ }

ProfileRelationActions::~ProfileRelationActions() = default;

void ProfileRelationActions::start(void (QXUserRequestHandler::*operation)(qint64))
{
    // A new handler per call, with this as parent and delegate, keeps one operation's reply from
    // being taken for another's; endOperation disposes of it.
    auto* handler = new QXUserRequestHandler(this, this);
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kProcessing, handler);
    (handler->*operation)(m_userId);
}

void ProfileRelationActions::addFriend()
{
    start(&QXUserRequestHandler::addFriend);
}

void ProfileRelationActions::acceptFriend()
{
    start(&QXUserRequestHandler::acceptFriend);
}

void ProfileRelationActions::declineFriend()
{
    start(&QXUserRequestHandler::declineFriend);
}

void ProfileRelationActions::removeFriend()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The alert's callback can run after this object is gone, so it captures a guarded pointer
    // rather than this.
    const QPointer<ProfileRelationActions> self(this);
    alerts->createAlertViewWithTitleDeleteButton(
        QStringLiteral("确认"), QStringLiteral("确定要删除好友吗？"), QStringLiteral("删除"),
        QStringLiteral("取消"),
        [self](bool confirmed) {
            if (self && confirmed)
                self->start(&QXUserRequestHandler::removeFriend);
        },
        m_screen.data());
    alerts->show();
}

void ProfileRelationActions::blockUser()
{
    start(&QXUserRequestHandler::blockUser);
}

QString ProfileRelationActions::failureMessage(int requestType, const QXError& error)
{
    // Error code 304 picks the maintenance text for blocking and for friend requests alike;
    // otherwise the subcode picks a friend request's text, e.g. subcode 2015 gives the
    // already-friends message and an unlisted one the generic retry text.
    const bool maintenance = error.code() == 304;
    if (requestType == QXUserRequestTypeBlockUser)
        return maintenance ? kMaintenance : QStringLiteral("加入黑名单失败，请重试!");
    if (!isFriendRequestType(requestType))
        return {};
    if (maintenance)
        return kMaintenance;
    switch (error.subCode()) {
    case 2013:
        return QStringLiteral("您已发送过邀请!");
    case 2015:
        return QStringLiteral("你们已经是好友关系!");
    case 2012:
        return QStringLiteral("不能添加自己为好友!");
    default:
        return QStringLiteral("好友关系更新失败，请重试!");
    }
}

void ProfileRelationActions::endOperation(QXUserRequestHandler* handler, const QString& failure)
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->dismiss(handler);
    // The handler is deleted later rather than at once because this runs inside one of its own
    // delegate callbacks.
    handler->deleteLater();
    if (!failure.isEmpty())
        alerts->showAlertView(failure);
}

void ProfileRelationActions::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64)
{
    const int type = handler->requestType();
    endOperation(handler);
    // Also when the relation's broadcast came while the screen was not listening.
    if (isFriendRequestType(type) && m_listener.relationChanged)
        m_listener.relationChanged();
}

void ProfileRelationActions::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    endOperation(handler, failureMessage(handler->requestType(), error));
    // failed comes after the alert so the screen can show its relation buttons again.
    if (m_listener.failed)
        m_listener.failed();
}
