#include "platform/services/MicroBlogAuth.h"

#include "platform/device/SystemUrls.h"
#include "platform/kit/AppIdentity.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/SingletonResets.h"
#include "platform/kit/Timer.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QOAuth1>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <memory>

namespace {

const QString kCallbackPath = QStringLiteral("callback");
// The page the browser shows once the authorization came back.
QString callbackPage()
{
    const QString name = AppIdentity::productName().toHtmlEscaped();
    return QStringLiteral("<html><body><p>授权完成，请回到 ") + name
        + QStringLiteral("。</p><p>Authorization done; you can go back to ") + name
        + QStringLiteral(".</p></body></html>");
}

QString settingKey(int platform, const char* name)
{
    return QStringLiteral("microBlog.%1.%2")
        .arg(MicroBlogAuth::platformName(platform), QLatin1String(name));
}

std::unique_ptr<MicroBlogAuth>& sharedSlot()
{
    SingletonResets::addOnce<&MicroBlogAuth::resetForTests>();
    static std::unique_ptr<MicroBlogAuth> instance;
    return instance;
}

QUrl urlSetting(int platform, const char* name, const QUrl& fallback)
{
    const QUrl url(UserDefaults::standard().stringValue(settingKey(platform, name)));
    return url.isValid() && !url.isRelative() ? url : fallback;
}

} // namespace

// Takes the platform's redirect on 127.0.0.1 only, and turns a failed token
// request into an answer (the stock handler only warns about it).
class MicroBlogAuth::CallbackListener final : public QOAuthHttpServerReplyHandler
{
public:
    CallbackListener(quint16 port, QObject* parent)
        : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, port, parent)
    {
        setCallbackPath(kCallbackPath);
        setCallbackText(callbackPage());
    }

    std::function<void(int code)> tokenRequestFailed;

    void networkReplyFinished(QNetworkReply* reply) override
    {
        if (reply->error() != QNetworkReply::NoError) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (tokenRequestFailed)
                tokenRequestFailed(
                    status > 0 ? status : NetError::codeForReplyError(reply->error()));
            return;
        }
        QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
    }
};

MicroBlogAuth::MicroBlogAuth(QObject* parent)
    : QObject(parent)
{ }

MicroBlogAuth::~MicroBlogAuth()
{
    // Nobody hears of an authorization that dies with its client.
    m_destroying = true;
    m_granted = nullptr;
    m_failed = nullptr;
    finish();
}

MicroBlogAuth& MicroBlogAuth::shared()
{
    auto& instance = sharedSlot();
    if (!instance) {
        instance = std::make_unique<MicroBlogAuth>();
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
    m_listener = new CallbackListener(s.callbackPort, this);
    m_listener->tokenRequestFailed = [this](int code) { fail(code); };

    if (s.oauth1) {
        auto* flow = new QOAuth1(&m_network, this);
        flow->setClientCredentials(s.clientId, clientSecret);
        flow->setTemporaryCredentialsUrl(s.requestTokenUrl);
        flow->setTokenCredentialsUrl(s.tokenUrl);
        flow->setSignatureMethod(QOAuth1::SignatureMethod::Hmac_Sha1);
        m_flow = flow;
    } else {
        auto* flow = new QOAuth2AuthorizationCodeFlow(&m_network, this);
        flow->setClientIdentifier(s.clientId);
        flow->setClientIdentifierSharedKey(clientSecret);
        flow->setAccessTokenUrl(s.tokenUrl);
        flow->setScope(s.scope);
        connect(flow, &QAbstractOAuth2::error, this,
            [this](const QString& error, const QString& description, const QUrl&) {
                fail(NetErrorCode::kAuthenticationRequired, error);
            });
        m_flow = flow;
    }
    m_flow->setAuthorizationUrl(s.authorizeUrl);
    // Ours first: a refusal must be taken before the flow's own handler hears it.
    connect(m_listener, &QAbstractOAuthReplyHandler::callbackReceived, this,
        &MicroBlogAuth::onCallback);
    m_flow->setReplyHandler(m_listener);
    connect(m_flow, &QAbstractOAuth::granted, this, &MicroBlogAuth::onGranted);
    connect(m_flow, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error) {
        // The listener hears the same reply end right after, with its status.
        MainQueue::post(this, [this, flow = QPointer<QAbstractOAuth>(m_flow)] {
            if (flow && flow == m_flow)
                fail(NetErrorCode::kCannotConnectToHost);
        });
    });
    connect(
        m_listener, &QAbstractOAuthReplyHandler::tokensReceived, this, &MicroBlogAuth::onTokens);
    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
        const bool opened = m_browser ? m_browser(url) : SystemUrls::shared().openUrl(url);
        if (!opened)
            fail(NetErrorCode::kUnsupportedUrl, QStringLiteral("no browser"));
    });

    m_timer = new Timer(this);
    m_timer->setSingleShot(true);
    m_timer->setCallback([this] { fail(NetErrorCode::kTimedOut); });
    m_timer->start(m_timeoutMs);

    if (!m_listener->isListening()) {
        MainQueue::post(this, [this, flow = QPointer<QAbstractOAuth>(m_flow)] {
            if (flow && flow == m_flow)
                fail(NetErrorCode::kCannotConnectToHost, QStringLiteral("no callback port"));
        });
        return;
    }
    if (!s.authorizeUrl.isValid() || !s.tokenUrl.isValid() || s.clientId.isEmpty()) {
        MainQueue::post(this, [this, flow = QPointer<QAbstractOAuth>(m_flow)] {
            if (flow && flow == m_flow)
                fail(NetErrorCode::kUnsupportedUrl, QStringLiteral("not configured"));
        });
        return;
    }
    m_flow->grant();
}

