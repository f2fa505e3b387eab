#pragma once

#include "core/app/QXAccountType.h"

#include <QJsonObject>
#include <QString>

// Where a successful session opening takes effect (after a sign-in, a guest
// session or a sign-up): the reply fills the account, the credentials are saved
// (secrets in the SecretStore), the device position is settled with the server,
// and a member's chat is started.
//
// For a member, through CoreHooks, in this order: the previous member's chat
// manager is dropped, the new one opens this member's message store, the old
// chat store is imported once, and the chat connects: that last step is queued to
// run after what the caller queues next (the first screen), and is skipped when the
// member has signed out or another has signed in by then.
//
// Main thread only; the one instance keeps no state.
class QXAccountManager final
{
public:
    [[nodiscard]] static QXAccountManager& sharedAccountManager();

    // Whether `reply` opens a session of the kind `type` asks for: a guest token
    // for type 0, a member session with its token and user id for types 1-3.
    [[nodiscard]] static bool isSessionReplyFor(const QJsonObject& reply, QXAccountType type);

    // Applies a session reply with the credentials that opened it. False, and
    // nothing changes (account, saved sign-in, position, chat), when the reply
    // carries no usable session of that kind or the type is not a known one.
    [[nodiscard]] bool update(const QJsonObject& reply, const QString& accessId,
        const QString& accessToken, const QString& accessTokenSecret, QXAccountType type);

    QXAccountManager(const QXAccountManager&) = delete;
    QXAccountManager& operator=(const QXAccountManager&) = delete;

private:
    QXAccountManager() = default;

    static void settleLocation();
    static void startChat();
};
