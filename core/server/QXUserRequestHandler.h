#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

class QXUserRequestHandler;

// QXUserRequestType
enum QXUserRequestType : int {
    QXUserRequestTypeRemoveFriend = 1,
    QXUserRequestTypeDeclineFriend = 2,
    QXUserRequestTypeAddFriend = 3,
    QXUserRequestTypeAcceptFriend = 4,
    QXUserRequestTypeUpdateAvatar = 5,
    QXUserRequestTypeUpdateBackground = 6,
    QXUserRequestTypeDeleteAvatar = 7,
    QXUserRequestTypeDeleteBackground = 8,
    QXUserRequestTypeUpdateProfile = 9,
    QXUserRequestTypeRating = 10,
    QXUserRequestTypeReportUser = 11,
    QXUserRequestTypeBlockUser = 12,
    QXUserRequestTypeDismissBlockUser = 13,
};

// Told of each operation's outcome; every operation is optional. While a
// callback runs, the handler's requestType() and userId() are those of the
// operation being reported.
class QXUserRequestDelegate
{
public:
    virtual ~QXUserRequestDelegate() = default;

    virtual void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) {
    }
    // error.code() is 0 when no request was sent (addFriends with no usable id).
    virtual void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error)
    { }
};

// The signed-in member's operations on relations and on the own profile. On
// success it keeps the account's relation sets and pictures in step with the
// server, posts kFriendsRelationChange / kProfileUpdate (object: the user id as
// decimal text) and tells the notification center; then the delegate hears.
// A failure changes nothing and posts nothing.
//
// Each reply is booked under its own operation, so operations may overlap. The
// booking belongs to the account, not to the delegate's screen: it is done when the
// answer comes even after the handler has gone (the delegate is then not told). A
// reply that arrives after a sign-out is reported to the delegate but not booked.
// Main thread only.
class QXUserRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    // The delegate is not owned; a QObject delegate is watched (see WeakDelegate).
    explicit QXUserRequestHandler(QXUserRequestDelegate* delegate, QObject* parent = nullptr);
    ~QXUserRequestHandler() override;

    void setDelegate(QXUserRequestDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] QXUserRequestDelegate* delegate() const { return m_delegate.get(); }

    // The other user of the operation; the own id for profile, picture and
    // rating operations; 0 for a request to several users.
    [[nodiscard]] qint64 userId() const { return objectId(); }
    // The ids of the request to several users being reported (or sent last).
    [[nodiscard]] const QStringList& tmpUserIdArray() const { return m_tmpUserIdArray; }

    void removeFriend(qint64 userId);
    void declineFriend(qint64 userId);
    void addFriend(qint64 userId);
    // Decimal id texts; anything else is left out. With no usable id nothing is
    // sent and the delegate hears a failure (code 0) at once.
    void addFriends(const QStringList& userIds);
    void acceptFriend(qint64 userId);
    // JPEG bytes.
    void updateAvatar(const QByteArray& imageData);
    void updateBackground(const QByteArray& imageData);
    // Clear the account's picture at once; a failure puts it back (and posts
    // kProfileUpdate, as the picture changed again).
    void deleteAvatar();
    void deleteBackground();
    // `profile` is the whole body, e.g. {"user":{changed keys}}.
    void updateProfile(const QJsonObject& profile);
    void completeRating();
    void cancelRating();
    void reportUser(qint64 userId, const QString& content);
    void blockUser(qint64 userId);
    void dismissBlockUser(qint64 userId);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    struct Operation;

    void sendOperation(const Operation& operation);
    // What the answer changes in the account, and the broadcasts that say so.
    [[nodiscard]] static QXAccountBooking booking(const Operation& operation);
    void notifyFinished();
    void notifyFailed(const QXError& error);

    WeakDelegate<QXUserRequestDelegate> m_delegate;
    QStringList m_tmpUserIdArray;
};
