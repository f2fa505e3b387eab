#pragma once

#include "platform/net/NetError.h"

#include <QLatin1String>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class OAuthRun;
class Timer;

// Authorizes the app to act for the user on a micro-blog platform (OAuth 1.0a or
// OAuth 2 authorization-code flow): the platform's authorization page opens in the
// browser, a listener on 127.0.0.1 takes the redirect back, and the tokens are
// fetched from the platform. The answer is the account id, the access token and
// the access secret (empty for OAuth 2 platforms), or an error.
//
// Settings, per platform name ("renren", "sina", "tencent"), in the user defaults:
//   microBlog.<name>.protocol          "oauth1" or "oauth2"
//   microBlog.<name>.authorizeUrl      the page the user approves on
//   microBlog.<name>.tokenUrl          access token (OAuth 2) / token credentials (OAuth 1)
//   microBlog.<name>.requestTokenUrl   temporary credentials (OAuth 1 only)
//   microBlog.<name>.clientId          default: the app key given to authorize()
//   microBlog.<name>.scope, .accountIdKey (default "uid"), .callbackPort (default any)
// URLs left unset point at "<default origin>/oauth/<name>/authorize|access_token|
// request_token" (the local demo server). The client secret is read from the
// SecretStore ("microBlog.<name>.clientSecret"). Obtained tokens and secrets are kept
// in the SecretStore only, never in the user defaults and never in a log.
//
// One authorization runs at a time: starting another one ends the running one with
// Cancelled. Every answer comes later than the call that started it, on the main
// thread, and only while the requester's context lives. Main thread only.
class MicroBlogAuth final : public QObject
{
    Q_OBJECT
public:
    // The platform numbers of the authorization service.
    enum Platform { Renren = 0, Sina = 1, Tencent = 2 };

    static constexpr int kDefaultTimeoutMs = 5 * 60 * 1000;
    static constexpr QLatin1String kDefaultOrigin { "http://127.0.0.1:8080" };
    static constexpr QLatin1String kDefaultAccountIdKey { "uid" };

    struct Credential
    {
        int platform = -1;
        QString accountId;
        QString accessToken;
        // Empty for platforms that use OAuth 2.
        QString accessSecret;
    };

    struct Settings
    {
        bool oauth1 = false;
        QUrl authorizeUrl;
        QUrl tokenUrl;
        QUrl requestTokenUrl;
        QString clientId;
        QString scope;
        QString accountIdKey;
        quint16 callbackPort = 0;
    };

    using Granted = std::function<void(const Credential& credential)>;
    // `error` uses the request layer's codes: kCancelled, kTimedOut,
    // kAuthenticationRequired (the user or platform refused), kBadServerResponse,
    // kUnsupportedUrl (unknown platform, nothing configured, no browser), network
    // codes, or the HTTP status of a token request.
    using Failed = std::function<void(int platform, const NetError& error)>;
    // Opens the authorization page; false when nothing could.
    using Browser = std::function<bool(const QUrl& url)>;

    explicit MicroBlogAuth(QObject* parent = nullptr);
    ~MicroBlogAuth() override;

    [[nodiscard]] static MicroBlogAuth& shared();
    /// The shared instance if it exists, without creating it.
    [[nodiscard]] static MicroBlogAuth* sharedIfCreated();
    static void resetForTests();

    [[nodiscard]] static QString platformName(int platform);
    /// The platform as users know it ("新浪微博"); empty for an unknown one.
    [[nodiscard]] static QString displayName(int platform);
    [[nodiscard]] static bool isKnownPlatform(int platform);

    /// Where unset URLs point (scheme, host and port of `origin`).
    void setDefaultOrigin(const QUrl& origin);
    /// Asked at each authorize() for the default origin (the app: its API server's);
    /// an invalid answer keeps the one in force.
    void setDefaultOriginProvider(std::function<QUrl()> provider)
    {
        m_originProvider = std::move(provider);
    }
    [[nodiscard]] QUrl defaultOrigin() const { return m_defaultOrigin; }
    /// The settings in force for `platform`, defaults filled in.
    [[nodiscard]] Settings settings(int platform, const QString& appKey = {}) const;

    /// Default: the system URL opener (the desktop's browser).
    void setBrowser(Browser browser);
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    [[nodiscard]] int timeoutMs() const { return m_timeoutMs; }

    /// Starts authorizing `platform`. Exactly one of `granted` / `failed` follows,
    /// unless `context` dies first (null: no context to watch).
    void authorize(
        int platform, const QString& appKey, QObject* context, Granted granted, Failed failed);
    /// Ends the running authorization with Cancelled.
    void cancel();
    [[nodiscard]] bool isAuthorizing() const { return m_flow != nullptr; }
    /// Whether the running authorization answers to `context`.
    [[nodiscard]] bool isAuthorizingFor(const QObject* context) const
    {
        return isAuthorizing() && m_hasContext && m_context == context;
    }
    /// The platform being authorized, -1 when none is.
    [[nodiscard]] int currentPlatform() const { return isAuthorizing() ? m_platform : -1; }
    /// The address the platform sends the user back to, while authorizing.
    [[nodiscard]] QUrl callbackUrl() const;
    /// Whether `url` is that address (its query aside).
    [[nodiscard]] bool isCallbackUrl(const QUrl& url) const;

    /// Forgets the platform's stored tokens.
    void logOut(int platform);
    [[nodiscard]] bool isAuthorized(int platform) const;
    [[nodiscard]] std::optional<Credential> storedCredential(int platform) const;

signals:
    /// The running authorization ended, whichever way (an answer follows later).
    void authorizationEnded();

private:
    void start(const Settings& settings, const QString& clientSecret);
    void onGranted(const QString& token, const QString& secret, QVariantMap extra);
    void onTokens(const QVariantMap& tokens);
    // Later, unless the run `flow` ended by then.
    void failLater(OAuthRun* flow, int code, const QString& text = {});
    void succeed(const Credential& credential);
    void fail(int code, const QString& text = {});
    void finish();
    void store(const Credential& credential);

    QNetworkAccessManager m_network;
    QUrl m_defaultOrigin { QString(kDefaultOrigin) };
    std::function<QUrl()> m_originProvider;
    Browser m_browser;
    int m_timeoutMs = kDefaultTimeoutMs;

    // The running authorization (the OAuth module's flow and callback listener).
    OAuthRun* m_flow = nullptr;
    Timer* m_timer = nullptr;
    int m_platform = -1;
    QString m_accountIdKey;
    // The last token reply (holds secrets; dropped when the run ends).
    QVariantMap m_tokens;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    bool m_destroying = false;
    Granted m_granted;
    Failed m_failed;
};
