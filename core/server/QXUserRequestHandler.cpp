/*
 * Sends friend, block, picture, profile, rating and report operations for the signed-in member.
 * Their effect on the account is applied through QXAccountBooking closures rather than in the
 * handler itself. Each public call fills an Operation, and sendOperation() turns it into a
 * RequestSpec whose booking captures copies of the type, user id, ids and old picture. Because of
 * those copies, the account is updated and broadcasts are posted even when the handler is gone.
 * The base runs that booking before handleResponse()/handleError(), which only restore the
 * reported request's ids from its context and tell the weakly held delegate.
 */
#include "core/server/QXUserRequestHandler.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/app/QXBroadcasts.h"
#include "core/model/QXEncoding.h"
#include "core/model/QXJson.h"

#include <QVariantMap>
#include <algorithm>

namespace {

// Per-request context keys.
const QString kIdsKey = QStringLiteral("ids");

QString idText(qint64 id)
{
    return QString::number(id);
}

QJsonObject pictureBody(const QByteArray& imageData)
{
    // The image travels base64-encoded inside the JSON body, with mimeType fixed to "jpg".
    return { { QStringLiteral("medium"),
        QJsonObject { { QStringLiteral("data"), QXEncoding::base64Encoded(imageData) },
            { QStringLiteral("mimeType"), QStringLiteral("jpg") } } } };
}

QJsonObject ratingBody(int type)
{
    return { { QStringLiteral("rating"), QJsonObject { { QStringLiteral("type"), type } } } };
}

QString ownPath(const char* format)
{
    return QString::fromLatin1(format).arg(AppAccount::account().id());
}

QString relationPath(const char* format, qint64 otherId)
{
    // %1 is the signed-in account's id at call time and %2 the other user, e.g. account 5 and user
    // 9 give "users/5/friends/9.cn.json".
    return QString::fromLatin1(format).arg(AppAccount::account().id()).arg(otherId);
}

void decrementFriendsSize(AppAccount& account)
{
    // Clamped at 0, so repeated removals never drive the count negative.
    account.setFriendsSize(std::max(0, account.friendsSize() - 1));
}

// What a success changed, for the broadcasts and hooks that follow it.
struct Effects
{
    bool relationChanged = false;
    bool refreshBar = false;
    bool profileUpdated = false;
};

// Works on copies of the three id sets and writes all three back at the end, so each case edits
// only the copies; the returned Effects say which broadcasts follow.
Effects bookRelation(int type, qint64 userId, const QStringList& ids)
{
    AppAccount& account = AppAccount::account();
    const qint64 id = userId;
    QSet<qint64> friends = account.friendsId();
    QSet<qint64> invited = account.friendsInvitedId();
    QSet<qint64> unapproved = account.friendsUnapprovedId();
    Effects effects;
    switch (type) {
    case QXUserRequestTypeRemoveFriend:
        // The count drops only when the id really was a friend, so a repeated removal does not
        // lower it twice.
        if (friends.remove(id))
            decrementFriendsSize(account);
        effects.relationChanged = true;
        break;
    case QXUserRequestTypeDeclineFriend:
        unapproved.remove(id);
        effects.relationChanged = true;
        effects.refreshBar = true;
        break;
    case QXUserRequestTypeAddFriend:
        // A single addFriend() sends no ids and adds its userId; addFriends() sends userId 0 and
        // adds each listed id instead.
        if (ids.isEmpty())
            invited.insert(id);
        // The ids were checked to be whole numbers when the request was made.
        for (const QString& each : ids)
            invited.insert(each.toLongLong());
        effects.relationChanged = true;
        break;
    case QXUserRequestTypeAcceptFriend:
        // Guarded the same way, so accepting someone who is already a friend does not raise the
        // count.
        if (!friends.contains(id)) {
            account.setFriendsSize(account.friendsSize() + 1);
            friends.insert(id);
        }
        unapproved.remove(id);
        account.removeEncounterId(userId);
        effects.relationChanged = true;
        effects.refreshBar = true;
        break;
    case QXUserRequestTypeBlockUser:
        // relationChanged is set only when one of the sets held the id, so blocking a stranger
        // posts no relation broadcast.
        if (friends.remove(id)) {
            decrementFriendsSize(account);
            effects.relationChanged = true;
        } else if (unapproved.remove(id) || invited.remove(id)) {
            effects.relationChanged = true;
        }
        break;
    default:
        break;
    }
    account.setFriendsId(friends);
    account.setFriendsInvitedId(invited);
    account.setFriendsUnapprovedId(unapproved);
    return effects;
}

// Only profile types reach here, and each one reports profileUpdated, even when the reply carried
// nothing to apply.
Effects bookProfile(int type, const QJsonValue& response)
{
    AppAccount& account = AppAccount::account();
    const QJsonObject reply = response.toObject();
    switch (type) {
    case QXUserRequestTypeUpdateAvatar:
        // Avatar updates read the reply only if there is one: an empty body arrives as undefined,
        // toObject() gives {}, and the avatar stays as it was.
        if (QXJson::has(reply, u"url"))
            account.setAvatar(QXJson::string(reply, u"url"));
        break;
    case QXUserRequestTypeDeleteAvatar:
        account.setAvatar({});
        break;
    case QXUserRequestTypeDeleteBackground:
        account.setBackground({});
        break;
    case QXUserRequestTypeUpdateProfile:
        // Only the own user: anything else would overwrite the account's id.
        if (QXJson::integer(reply, u"id") == account.id())
            account.updateWithUserDictionary(reply);
        break;
    default:
        break;
    }
    return { .profileUpdated = true };
}

bool isProfileOperation(int type)
{
    // Relies on the profile types being numbered consecutively from UpdateAvatar to UpdateProfile.
    return type >= QXUserRequestTypeUpdateAvatar && type <= QXUserRequestTypeUpdateProfile;
}

bool readsReply(int type)
{
    // Only these two operations get ReadIfAny; every other reply is Unread, and any 2xx succeeds.
    return type == QXUserRequestTypeUpdateAvatar || type == QXUserRequestTypeUpdateProfile;
}

// After a failed deletion; true when the old picture was put back.
bool restorePicture(int type, const QString& old)
{
    AppAccount& account = AppAccount::account();
    // An empty old picture means there is nothing to restore, so no broadcast follows.
    if (old.isEmpty())
        return false;
    // Only when nothing else has set a picture since.
    if (type == QXUserRequestTypeDeleteAvatar) {
        if (!account.avatar().isEmpty())
            return false;
        account.setAvatar(old);
        return true;
    }
    if (type == QXUserRequestTypeDeleteBackground) {
        if (!account.background().isEmpty())
            return false;
        account.setBackground(old);
        return true;
    }
    return false;
}

bool isRelationOperation(int type)
{
    return (type >= QXUserRequestTypeRemoveFriend && type <= QXUserRequestTypeAcceptFriend)
        || type == QXUserRequestTypeBlockUser;
}

// Broadcasts and notification-center calls; observers may destroy the handler,
// so nothing here touches it.
void announce(const Effects& effects, qint64 userId)
{
    // Called from the booking closures with plain values only; e.g. an accepted friend posts a
    // relation change, refreshes the bar and marks the message list dirty.
    if (effects.relationChanged)
        QXBroadcasts::kFriendsRelationChange.post(userId);
    if (effects.profileUpdated)
        QXBroadcasts::kProfileUpdate.post(userId);
    if (effects.refreshBar)
        CoreHooks::notificationCenter().refreshNotificationBar();
    if (effects.relationChanged)
        CoreHooks::notificationCenter().setIsMessageListDirty(true);
}

} // namespace

