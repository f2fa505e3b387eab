/*
 * Signs a user in to one of three micro-blog platforms with OAuth through a loadable module and
 * keeps the resulting credential in the secret store. authorize() resolves that platform's
 * settings from user defaults, with URLs derived from an origin, plus the stored client secret;
 * start() then builds an OAuthRun with event handlers and a timeout timer. The run's events end in
 * succeed() or fail(), and both go through finish(), which tears down m_flow, m_timer and any
 * token requests. Only one run exists at a time. Each outcome reaches its callback through
 * MainQueue::post, and only while the context object, if one was given, still exists.
 */
#include "platform/services/MicroBlogAuth.h"

#include "platform/device/SystemUrls.h"
#include "platform/kit/AppIdentity.h"
#include "platform/kit/MainQueue.h"
#include "platform/base/SingletonResets.h"
#include "platform/kit/Timer.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/oauth/OAuthModuleApi.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <memory>

namespace {

const QString kCallbackPath = QStringLiteral("callback");
// The page the browser shows once the authorization came back.
QString callbackPage()
{
    // The product name is HTML-escaped because it is inserted into the page markup.
    const QString name = AppIdentity::productName().toHtmlEscaped();
    return QStringLiteral("<html><body><p>授权完成，请回到 ") + name
        + QStringLiteral("。</p><p>Authorization done; you can go back to ") + name
        + QStringLiteral(".</p></body></html>");
}

QString settingKey(int platform, const char* name)
{
    // For Sina and "clientId" this gives "microBlog.sina.clientId".
    return QStringLiteral("microBlog.%1.%2")
        .arg(MicroBlogAuth::platformName(platform), QLatin1String(name));
}

std::unique_ptr<MicroBlogAuth>& sharedSlot()
{
    // The reset hook is registered on first use of the slot.
    SingletonResets::addOnce<&MicroBlogAuth::resetForTests>();
    static std::unique_ptr<MicroBlogAuth> instance;
    return instance;
}

OAuthModuleApi* oauthModule()
{
    // Null when the module cannot be loaded; start() answers that case as a failure.
    return ModuleLoader::module<OAuthModuleApi>(
        "duv-oauth", DUV_OAUTH_MODULE_ENTRY, "micro-blog authorization cannot start");
}

QUrl urlSetting(int platform, const char* name, const QUrl& fallback)
{
    const QUrl url(UserDefaults::standard().stringValue(settingKey(platform, name)));
    // A missing setting, or one without a scheme, gives the fallback.
    return url.isValid() && !url.isRelative() ? url : fallback;
}

} // namespace

MicroBlogAuth::MicroBlogAuth(QObject* parent)
    : QObject(parent)
{ }

MicroBlogAuth::~MicroBlogAuth()
{
    // Nobody hears of an authorization that dies with its client.
    m_destroying = true;
    // The handlers are cleared, and with m_destroying set, finish() emits nothing.
    m_granted = nullptr;
    m_failed = nullptr;
    finish();
}

MicroBlogAuth& MicroBlogAuth::shared()
{
    auto& instance = sharedSlot();
    if (!instance) {
        instance = std::make_unique<MicroBlogAuth>();
        // The post routine is registered only once and deletes the instance when the application
        // shuts down.
        static const bool hooked = [] {
            qAddPostRoutine([] { sharedSlot().reset(); });
            return true;
        }();
        Q_UNUSED(hooked);
    }
    return *instance;
}

MicroBlogAuth* MicroBlogAuth::sharedIfCreated()
{
    // Unlike shared(), this never creates the instance and may return null.
    return sharedSlot().get();
}

void MicroBlogAuth::resetForTests()
{
    sharedSlot().reset();
}

QString MicroBlogAuth::platformName(int platform)
{
    switch (platform) {
    case Renren:
        return QStringLiteral("renren");
    case Sina:
        return QStringLiteral("sina");
    case Tencent:
        return QStringLiteral("tencent");
    default:
        return {};
    }
}

QString MicroBlogAuth::displayName(int platform)
{
    switch (platform) {
    case Renren:
        return QStringLiteral("人人网");
    case Sina:
        return QStringLiteral("新浪微博");
    case Tencent:
        return QStringLiteral("腾讯微博");
    default:
        return {};
    }
}

bool MicroBlogAuth::isKnownPlatform(int platform)
{
    return !platformName(platform).isEmpty();
}

