#pragma once

#include "tools/fakeserver/FakeServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

// The micro-blog platforms' authorization endpoints on a FakeServer, under
// "/oauth/<name>/": "authorize" sends the browser straight back to the app (with
// error=access_denied while denying), "access_token" answers with the given reply,
// and for OAuth 1 "request_token" hands out temporary credentials. browser() opens
// pages as a user who approves at once would. Header-only: for test binaries that
// link the fake server.
class FakeMicroBlogPlatforms final
{
public:
    explicit FakeMicroBlogPlatforms(FakeServer& server)
        : m_server(server)
    {
        m_browser.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    void setDenying(bool deny) { m_deny = deny; }

    void serveOAuth2(const QString& name, const QByteArray& tokenReply, int tokenStatus = 200)
    {
        m_server.route("GET", QStringLiteral("/oauth/%1/authorize").arg(name),
            [this](const FakeServerRequest& request) {
                QUrl back(request.queryValue(QStringLiteral("redirect_uri")));
                QUrlQuery query;
                if (m_deny)
                    query.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
                else
                    query.addQueryItem(QStringLiteral("code"), QStringLiteral("code-1"));
                query.addQueryItem(
                    QStringLiteral("state"), request.queryValue(QStringLiteral("state")));
                back.setQuery(query);
                return redirectTo(back);
            });
        m_server.route("POST", QStringLiteral("/oauth/%1/access_token").arg(name),
            FakeServerReply::json(tokenReply, tokenStatus));
    }

    // `tokenForm`: the form-encoded token credentials ("oauth_token=...&...").
    void serveOAuth1(const QString& name, const QByteArray& tokenForm)
    {
        m_server.route("POST", QStringLiteral("/oauth/%1/request_token").arg(name),
            [this](const FakeServerRequest& request) {
                m_callback = oauthCallback(request);
                return form("oauth_token=req-1&oauth_token_secret=req-secret"
                            "&oauth_callback_confirmed=true");
            });
        m_server.route("GET", QStringLiteral("/oauth/%1/authorize").arg(name),
            [this](const FakeServerRequest& request) {
                QUrl back = m_callback;
                back.setQuery(QStringLiteral("oauth_token=%1&oauth_verifier=ver-1")
                                  .arg(request.queryValue(QStringLiteral("oauth_token"))));
                return redirectTo(back);
            });
        m_server.route("POST", QStringLiteral("/oauth/%1/access_token").arg(name), form(tokenForm));
    }

    // Follows the page's redirects back to the app; records what it opened.
    [[nodiscard]] std::function<bool(const QUrl&)> browser()
    {
        return [this](const QUrl& url) {
            opened.append(url);
            QNetworkReply* reply = m_browser.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            return true;
        };
    }

    static FakeServerReply form(const QByteArray& body)
    {
        FakeServerReply reply = FakeServerReply::json(body);
        reply.headers.append(
            { QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded") });
        return reply;
    }

    QList<QUrl> opened;

private:
    static FakeServerReply redirectTo(const QUrl& location)
    {
        FakeServerReply reply;
        reply.status = 302;
        reply.headers.append({ QByteArray("Location"), location.toEncoded() });
        return reply;
    }

    // The oauth_callback of an OAuth 1 Authorization header.
    static QUrl oauthCallback(const FakeServerRequest& request)
    {
        static const QRegularExpression pattern(QStringLiteral("oauth_callback=\"([^\"]*)\""));
        const auto match = pattern.match(QString::fromLatin1(request.header("authorization")));
        return match.hasMatch() ? QUrl(QUrl::fromPercentEncoding(match.captured(1).toLatin1()))
                                : QUrl();
    }

    FakeServer& m_server;
    QNetworkAccessManager m_browser;
    QUrl m_callback;
    bool m_deny = false;
};