// The whole description of one call: the request fields plus what booking() needs later. ids is
// set only by addFriends(), and oldPicture only by the two deletions.
struct QXUserRequestHandler::Operation
{
    int type = 0;
    qint64 userId = 0;
    HttpMethod method = HttpMethod::Get;
    QString path;
    QJsonObject body;
    QStringList ids;
    QString oldPicture;
};

QXUserRequestHandler::QXUserRequestHandler(QXUserRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

QXUserRequestHandler::~QXUserRequestHandler() = default;

void QXUserRequestHandler::sendOperation(const Operation& operation)
{
    RequestSpec spec;
    spec.path = operation.path;
    // E.g. ids ["12","7"] become ids=12,7 ahead of the session token.
    if (!operation.ids.isEmpty())
        spec.query.add(QStringLiteral("ids"), operation.ids.join(QLatin1Char(',')));
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = operation.method;
    spec.body = operation.body;
    spec.requestType = operation.type;
    spec.objectId = operation.userId;
    // A new picture's address and the updated profile are read; the rest is told by
    // the status alone.
    spec.reply = readsReply(operation.type) ? ReplyUse::ReadIfAny : ReplyUse::Unread;
    // The ids travel with the request so the callbacks can restore the list that belongs to the
    // reply being reported.
    spec.context = QVariantMap { { kIdsKey, operation.ids } };
    spec.booking = booking(operation);
    // m_tmpUserIdArray shows the latest request sent until a reply resets it to that reply's ids.
    m_tmpUserIdArray = operation.ids;
    send(spec);
}

QXAccountBooking QXUserRequestHandler::booking(const Operation& operation)
{
    const int type = operation.type;
    const qint64 userId = operation.userId;
    const QStringList ids = operation.ids;
    const QString oldPicture = operation.oldPicture;
    // Captured by value because the closures may run after this handler is destroyed, so they
    // touch only the account, broadcasts and hooks.
    auto finished = [type, userId, ids](const QJsonValue& response) {
        Effects effects;
        if (isRelationOperation(type))
            effects = bookRelation(type, userId, ids);
        else if (isProfileOperation(type))
            effects = bookProfile(type, response);
        announce(effects, userId);
    };
    // A failed operation undoes only an optimistic picture deletion; every other failure changes
    // nothing.
    auto failed = [type, userId, oldPicture] {
        if (restorePicture(type, oldPicture))
            QXBroadcasts::kProfileUpdate.post(userId);
    };
    return QXAccountBooking(finished, failed);
}

void QXUserRequestHandler::removeFriend(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeRemoveFriend,
        .userId = userId,
        .method = HttpMethod::Delete,
        .path = relationPath("users/%1/friends/%2.cn.json", userId) });
}