void MicroBlogAuth::setDefaultOrigin(const QUrl& origin)
{
    QUrl base;
    base.setScheme(origin.scheme());
    base.setHost(origin.host());
    base.setPort(origin.port());
    m_defaultOrigin = base;
}

MicroBlogAuth::Settings MicroBlogAuth::settings(int platform, const QString& appKey) const
{
    Settings s;
    // An unknown platform gets default-constructed settings.
    if (!isKnownPlatform(platform))
        return s;
    const UserDefaults& defaults = UserDefaults::standard();
    const QString protocol = defaults.stringValue(settingKey(platform, "protocol"));
    // The platforms' own protocols unless set otherwise.
    s.oauth1 = protocol.isEmpty() ? platform == Tencent : protocol == QLatin1String("oauth1");
    const QString base = m_defaultOrigin.toString() + QStringLiteral("/oauth/")
        + platformName(platform) + QLatin1Char('/');
    s.authorizeUrl = urlSetting(platform, "authorizeUrl", QUrl(base + QStringLiteral("authorize")));
    s.tokenUrl = urlSetting(platform, "tokenUrl", QUrl(base + QStringLiteral("access_token")));
    s.requestTokenUrl
        = urlSetting(platform, "requestTokenUrl", QUrl(base + QStringLiteral("request_token")));
    s.clientId = defaults.stringValue(settingKey(platform, "clientId"));
    if (s.clientId.isEmpty())
        s.clientId = appKey;
    s.scope = defaults.stringValue(settingKey(platform, "scope"));
    s.accountIdKey = defaults.stringValue(settingKey(platform, "accountIdKey"));
    if (s.accountIdKey.isEmpty())
        s.accountIdKey = kDefaultAccountIdKey;
    const qint64 port = defaults.integerValue(settingKey(platform, "callbackPort"));
    // A missing or out-of-range port becomes 0.
    s.callbackPort = port > 0 && port <= 65535 ? quint16(port) : 0;
    return s;
}

void MicroBlogAuth::setBrowser(Browser browser)
{
    m_browser = std::move(browser);
}

void MicroBlogAuth::authorize(
    int platform, const QString& appKey, QObject* context, Granted granted, Failed failed)
{
    if (isAuthorizing())
        fail(NetErrorCode::kCancelled, QStringLiteral("superseded by another authorization"));
    m_platform = platform;
    m_context = context;
    // This separates "no context given", where the callback is always answered, from "a context
    // that has since been destroyed", where the answer is dropped.
    m_hasContext = context != nullptr;
    m_granted = std::move(granted);
    m_failed = std::move(failed);

    if (!isKnownPlatform(platform)) {
        // Answer later, like every other outcome.
        const Failed answer = std::exchange(m_failed, nullptr);
        const QPointer<QObject> watched = context;
        const bool hasContext = m_hasContext;
        m_granted = nullptr;
        MainQueue::post(this, [answer, watched, hasContext, platform] {
            if (answer && (!hasContext || watched))
                answer(platform, NetError::network(NetErrorCode::kUnsupportedUrl));
        });
        return;
    }
    // The provider is asked on every authorization, and only an origin with a host replaces the
    // default.
    if (m_originProvider) {
        const QUrl origin = m_originProvider();
        if (origin.isValid() && !origin.host().isEmpty())
            setDefaultOrigin(origin);
    }
    const Settings s = settings(platform, appKey);
    const QString secret = SecretStore::standard().secret(settingKey(platform, "clientSecret"));
    start(s, secret);
}

