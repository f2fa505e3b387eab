/*
 * Builds and sends the MSN requests and turns their answers into listener calls. loginMSN sends a
 * GET, and readLoginReply splits its reply into service users and plain contacts before
 * didFinishLoginMSN is called. The invite methods build one POST listing the name and first
 * address of each contact. handleResponse and handleError branch on requestType() to pick the
 * login or the invite callback, and skip it when the listener is gone.
 */
#include "people/addfriends/MSNInvitationDelegate.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonArray>
#include <QJsonObject>

MSNInvitationDelegate::MSNInvitationDelegate(Listener* listener, QObject* parent)
    : QXBaseRequestHandler(parent)
    , m_delegate(listener)
{ }

MSNInvitationDelegate::~MSNInvitationDelegate() = default;

QString MSNInvitationDelegate::loginFilter(const QString& username, const QString& password)
{
    // Example: username "a" and password "pw" give "username==a;password==cHc=", where the
    // password part is the Base64 of its UTF-8 bytes.
    return QStringLiteral("username==") + username + QStringLiteral(";password==")
        + QString::fromLatin1(password.toUtf8().toBase64());
}

void MSNInvitationDelegate::loginMSN(const QString& username, const QString& password)
{
    RequestSpec spec;
    spec.path = QStringLiteral("systems/thirdpartUsers.cn.json");
    spec.query.add(QStringLiteral("thirdpart"), QStringLiteral("msn"))
        .add(QStringLiteral("authType"), QStringLiteral("direct"))
        .add(QStringLiteral("pageFilter"), loginFilter(username, password))
        .add(QStringLiteral("fields"), QStringLiteral("id,url,nickname,email,gender,location"))
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    spec.requestType = LoginRequest;
    send(spec);
}

void MSNInvitationDelegate::inviteMSNFriend(const QString& email, const QString& nickname)
{
    // A single invite goes through the batch path as a one-contact list holding only this address.
    auto contact = std::make_shared<QXThirdPartyUser>(nickname);
    contact->emails().append(email);
    inviteMSNFriends({ contact });
}

void MSNInvitationDelegate::inviteAllMSNFriends()
{
    inviteMSNFriends(m_msnUserArray);
}

void MSNInvitationDelegate::inviteMSNFriends(const QList<QXThirdPartyUserPtr>& contacts)
{
    QJsonArray invited;
    for (const QXThirdPartyUserPtr& contact : contacts) {
        if (contact && !contact->emails().isEmpty())
            invited.append(QJsonObject { { QStringLiteral("name"), contact->name() },
                { QStringLiteral("email"), contact->emails().first() } });
    }
    // When no contact has an address, no request is sent and the listener hears a failure at once,
    // inside this call.
    if (invited.isEmpty()) {
        if (Listener* listener = m_delegate.get())
            listener->didFailInviteMSN();
        return;
    }
    const AppAccount& account = AppAccount::account();
    RequestSpec spec;
    spec.path = QStringLiteral("systems/thirdpartUsers/email.cn.json");
    spec.method = HttpMethod::Post;
    spec.query.add(QStringLiteral("session"), account.backendToken());
    // The sender address and name come from the values readLoginReply stored on the account at
    // login.
    spec.body = QJsonObject { { QStringLiteral("thirdpartusers"), invited },
        { QStringLiteral("senderemail"), account.msnAccount() },
        { QStringLiteral("sendername"), account.msnNickname() },
        { QStringLiteral("thirdpart"), QStringLiteral("msn") } };
    spec.cachePolicy = CachePolicy::kNoCache;
    spec.requestType = InviteRequest;
    spec.reply = ReplyUse::Unread;
    send(spec);
}

void MSNInvitationDelegate::handleResponse(const QJsonValue& response)
{
    // Any request type other than LoginRequest is treated as an invitation answer.
    if (requestType() == LoginRequest) {
        readLoginReply(response);
        if (Listener* listener = m_delegate.get())
            listener->didFinishLoginMSN();
    } else if (Listener* listener = m_delegate.get()) {
        listener->didFinishInviteMSN();
    }
}

void MSNInvitationDelegate::readLoginReply(const QJsonValue& response)
{
    m_vvkUserArray.clear();
    m_msnUserArray.clear();
    const QJsonValue users = response.toObject().value(u"user");
    // With fewer than two entries or no array, both lists stay empty and the account is untouched,
    // yet the listener is still told the login finished.
    if (!users.isArray() || users.toArray().size() < 2)
        return;
    const QJsonArray entries = users.toArray();
    // The first entry is the member's own MSN account: the sender of invitations.
    const QXThirdPartyUserPtr own = QXThirdPartyUser::fromJson(entries.first().toObject());
    AppAccount& account = AppAccount::account();
    account.setMsnAccount(own->emails().value(0));
    account.setMsnNickname(own->name());
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        // An entry with an "id" is a member of the service; the rest are plain contacts.
        if (entry.contains(u"id"))
            m_vvkUserArray.append(QXUser::fromJson(entry));
        else
            m_msnUserArray.append(QXThirdPartyUser::fromJson(entry));
    }
}

void MSNInvitationDelegate::handleError(const QXError& error)
{
    Listener* listener = m_delegate.get();
    if (!listener)
        return;
    if (requestType() == LoginRequest)
        listener->didFailLoginMSN(error);
    else
        listener->didFailInviteMSN();
}