void QXUserRequestHandler::declineFriend(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeDeclineFriend,
        .userId = userId,
        .method = HttpMethod::Delete,
        .path = relationPath("users/%1/friends/%2.cn.json", userId) });
}

void QXUserRequestHandler::addFriend(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeAddFriend,
        .userId = userId,
        .method = HttpMethod::Post,
        .path = relationPath("users/%1/friends/%2.cn.json", userId) });
}

void QXUserRequestHandler::addFriends(const QStringList& userIds)
{
    // The ids go into the query: only whole positive numbers, written by us.
    QStringList ids;
    // E.g. [" 12", "12", "abc", "-3", "7"] yields ["12","7"]: text is trimmed, non-numbers and ids
    // below 1 are dropped, and duplicates are compared in canonical form, so "012" matches "12".
    for (const QString& text : userIds) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok || id <= 0) {
            qWarning("QXUserRequestHandler: friend request id left out (not a user id)");
            continue;
        }
        if (!ids.contains(idText(id)))
            ids.append(idText(id));
    }
    // With no usable id nothing is sent. The labels are set by hand so the delegate sees an
    // add-friend failure with a default QXError (code and subCode 0), reported synchronously
    // inside this call.
    if (ids.isEmpty()) {
        setRequestType(QXUserRequestTypeAddFriend);
        setObjectId(0);
        m_tmpUserIdArray.clear();
        notifyFailed(QXError());
        return;
    }
    sendOperation({ .type = QXUserRequestTypeAddFriend,
        .userId = 0,
        .method = HttpMethod::Post,
        .path = ownPath("users/%1/friends.cn.json"),
        .ids = ids });
}

void QXUserRequestHandler::acceptFriend(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeAcceptFriend,
        .userId = userId,
        .method = HttpMethod::Post,
        .path = relationPath("users/%1/friends/%2.cn.json", userId) });
}

void QXUserRequestHandler::updateAvatar(const QByteArray& imageData)
{
    sendOperation({ .type = QXUserRequestTypeUpdateAvatar,
        .userId = AppAccount::account().id(),
        .method = HttpMethod::Post,
        .path = ownPath("users/%1/avatar.cn.json"),
        .body = pictureBody(imageData) });
}