void MicroBlogAuth::start(const Settings& s, const QString& clientSecret)
{
    m_accountIdKey = s.accountIdKey;
    OAuthModuleApi* oauth = oauthModule();
    if (!oauth) {
        // Nothing to listen with: as when the callback port cannot be had, but no
        // run to end.
        const Failed answer = std::exchange(m_failed, nullptr);
        m_granted = nullptr;
        MainQueue::post(
            this, [answer, platform = m_platform, context = m_context, hasContext = m_hasContext] {
                if (answer && (!hasContext || context))
                    answer(platform, NetError::network(NetErrorCode::kCannotConnectToHost));
            });
        return;
    }

    OAuthRun::Settings run;
    run.oauth1 = s.oauth1;
    run.authorizeUrl = s.authorizeUrl;
    run.tokenUrl = s.tokenUrl;
    run.requestTokenUrl = s.requestTokenUrl;
    run.clientId = s.clientId;
    run.clientSecret = clientSecret;
    run.scope = s.scope;
    run.callbackPort = s.callbackPort;
    run.callbackPath = kCallbackPath;
    run.callbackPage = callbackPage();

    OAuthRun::Events events;
    events.tokenRequestFailed = [this](int status, QNetworkReply::NetworkError error) {
        // A positive status is reported as an HTTP status; otherwise the reply's network error is
        // mapped to a code.
        fail(status > 0 ? status : NetError::codeForReplyError(error));
    };
    events.refused
        = [this](const QString& error) { fail(NetErrorCode::kAuthenticationRequired, error); };
    events.callbackRefused = [this](const QString& error) {
        // Outside the listener's own call stack: ending the run closes the listener,
        // which is still answering the browser.
        failLater(m_flow, NetErrorCode::kAuthenticationRequired, error);
    };
    events.granted = [this](const QString& token, const QString& secret, const QVariantMap& extra) {
        onGranted(token, secret, extra);
    };
    events.requestFailed = [this] {
        // The listener hears the same reply end right after, with its status.
        failLater(m_flow, NetErrorCode::kCannotConnectToHost);
    };
    events.tokens = [this](const QVariantMap& tokens) { onTokens(tokens); };
    events.openBrowser = [this](const QUrl& url) {
        const bool opened = m_browser ? m_browser(url) : SystemUrls::shared().openUrl(url);
        if (!opened)
            fail(NetErrorCode::kUnsupportedUrl, QStringLiteral("no browser"));
    };
    // The run sends through m_network, which lets finish() find and abort its replies.
    m_flow = oauth->start(run, std::move(events), &m_network, this);

    m_timer = new Timer(this);
    m_timer->setSingleShot(true);
    m_timer->setCallback([this] { fail(NetErrorCode::kTimedOut); });
    // The timer bounds the whole authorization; when it fires, fail() ends the run with kTimedOut.
    m_timer->start(m_timeoutMs);

    // These checks come after the run exists because fail() needs m_flow. failLater() lets
    // authorize() return before the failure is reported.
    if (!m_flow->isListening()) {
        failLater(m_flow, NetErrorCode::kCannotConnectToHost, QStringLiteral("no callback port"));
        return;
    }
    if (!s.authorizeUrl.isValid() || !s.tokenUrl.isValid() || s.clientId.isEmpty()) {
        failLater(m_flow, NetErrorCode::kUnsupportedUrl, QStringLiteral("not configured"));
        return;
    }
    m_flow->grant();
}

void MicroBlogAuth::failLater(OAuthRun* flow, int code, const QString& text)
{
    MainQueue::post(this, [this, flow = QPointer<OAuthRun>(flow), code, text] {
        // A failure meant for a run that has already ended or been replaced is ignored.
        if (flow && flow == m_flow)
            fail(code, text);
    });
}

QUrl MicroBlogAuth::callbackUrl() const
{
    return m_flow ? m_flow->callbackUrl() : QUrl();
}

bool MicroBlogAuth::isCallbackUrl(const QUrl& url) const
{
    const QUrl callback = callbackUrl();
    // The query, fragment and trailing slash are ignored: "…/callback/?code=x" matches a callback
    // of "…/callback".
    return callback.isValid()
        && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
        == callback.adjusted(QUrl::RemoveQuery | QUrl::StripTrailingSlash);
}

void MicroBlogAuth::onTokens(const QVariantMap& tokens)
{
    // Heard before the flow itself: the OAuth 1 flow keeps no extra tokens.
    m_tokens = tokens;
    // The flows themselves only warn about a token reply they cannot use.
    if (tokens.contains(QStringLiteral("error"))) {
        fail(NetErrorCode::kAuthenticationRequired,
            tokens.value(QStringLiteral("error")).toString());
        return;
    }
    // A reply with neither an OAuth 2 access_token nor an OAuth 1 oauth_token is a failure.
    if (!tokens.contains(QStringLiteral("access_token"))
        && !tokens.contains(QStringLiteral("oauth_token")))
        fail(NetErrorCode::kBadServerResponse, QStringLiteral("no token in the reply"));
}

