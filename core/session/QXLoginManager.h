#pragma once

#include "core/app/QXAccountType.h"
#include "core/server/QXError.h"
#include "platform/base/WeakDelegate.h"
#include "platform/net/RequestDelegate.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class AppContext;
class Request;

// Told how a session opening went.
class QXLoginDelegate
{
public:
    virtual ~QXLoginDelegate() = default;

    // The context has taken the reply's "client" part and the account is saved.
    virtual void loginDidFinish(AppContext& context) { }
    // Nothing of the account or the context changed.
    virtual void loginDidFailWithError(const QXError& error) { }
    // The sign-in has gone out and its answer is awaited: time the caller may use.
    virtual void loginAwaitsReply() { }
};

// Opens a server session: a guest session (type 0) or a member's sign-in with an
// own account (1) or a micro-blog account (2 Sina Weibo, 3 Tencent Weibo).
//
//   type 0:    POST anonymities.cn.json {"anonymity":{client info}}
//   type 1:    POST sessions.cn.json?fields=session,client
//              {"session":{"account","password" (Base64),"loginType":0, client info}}
//   type 2, 3: the same URL, {"session":{"oauthAccount","oauthAccessToken",
//              "oauthAccessTokenSecret" (Base64),"loginType":1 or 2, client info}}
//
// A reply that opens the session of the asked kind goes to the context and then
// to the account manager; anything else (a reply that is not JSON, one without
// a session token, a guest token answering a sign-in) is a failure with code
// NetErrorCode::kBadServerResponse, like the failures of the request layer.
//
// One attempt at a time: a new login() drops the one in flight unheard, so a
// late reply can never be applied with another attempt's credentials. Nothing
// is retried here; the callers decide. Main thread only.
class QXLoginManager final : public QObject, public RequestDelegate
{
    Q_OBJECT
public:
    explicit QXLoginManager(QObject* parent = nullptr);
    ~QXLoginManager() override;

    [[nodiscard]] QXLoginDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXLoginDelegate* delegate) { m_delegate.reset(delegate); }

    // The outcome arrives later through the delegate, also for a type outside 0-3.
    void login(const QString& accessId, const QString& accessToken,
        const QString& accessTokenSecret, QXAccountType type);
    // Drops the attempt in flight; nothing is reported.
    void cancel();
    [[nodiscard]] bool isLoggingIn() const;

    // The latest attempt's credentials.
    [[nodiscard]] const QString& accessId() const { return m_accessId; }
    [[nodiscard]] const QString& accessToken() const { return m_accessToken; }
    [[nodiscard]] const QString& accessTokenSecret() const { return m_accessTokenSecret; }
    [[nodiscard]] QXAccountType type() const { return m_type; }

protected:
    void requestFinished(Request* request) override;
    void requestFailed(Request* request, const NetError& error) override;

private:
    [[nodiscard]] QJsonObject sessionBody() const;
    void fail(const QXError& error);

    QString m_accessId;
    QString m_accessToken;
    QString m_accessTokenSecret;
    QXAccountType m_type = QXAccountTypeAnonymous;
    WeakDelegate<QXLoginDelegate> m_delegate;
    QPointer<Request> m_request;
    // Counts attempts, so a queued report of an earlier one is dropped.
    quint64 m_attempt = 0;
};
