#pragma once

#include "tools/demoserver/DemoReply.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

class DemoStore;

// A request below "/oauth/" as the authorization side of the demo's micro-blog
// platforms sees it: "sina/authorize", "tencent/request_token", ...
struct DemoOAuthRequest
{
    QByteArray method;
    QString path; // below "/oauth/": "<platform>/<step>"
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization; // the Authorization header (OAuth 1 parameters)
};

// The micro-blog platforms' authorization: "sina" speaks the OAuth 2
// authorization-code flow, "tencent" OAuth 1.0a. "authorize" shows a page on which
// the demo micro-blog account grants ("授权") or refuses ("拒绝") the app; the answer
// goes back to the app's redirect address, which must be a loopback http address
// (the app listens there). Codes, verifiers and request tokens serve once and for
// ten minutes; the access tokens are kept for the API to check. The demo knows no
// client secrets, so signatures are not checked.
class DemoOAuth final
{
public:
    static constexpr qint64 kGrantLifetimeMs = 10 * 60 * 1000;

    explicit DemoOAuth(DemoStore& store)
        : m_store(store)
    { }

    [[nodiscard]] DemoReply handle(const DemoOAuthRequest& request);

    /// Whether the platform may send the browser to `url`: http on the loopback only.
    [[nodiscard]] static bool isLoopbackRedirect(const QUrl& url);

private:
    DemoReply authorizePage(const QString& platform, const DemoOAuthRequest& request);
    DemoReply decide(const QString& platform, const DemoOAuthRequest& request);
    DemoReply requestToken(const QString& platform, const DemoOAuthRequest& request);
    DemoReply accessToken(const QString& platform, const DemoOAuthRequest& request);
    QString openGrant(const QString& platform, const QUrl& redirect, const QString& state);

    DemoStore& m_store;
};
