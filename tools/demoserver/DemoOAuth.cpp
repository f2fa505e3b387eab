/*
 * Serves the authorization steps of the demo's micro-blog platforms, keeping each pending
 * authorization as a row in the oauth_grants table. handle splits "<platform>/<step>" and
 * dispatches; a DemoFailure thrown by any step becomes an error reply with its status and code.
 * For OAuth 2, authorize opens a grant holding the redirect and state, decide stores a one-time
 * code (or deletes the row on refusal) and redirects back, and access_token trades the code for a
 * token issued by DemoMicroBlogs. For OAuth 1, request_token opens the grant first with a request
 * token and secret, authorize finds it by that token, decide sets a verifier, and access_token
 * matches token and verifier. A grant lives kGrantLifetimeMs from its created time, and expired
 * rows are purged each time a new grant opens.
 */
#include "tools/demoserver/DemoOAuth.h"

#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Wraps the pairs as an application/x-www-form-urlencoded body, the reply shape OAuth 1 token
// endpoints use.
DemoReply form(const QUrlQuery& values)
{
    DemoReply reply;
    reply.body = values.toString(QUrl::FullyEncoded).toUtf8();
    reply.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    return reply;
}

// An OAuth failure in the shape of the protocol: {"error": "..."}.
DemoReply oauthError(const char* error, int status = 400)
{
    return DemoReply::json({ { QStringLiteral("error"), QLatin1String(error) } }, status);
}

// Any query the stored redirect address already carried is replaced by `values`, not merged; the
// body stays empty and the browser follows the Location header.
DemoReply redirect(QUrl target, const QUrlQuery& values)
{
    target.setQuery(values);
    DemoReply reply;
    reply.status = 302;
    reply.location = target.toEncoded();
    reply.contentType = QByteArrayLiteral("text/plain; charset=UTF-8");
    return reply;
}

// Only `title` is escaped here; `bodyHtml` goes in as is, so callers escape whatever they
// interpolate into it.
DemoReply page(const QString& title, const QString& bodyHtml, int status = 200)
{
    DemoReply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("text/html; charset=UTF-8");
    // The platform's own look: a white card on grey, the answers as two wide buttons.
    // (The app shows the page in its rich-text browser: plain tables and colours only.)
    static const QString kStyle
        = QStringLiteral("<style>"
                         "body { color: #333333; font-size: 14px; }"
                         "h3 { color: #1d5c8c; font-size: 18px; margin-bottom: 8px; }"
                         "p { margin-top: 4px; margin-bottom: 8px; }"
                         "td.allow { background-color: #3f9e4d; }"
                         "td.deny { background-color: #d5d9de; }"
                         "td.allow a { color: #ffffff; font-weight: bold; text-decoration: none; }"
                         "td.deny a { color: #333333; text-decoration: none; }"
                         "</style>");
    reply.body = (QStringLiteral("<html><head><title>") + title.toHtmlEscaped()
        + QStringLiteral("</title>") + kStyle
        + QStringLiteral("</head><body bgcolor=\"#eef1f4\">"
                         "<table width=\"100%\" cellpadding=\"12\" bgcolor=\"#ffffff\""
                         " style=\"border: 1px solid #d0d6dc;\"><tr><td>")
        + bodyHtml + QStringLiteral("</td></tr></table></body></html>"))
                     .toUtf8();
    return reply;
}

// The parameters of an "Authorization: OAuth k="v", ..." header, decoded.
QUrlQuery oauthParameters(const QByteArray& header)
{
    // Matches each key="value" pair; values are percent-decoded because OAuth 1 header parameters
    // are sent percent-encoded.
    static const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_]+)=\"([^\"]*)\""));
    QUrlQuery values;
    const QString text = QString::fromLatin1(header);
    // A missing header or another scheme yields an empty query, so every later lookup reads an
    // empty string.
    if (!text.startsWith(QLatin1String("OAuth "), Qt::CaseInsensitive))
        return values;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        values.addQueryItem(
            match.captured(1), QUrl::fromPercentEncoding(match.captured(2).toLatin1()));
    }
    return values;
}

