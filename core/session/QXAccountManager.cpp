#include "core/session/QXAccountManager.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/model/QXJson.h"
#include "core/model/QXLocation.h"
#include "platform/kit/MainQueue.h"

QXAccountManager& QXAccountManager::sharedAccountManager()
{
    static QXAccountManager instance;
    return instance;
}

bool QXAccountManager::isSessionReplyFor(const QJsonObject& reply, QXAccountType type)
{
    if (type < QXAccountTypeAnonymous || type > QXAccountTypeTencent)
        return false;
    if (!AppAccount::isUsableSessionReply(reply))
        return false;
    // A guest opening answers with a guest token, a sign-in with a session.
    const bool isGuestReply = QXJson::has(reply, u"anonymitySessionToken");
    return isGuestReply == (type == QXAccountTypeAnonymous);
}

bool QXAccountManager::update(const QJsonObject& reply, const QString& accessId,
    const QString& accessToken, const QString& accessTokenSecret, QXAccountType type)
{
    if (!isSessionReplyFor(reply, type))
        return false;
    AppAccount& account = AppAccount::account();
    if (!account.updateWithDictionary(reply))
        return false;

    account.setAccessId(accessId);
    account.setAccessToken(accessToken);
    account.setAccessTokenSecret(accessTokenSecret);
    account.setType(type);
    account.saveAccount();

    settleLocation();
    if (!account.isAnonymous())
        startChat();
    return true;
}

void QXAccountManager::settleLocation()
{
    const AppAccount& account = AppAccount::account();
    auto& location = CoreHooks::location();
    // Only a member has a profile to put the position on.
    if (!account.isAnonymous() && account.id() >= 1 && location.isLatestLocationAvailable())
        location.updateLocationToServerImmediately();

    // A device without a fix starts from the member's last position on the
    // server; a 0,0 position would only stand for "none".
    const QXLocationPtr& known = account.location();
    if (!location.isLatestLocationAvailable() && known && known->isAvailable())
        location.adoptLatestLocation(*known);
}

void QXAccountManager::startChat()
{
    const qint64 userId = AppAccount::account().id();
    auto& chat = CoreHooks::chatManager();
    chat.cleanup();
    chat.initCoreData();
    CoreHooks::migration().migrateMessages(userId);
    // A micro-blog member whose session brought no chat password has no chat: it
    // stays off quietly rather than failing with an alert at every start.
    if (AppAccount::account().messageToken().isEmpty())
        return;
    // Connecting (a socket, TLS) waits for what the answer's handler queues next, the
    // first screen among it: nothing there waits for the chat. A member signed out or
    // replaced meanwhile is not connected.
    MainQueue::postNextTurn(nullptr, [userId] {
        const AppAccount& account = AppAccount::account();
        if (account.isAnonymous() || account.id() != userId)
            return;
        // A chat that cannot start tells the user itself; the session stands.
        (void)CoreHooks::chatManager().connect();
    });
}