QUrl MicroBlogAuth::callbackUrl() const
{
    return m_listener && m_listener->isListening() ? QUrl(m_listener->callback()) : QUrl();
}

bool MicroBlogAuth::isCallbackUrl(const QUrl& url) const
{
    const QUrl callback = callbackUrl();
    return callback.isValid()
        && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
        == callback.adjusted(QUrl::RemoveQuery | QUrl::StripTrailingSlash);
}

void MicroBlogAuth::onCallback(const QVariantMap& values)
{
    // The OAuth 1 flow only warns about a refusal and would wait for the time-out.
    if (!qobject_cast<QOAuth1*>(m_flow))
        return;
    if (!values.contains(QStringLiteral("error"))
        && !values.value(QStringLiteral("oauth_verifier")).toString().isEmpty())
        return;
    // The flow's own handler (connected after ours, with no receiver to name) reads freed
    // memory on a callback without a verifier: nobody else may hear this one.
    disconnect(m_listener, &QAbstractOAuthReplyHandler::callbackReceived, nullptr, nullptr);
    // Outside the listener's own call stack: ending the run closes the listener, which
    // is still answering the browser.
    MainQueue::post(this,
        [this, flow = QPointer<QAbstractOAuth>(m_flow),
            error = values.value(QStringLiteral("error")).toString()] {
            if (flow && flow == m_flow)
                fail(NetErrorCode::kAuthenticationRequired, error);
        });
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
    if (!tokens.contains(QStringLiteral("access_token"))
        && !tokens.contains(QStringLiteral("oauth_token")))
        fail(NetErrorCode::kBadServerResponse, QStringLiteral("no token in the reply"));
}

void MicroBlogAuth::onGranted()
{
    if (!m_flow)
        return;
    Credential credential;
    credential.platform = m_platform;
    credential.accessToken = m_flow->token();
    if (auto* oauth1 = qobject_cast<QOAuth1*>(m_flow))
        credential.accessSecret = oauth1->tokenSecret();
    QVariantMap extra = m_flow->extraTokens();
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
    if (!m_flow)
        return;
    const Failed failed = std::exchange(m_failed, nullptr);
    m_granted = nullptr;
    const int platform = m_platform;
    finish();
    NetError error = NetError::network(code);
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
    QAbstractOAuth* flow = std::exchange(m_flow, nullptr);
    CallbackListener* listener = std::exchange(m_listener, nullptr);
    if (Timer* timer = std::exchange(m_timer, nullptr)) {
        timer->stop();
        timer->deleteLater();
    }
    if (flow)
        flow->disconnect(this);
    if (listener) {
        listener->tokenRequestFailed = nullptr;
        listener->disconnect(this);
        listener->close();
    }
    // Token requests still running would call into the flow and the listener.
    const auto replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies)
        reply->abort();
    if (flow)
        flow->deleteLater();
    if (listener)
        listener->deleteLater();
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
    if (credential.accessToken.isEmpty())
        return std::nullopt;
    return credential;
}