// Form bodies encode spaces as '+', which QUrlQuery does not decode, so they are turned into
// spaces first. An encoded "%2B" is still decoded afterwards to a real '+', for example
// "code=a+b%2Bc" gives "a b+c".
QString formValue(const QByteArray& body, const QString& key)
{
    QString text = QString::fromUtf8(body);
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrlQuery(text).queryItemValue(key, QUrl::FullyDecoded);
}

// Grants created before this instant are expired. For example, with now at 1,000,000 ms the
// cut-off is 400,000 ms.
qint64 oldestLiveGrant()
{
    return DemoStore::nowMs() - DemoOAuth::kGrantLifetimeMs;
}

} // namespace

bool DemoOAuth::isLoopbackRedirect(const QUrl& url)
{
    const QString host = url.host().toLower();
    return url.isValid() && url.scheme() == QLatin1String("http") && url.userInfo().isEmpty()
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")
            || host == QLatin1String("::1"));
}

DemoReply DemoOAuth::handle(const DemoOAuthRequest& request)
{
    // Exactly two segments are required: "sina/authorize/x" or an unknown platform name both give
    // 404.
    const QStringList parts = request.path.split(QLatin1Char('/'));
    const DemoMicroBlogs::Platform* platform
        = parts.size() == 2 ? DemoMicroBlogs::byName(parts.at(0)) : nullptr;
    if (!platform)
        return DemoReply::error(404, 404);
    const QString& step = parts.at(1);
    const QString& name = platform->name;
    try {
        if (request.method == "GET" && step == QLatin1String("authorize"))
            return authorizePage(name, request);
        if (request.method == "GET" && step == QLatin1String("decide"))
            return decide(name, request);
        if (request.method == "POST" && step == QLatin1String("access_token"))
            return accessToken(name, request);
        // request_token exists only on OAuth 1 platforms; on the others it falls through to 404
        // like any unmatched method or step.
        if (request.method == "POST" && step == QLatin1String("request_token") && platform->oauth1)
            return requestToken(name, request);
    } catch (const DemoFailure& failure) {
        return DemoReply::error(failure.status, failure.code);
    }
    return DemoReply::error(404, 404);
}

// Purges expired rows before inserting, so the table holds only grants younger than the lifetime
// plus those never purged since. The returned random id is the key the decide link carries.
QString DemoOAuth::openGrant(const QString& platform, const QUrl& redirect, const QString& state)
{
    m_store.run(
        QStringLiteral("DELETE FROM oauth_grants WHERE created < ?"), { oldestLiveGrant() });
    const QString id = PasswordHasher::newToken();
    m_store.run(QStringLiteral("INSERT INTO oauth_grants (id, platform, redirect, state, created)"
                               " VALUES (?, ?, ?, ?, ?)"),
        { id, platform, redirect.toString(QUrl::FullyEncoded), state, DemoStore::nowMs() });
    return id;
}

