#pragma once

#include "core/model/QXUser.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/addfriends/QXThirdPartyUser.h"
#include "platform/base/WeakDelegate.h"

#include <QList>

// The MSN operations on the server: signing in with an MSN account (the server reads
// its contact list and answers which contacts use the service) and inviting contacts
// by e-mail, sent by the server under the member's MSN address and name.
//
// The sign-in is a GET whose "pageFilter" holds the name and the password as the
// Base64 text of its UTF-8 bytes ("username==NAME;password==BASE64"), the form the
// server reads; the value is percent-encoded like every query value. The request is
// never cached, the app writes no URL of it to a log, and this object keeps no copy of
// the credentials once the request is built.
class MSNInvitationDelegate final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    enum RequestType : int { LoginRequest = 1, InviteRequest = 2 };

    // Hears how the operations end; every call is optional.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void didFinishLoginMSN() { }
        /// `error`: why; a refused account has an HTTP status of 400 and above.
        virtual void didFailLoginMSN(const QXError& error) { }
        virtual void didFinishInviteMSN() { }
        virtual void didFailInviteMSN() { }
    };

    explicit MSNInvitationDelegate(Listener* listener = nullptr, QObject* parent = nullptr);
    ~MSNInvitationDelegate() override;

    void setDelegate(Listener* listener) { m_delegate.reset(listener); }
    [[nodiscard]] Listener* delegate() const { return m_delegate.get(); }

    void loginMSN(const QString& username, const QString& password);
    /// The sign-in's "pageFilter" value.
    [[nodiscard]] static QString loginFilter(const QString& username, const QString& password);
    void inviteMSNFriend(const QString& email, const QString& nickname);
    /// Invites every contact of `contacts` that has an address, each at its first one.
    void inviteMSNFriends(const QList<QXThirdPartyUserPtr>& contacts);
    /// Invites every contact of msnUserArray().
    void inviteAllMSNFriends();

    [[nodiscard]] const QList<QXUserPtr>& vvkUserArray() const { return m_vvkUserArray; }
    [[nodiscard]] const QList<QXThirdPartyUserPtr>& msnUserArray() const { return m_msnUserArray; }
    void setMsnUserArray(const QList<QXThirdPartyUserPtr>& contacts) { m_msnUserArray = contacts; }

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void readLoginReply(const QJsonValue& response);

    WeakDelegate<Listener> m_delegate;
    QList<QXUserPtr> m_vvkUserArray;
    QList<QXThirdPartyUserPtr> m_msnUserArray;
};