void MicroBlogAuth::onGranted(const QString& token, const QString& secret, QVariantMap extra)
{
    // When fail() has already ended the run, a late grant is ignored.
    if (!m_flow)
        return;
    Credential credential;
    credential.platform = m_platform;
    credential.accessToken = token;
    credential.accessSecret = secret;
    if (!extra.contains(m_accountIdKey))
        extra = m_tokens;
    credential.accountId = extra.value(m_accountIdKey).toString();
    if (credential.accessToken.isEmpty() || credential.accountId.isEmpty()) {
        fail(NetErrorCode::kBadServerResponse, QStringLiteral("no token or account id"));
        return;
    }
    succeed(credential);
}

void MicroBlogAuth::succeed(const Credential& credential)
{
    // The credential is stored before any callback runs.
    store(credential);
    const Granted granted = std::exchange(m_granted, nullptr);
    m_failed = nullptr;
    finish();
    // Outside the flow's own call stack, which is being taken down.
    MainQueue::post(this, [granted, credential, context = m_context, hasContext = m_hasContext] {
        if (granted && (!hasContext || context))
            granted(credential);
    });
}

void MicroBlogAuth::fail(int code, const QString& text)
{
    // With no run, nothing happens, so a second fail() or cancel() after the end is a no-op.
    if (!m_flow)
        return;
    const Failed failed = std::exchange(m_failed, nullptr);
    m_granted = nullptr;
    const int platform = m_platform;
    finish();
    NetError error = NetError::network(code);
    // Positive codes are HTTP statuses; other codes are network error codes.
    if (code > 0)
        error = NetError::httpStatus(code, {});
    if (!text.isEmpty())
        error.text = text;
    MainQueue::post(
        this, [failed, platform, error, context = m_context, hasContext = m_hasContext] {
            if (failed && (!hasContext || context))
                failed(platform, error);
        });
}

void MicroBlogAuth::finish()
{
    m_tokens.clear();
    OAuthRun* flow = std::exchange(m_flow, nullptr);
    // The timer is stopped and deleted later, so its callback cannot fire into a finished run.
    if (Timer* timer = std::exchange(m_timer, nullptr)) {
        timer->stop();
        timer->deleteLater();
    }
    if (flow)
        flow->close();
    // Token requests still running would call into the flow and the listener.
    const auto replies = m_network.findChildren<QNetworkReply*>();
    // Replies are aborted after the flow is closed, while the flow is still alive, so they end
    // before it is deleted.
    for (QNetworkReply* reply : replies)
        reply->abort();
    if (flow)
        flow->deleteLater();
    // The signal is emitted only when a run actually ended, and never during destruction.
    if (flow && !m_destroying)
        emit authorizationEnded();
}

void MicroBlogAuth::cancel()
{
    fail(NetErrorCode::kCancelled);
}

void MicroBlogAuth::store(const Credential& credential)
{
    SecretStore& secrets = SecretStore::standard();
    // Storing again for the same platform overwrites the three secrets.
    secrets.setSecret(settingKey(credential.platform, "accountId"), credential.accountId);
    secrets.setSecret(settingKey(credential.platform, "accessToken"), credential.accessToken);
    secrets.setSecret(settingKey(credential.platform, "accessSecret"), credential.accessSecret);
}

void MicroBlogAuth::logOut(int platform)
{
    if (!isKnownPlatform(platform))
        return;
    SecretStore& secrets = SecretStore::standard();
    for (const char* name : { "accountId", "accessToken", "accessSecret" })
        secrets.removeSecret(settingKey(platform, name));
}

bool MicroBlogAuth::isAuthorized(int platform) const
{
    return storedCredential(platform).has_value();
}

std::optional<MicroBlogAuth::Credential> MicroBlogAuth::storedCredential(int platform) const
{
    if (!isKnownPlatform(platform))
        return std::nullopt;
    const SecretStore& secrets = SecretStore::standard();
    Credential credential;
    credential.platform = platform;
    credential.accountId = secrets.secret(settingKey(platform, "accountId"));
    credential.accessToken = secrets.secret(settingKey(platform, "accessToken"));
    credential.accessSecret = secrets.secret(settingKey(platform, "accessSecret"));
    // Only the access token decides: without it there is no credential, even if the other secrets
    // are set.
    if (credential.accessToken.isEmpty())
        return std::nullopt;
    return credential;
}