DemoReply DemoOAuth::authorizePage(const QString& platform, const DemoOAuthRequest& request)
{
    // handle already resolved this name through byName, so the dereference has a platform behind
    // it.
    const DemoMicroBlogs::Platform& blog = *DemoMicroBlogs::byName(platform);
    QString grant;
    // OAuth 1 reuses the grant request_token opened: it must still be live and not yet carry a
    // verifier, so an answered request token cannot show the page again.
    if (blog.oauth1) {
        const QString requestToken = request.query.queryItemValue(QStringLiteral("oauth_token"));
        grant = m_store
                    .scalar(QStringLiteral("SELECT id FROM oauth_grants WHERE platform = ?"
                                           " AND request_token = ? AND verifier IS NULL"
                                           " AND created >= ?"),
                        { platform, requestToken, oldestLiveGrant() })
                    .toString();
    } else {
        // OAuth 2 opens a new grant on every valid visit, so reloading the page leaves an extra
        // unanswered row that expires with the others.
        const QUrl back(
            request.query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        if (request.query.queryItemValue(QStringLiteral("response_type")) == QLatin1String("code")
            && isLoopbackRedirect(back))
            grant = openGrant(platform, back,
                request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    }
    // Covers both a failed OAuth 1 lookup and an OAuth 2 request with the wrong response_type or a
    // non-loopback redirect.
    if (grant.isEmpty()) {
        return page(blog.title,
            QStringLiteral("<p>授权请求无效或已过期。</p><p>The authorization request is not"
                           " valid.</p>"),
            400);
    }
    // "&amp;" because the link sits inside an href attribute; the browser reads it as '&', giving
    // "/oauth/<platform>/decide?grant=<id>&answer=allow" or "...deny".
    const QString decide
        = QStringLiteral("/oauth/%1/decide?grant=%2&amp;answer=").arg(platform, grant);
    // %1 (the title) is used three times; %2 and %3 are the demo account's screen name and
    // account, and %4 is the decide prefix to which "allow" or "deny" is appended.
    const QString body
        = QStringLiteral("<h3>%1</h3>"
                         "<p>应用 duv 请求使用你的%1帐号：</p>"
                         "<p><b>%2</b>（%3）</p>"
                         "<p>授权后，duv 可以用这个帐号登录，并把你发布的内容分享到%1。</p>"
                         "<table width=\"100%\" cellspacing=\"8\" cellpadding=\"10\"><tr>"
                         "<td class=\"allow\" align=\"center\" width=\"50%\">"
                         "<a href=\"%4allow\">授权</a></td>"
                         "<td class=\"deny\" align=\"center\" width=\"50%\">"
                         "<a href=\"%4deny\">拒绝</a></td>"
                         "</tr></table>")
              .arg(blog.title.toHtmlEscaped(), blog.screenName.toHtmlEscaped(),
                  blog.account.toHtmlEscaped(), decide);
    return page(blog.title, body);
}

// The row must be live, belong to this platform and have neither code nor verifier, so a second
// click on either button finds nothing and shows the expiry page.
DemoReply DemoOAuth::decide(const QString& platform, const DemoOAuthRequest& request)
{
    const QString id = request.query.queryItemValue(QStringLiteral("grant"));
    QSqlQuery row = m_store.run(
        QStringLiteral("SELECT redirect, state, request_token FROM oauth_grants WHERE id = ?"
                       " AND platform = ? AND code IS NULL AND verifier IS NULL AND created >= ?"),
        { id, platform, oldestLiveGrant() });
    if (!row.next())
        return page(DemoMicroBlogs::byName(platform)->title,
            QStringLiteral("<p>授权请求已过期。</p><p>The authorization request expired.</p>"),
            400);
    const QUrl back(row.value(0).toString());
    const QString state = row.value(1).toString();
    const QString requestToken = row.value(2).toString();
    const bool oauth1 = DemoMicroBlogs::byName(platform)->oauth1;
    QUrlQuery answer;
    // OAuth 1 callbacks name the request token they answer.
    if (oauth1)
        answer.addQueryItem(QStringLiteral("oauth_token"), requestToken);
    // Any answer other than "allow", a missing one included, counts as a refusal: the grant is
    // deleted, so it cannot be answered twice.
    if (request.query.queryItemValue(QStringLiteral("answer")) != QLatin1String("allow")) {
        m_store.run(QStringLiteral("DELETE FROM oauth_grants WHERE id = ?"), { id });
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        // The column name is chosen from two fixed literals; OAuth 1 stores the secret as the
        // verifier and OAuth 2 as the code.
        const QString secret = PasswordHasher::newToken();
        m_store.run(QStringLiteral("UPDATE oauth_grants SET %1 = ? WHERE id = ?")
                        .arg(oauth1 ? QLatin1String("verifier") : QLatin1String("code")),
            { secret, id });
        answer.addQueryItem(
            oauth1 ? QStringLiteral("oauth_verifier") : QStringLiteral("code"), secret);
    }
    // state goes back to OAuth 2 clients on refusal too; a grant opened without state sends
    // "state=".
    if (!oauth1)
        answer.addQueryItem(QStringLiteral("state"), state);
    return redirect(back, answer);
}

// The callback comes from the Authorization header and must be a loopback http address, else 400
// invalid_callback. The grant opens with no state, then receives the request token and secret that
// the reply hands out.
DemoReply DemoOAuth::requestToken(const QString& platform, const DemoOAuthRequest& request)
{
    const QUrlQuery oauth = oauthParameters(request.authorization);
    const QUrl back(oauth.queryItemValue(QStringLiteral("oauth_callback")));
    if (!isLoopbackRedirect(back))
        return oauthError("invalid_callback");
    const QString id = openGrant(platform, back, {});
    const QString token = PasswordHasher::newToken();
    const QString secret = PasswordHasher::newToken();
    m_store.run(QStringLiteral("UPDATE oauth_grants SET request_token = ?, request_secret = ?"
                               " WHERE id = ?"),
        { token, secret, id });
    QUrlQuery reply;
    reply.addQueryItem(QStringLiteral("oauth_token"), token);
    reply.addQueryItem(QStringLiteral("oauth_token_secret"), secret);
    reply.addQueryItem(QStringLiteral("oauth_callback_confirmed"), QStringLiteral("true"));
    return form(reply);
}

DemoReply DemoOAuth::accessToken(const QString& platform, const DemoOAuthRequest& request)
{
    const DemoMicroBlogs::Platform& blog = *DemoMicroBlogs::byName(platform);
    QString grant;
    if (blog.oauth1) {
        const QUrlQuery oauth = oauthParameters(request.authorization);
        const QString verifier = oauth.queryItemValue(QStringLiteral("oauth_verifier"));
        // An empty verifier skips the lookup, leaving the grant empty.
        grant = verifier.isEmpty()
            ? QString()
            : m_store
                  .scalar(QStringLiteral("SELECT id FROM oauth_grants WHERE platform = ?"
                                         " AND request_token = ? AND verifier = ?"
                                         " AND created >= ?"),
                      { platform, oauth.queryItemValue(QStringLiteral("oauth_token")), verifier,
                          oldestLiveGrant() })
                  .toString();
    } else {
        const QString code = formValue(request.body, QStringLiteral("code"));
        QSqlQuery row = m_store.run(
            QStringLiteral("SELECT id, redirect FROM oauth_grants WHERE platform = ? AND code = ?"
                           " AND created >= ?"),
            { platform, code, oldestLiveGrant() });
        const QString redirectUri = formValue(request.body, QStringLiteral("redirect_uri"));
        // Besides a matching live code, grant_type must be authorization_code, and a redirect_uri,
        // when sent, must equal the stored one as a QUrl; omitting it is accepted.
        if (!code.isEmpty() && row.next()
            && formValue(request.body, QStringLiteral("grant_type"))
                == QLatin1String("authorization_code")
            && (redirectUri.isEmpty() || QUrl(redirectUri) == QUrl(row.value(1).toString())))
            grant = row.value(0).toString();
    }
    // OAuth 1 clients get 401 and OAuth 2 clients get 400, both with error "invalid_grant".
    if (grant.isEmpty())
        return oauthError("invalid_grant", blog.oauth1 ? 401 : 400);
    // A code or verifier serves once.
    m_store.run(QStringLiteral("DELETE FROM oauth_grants WHERE id = ?"), { grant });
    // Every exchange issues a token for the platform's one demo account, whose account and screen
    // name the replies report.
    const DemoMicroBlogs::Token token = DemoMicroBlogs(m_store).issue(blog);
    if (blog.oauth1) {
        QUrlQuery reply;
        reply.addQueryItem(QStringLiteral("oauth_token"), token.token);
        reply.addQueryItem(QStringLiteral("oauth_token_secret"), token.secret);
        reply.addQueryItem(QStringLiteral("uid"), blog.account);
        reply.addQueryItem(QStringLiteral("name"), blog.screenName);
        return form(reply);
    }
    // expires_in is 2,592,000 seconds, thirty days.
    return DemoReply::json({ { QStringLiteral("access_token"), token.token },
        { QStringLiteral("token_type"), QStringLiteral("bearer") },
        { QStringLiteral("expires_in"), 30 * 24 * 3600 },
        { QStringLiteral("uid"), blog.account } });
}