void QXUserRequestHandler::updateBackground(const QByteArray& imageData)
{
    sendOperation({ .type = QXUserRequestTypeUpdateBackground,
        .userId = AppAccount::account().id(),
        .method = HttpMethod::Post,
        .path = ownPath("users/%1/background.cn.json"),
        .body = pictureBody(imageData) });
}

void QXUserRequestHandler::deleteAvatar()
{
    AppAccount& account = AppAccount::account();
    // Kept so the failure booking can put it back, but only if nothing has set a new avatar since.
    const QString old = account.avatar();
    // The own profile shows the default picture at once.
    account.setAvatar({});
    sendOperation({ .type = QXUserRequestTypeDeleteAvatar,
        .userId = account.id(),
        .method = HttpMethod::Delete,
        .path = ownPath("users/%1/avatar.cn.json"),
        .oldPicture = old });
}

void QXUserRequestHandler::deleteBackground()
{
    AppAccount& account = AppAccount::account();
    const QString old = account.background();
    // Cleared before sending, as in deleteAvatar(); the old address goes into the operation so it
    // can be restored on failure.
    account.setBackground({});
    sendOperation({ .type = QXUserRequestTypeDeleteBackground,
        .userId = account.id(),
        .method = HttpMethod::Delete,
        .path = ownPath("users/%1/background.cn.json"),
        .oldPicture = old });
}

void QXUserRequestHandler::updateProfile(const QJsonObject& profile)
{
    // The reply is read, and applied only if it carries this account's id.
    sendOperation({ .type = QXUserRequestTypeUpdateProfile,
        .userId = AppAccount::account().id(),
        .method = HttpMethod::Put,
        .path = ownPath("users/%1.cn.json"),
        .body = profile });
}

void QXUserRequestHandler::completeRating()
{
    // This value, 3, and the 2 in cancelRating() are the only difference between the two rating
    // calls.
    sendOperation({ .type = QXUserRequestTypeRating,
        .userId = AppAccount::account().id(),
        .method = HttpMethod::Put,
        .path = QStringLiteral("accounts/rating"),
        .body = ratingBody(3) });
}

void QXUserRequestHandler::cancelRating()
{
    sendOperation({ .type = QXUserRequestTypeRating,
        .userId = AppAccount::account().id(),
        .method = HttpMethod::Put,
        .path = QStringLiteral("accounts/rating"),
        .body = ratingBody(2) });
}

void QXUserRequestHandler::reportUser(qint64 userId, const QString& content)
{
    sendOperation({ .type = QXUserRequestTypeReportUser,
        .userId = userId,
        .method = HttpMethod::Post,
        .path = QStringLiteral("users/%1/reviews.cn.json").arg(userId),
        .body = { { QStringLiteral("review"),
            QJsonObject { { QStringLiteral("description"), content } } } } });
}

void QXUserRequestHandler::blockUser(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeBlockUser,
        .userId = userId,
        .method = HttpMethod::Post,
        .path = relationPath("users/%1/blocklist/%2.cn.json", userId) });
}

void QXUserRequestHandler::dismissBlockUser(qint64 userId)
{
    sendOperation({ .type = QXUserRequestTypeDismissBlockUser,
        .userId = userId,
        .method = HttpMethod::Delete,
        .path = relationPath("users/%1/blocklist/%2.cn.json", userId) });
}

void QXUserRequestHandler::handleResponse(const QJsonValue&)
{
    // The account has booked the answer already (see booking()).
    m_tmpUserIdArray = currentContext().toMap().value(kIdsKey).toStringList();
    notifyFinished();
}

void QXUserRequestHandler::handleError(const QXError& error)
{
    m_tmpUserIdArray = currentContext().toMap().value(kIdsKey).toStringList();
    notifyFailed(error);
}

void QXUserRequestHandler::notifyFinished()
{
    if (QXUserRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishUserRequest(this, userId());
}

void QXUserRequestHandler::notifyFailed(const QXError& error)
{
    if (QXUserRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailUserRequest(this, error);
}
