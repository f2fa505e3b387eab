/*
 * Holds the app-wide client context in one static instance: API and media servers, chat connection
 * settings, traffic level, server-time offset, device token and device facts. loadContext reads
 * the traffic level and saved API server from the user defaults, and updateWithDictionary then
 * fills chat hosts, media server, version info and server time from a reply's "client" object.
 * Device facts come from provider functions set by the platform layer, with local fallbacks when
 * none is set. clientInfo gathers these facts into the fields sent with requests.
 */
#include "core/app/AppContext.h"

#include "core/model/QXDevice.h"
#include "core/model/QXJson.h"
#include "core/model/QXModelHooks.h"
#include "core/model/QXServerTime.h"
#include "platform/kit/Clock.h"
#include "platform/base/SingletonResets.h"
#include "platform/kit/SoftCheck.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcContext, "duv.core.context")

// Every path is appended to the base, so the base must end in "/".
QString withTrailingSlash(const QString& address)
{
    return address.endsWith(u'/') ? address : address + u'/';
}

bool isHttpUrlWithHost(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http" || url.scheme() == u"https");
}

// The stored value is trimmed and kept only if it parses strictly as http(s) with a host; an empty
// or malformed value yields the fallback. Credentials, queries and fragments are not checked here.
QString configuredServer(QLatin1String key, QLatin1String fallback)
{
    const QString value = UserDefaults::standard().stringValue(key).trimmed();
    if (!value.isEmpty() && isHttpUrlWithHost(QUrl(value, QUrl::StrictMode)))
        return value;
    return fallback;
}

// The UUID is saved on first use, so later calls and later launches return the same uppercase id.
QString storedDeviceIdentifier()
{
    auto& defaults = UserDefaults::standard();
    QString id = defaults.stringValue(AppContext::kDeviceIdentifierKey);
    if (id.isEmpty()) {
        // A per-install id: nothing that ties the user to the machine.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setValue(AppContext::kDeviceIdentifierKey, id);
    }
    return id;
}

} // namespace

AppContext& AppContext::context()
{
    SingletonResets::addOnce<&AppContext::resetForTests>();
    // Function-local static, built on the first call.
    static AppContext instance;
    return instance;
}

void AppContext::resetForTests()
{
    context().reset();
    // The offset lives in QXServerTime rather than in this object, so reset() alone would leave it
    // in place.
    QXServerTime::setOffsetSeconds(0);
}

void AppContext::installModelHooks()
{
    QXModelHooks::Providers providers;
    // Each lambda calls context() when invoked, so the model reads current values, not ones
    // captured at install time.
    providers.trafficLevel = [] { return context().trafficControlLevel(); };
    providers.networkType = [] { return context().deviceNetworkType(); };
    providers.mediaServer = [] { return context().mediaServer(); };
    QXModelHooks::install(providers);
}

// Assigning a default-built object returns every member, providers included, to its initial value.
void AppContext::reset()
{
    *this = AppContext();
}

void AppContext::loadContext()
{
    const auto& defaults = UserDefaults::standard();
    // Starts from the default so a value from before cannot survive; a saved level outside
    // NoImages..Automatic also leaves the default.
    m_trafficControlLevel = kDefaultTrafficControlLevel;
    if (defaults.contains(kTrafficControlLevelKey)) {
        const qint64 level
            = defaults.integerValue(kTrafficControlLevelKey, kDefaultTrafficControlLevel);
        if (QX_SOFT_CHECK(level >= QXTrafficNoImages && level <= QXTrafficAutomatic))
            m_trafficControlLevel = static_cast<QXTrafficControlLevel>(level);
    }

    // Cleared first, so with no usable saved address sdkServer falls back to the override or the
    // configured default.
    m_sdkServer.clear();
    if (defaults.contains(kCurrentServerAddressKey)) {
        const QString saved = defaults.stringValue(kCurrentServerAddressKey).trimmed();
        if (isAcceptableServerAddress(saved))
            m_sdkServer = withTrailingSlash(saved);
        else
            qCWarning(lcContext) << "ignoring a malformed saved server address";
    }
}

void AppContext::cleanContext()
{
    UserDefaults::standard().remove(
        QStringList { kTrafficControlLevelKey, kCurrentServerAddressKey });
    // Only the next start goes back to the defaults: the guest session that follows
    // sign-out belongs to the server this run talks to.
}

void AppContext::updateWithDictionary(const QJsonObject& reply)
{
    // A reply without "client" changes nothing; below, each field changes only when its key is
    // present, so absent keys keep earlier values.
    if (!QXJson::has(reply, u"client"))
        return;
    const QJsonObject client = QXJson::object(reply, u"client");

    if (QXJson::has(client, u"stompServer")) {
        // Split at ":": "h:61613" gives host "h" and port "61613"; without a colon the port
        // becomes empty.
        const QStringList parts = QXJson::string(client, u"stompServer").split(u':');
        m_stompHost = parts.value(0);
        m_stompPort = parts.value(1);
    }
    if (QXJson::has(client, u"xmppHost"))
        m_xmppHost = QXJson::string(client, u"xmppHost");
    if (QXJson::has(client, u"xmppPort")) {
        // A non-number or a value outside 0..65535 keeps the previous port.
        const auto port = QXJson::toInteger(client.value(u"xmppPort"));
        if (port && *port >= 0 && *port <= 65535)
            m_xmppPort = static_cast<int>(*port);
    }
    if (QXJson::has(client, u"xmppDomain"))
        m_xmppDomain = QXJson::string(client, u"xmppDomain");
    if (QXJson::has(client, u"mediaServer")) {
        const QString host = QXJson::string(client, u"mediaServer").trimmed();
        if (host.startsWith(u"http://") || host.startsWith(u"https://"))
            m_mediaServer = host;
        else if (!host.isEmpty())
            m_mediaServer = QStringLiteral("http://") + host;
    }
    if (QXJson::has(client, u"defaultTags"))
        m_defaultTags = QXJson::string(client, u"defaultTags");
    if (QXJson::has(client, u"version"))
        m_remoteVersion = QXJson::string(client, u"version");
    if (QXJson::has(client, u"versionDescription"))
        m_remoteDescription = QXJson::string(client, u"versionDescription");
    // The value is in milliseconds and is compared with the local clock; only when an offset
    // results are both the stored seconds and the global offset updated, e.g. 5000123 ms stores
    // 5000.
    if (QXJson::has(client, u"serverTime")) {
        const auto millis = QXJson::toDouble(client.value(u"serverTime"));
        const auto offset
            = millis ? QXServerTime::offsetFromServerMillis(*millis, Clock::nowMs()) : std::nullopt;
        if (offset) {
            m_serverTimeSeconds = static_cast<qint64>(*millis) / 1000;
            QXServerTime::setOffsetSeconds(*offset);
        }
    }
}

void AppContext::updateDeviceToken(const std::optional<QByteArray>& token)
{
    // Without a token the field is set to an empty text, not unset, so clientInfo still sends
    // "clientIdentifier"; before any call it stays unset and the key is left out.
    m_deviceToken = token ? deviceTokenText(*token) : QStringLiteral("");
}

QString AppContext::deviceTokenText(const QByteArray& token)
{
    // Lowercase hex, two characters per byte: bytes 0x0A 0xFF give "0aff".
    return QString::fromLatin1(token.toHex());
}

QJsonObject AppContext::clientInfo() const
{
    QJsonObject info {
        { QStringLiteral("clientType"), clientType() },
        { QStringLiteral("clientOS"), clientOS() },
        { QStringLiteral("clientVersion"), clientVersion() },
        { QStringLiteral("clientDeviceName"), clientPlatform() },
        { QStringLiteral("clientDeviceId"), clientIdentifier() },
        { QStringLiteral("clientScreen"), clientDimension() },
        { QStringLiteral("clientChannel"), clientChannel() },
        { QStringLiteral("clientNetwork"), deviceNetworkType() },
    };
    if (m_deviceToken)
        info.insert(QStringLiteral("clientIdentifier"), *m_deviceToken);
    return info;
}

void AppContext::insertClientInfo(QJsonObject& body) const
{
    const QJsonObject info = clientInfo();
    // Keys already in the body win; a body with its own "clientNetwork" keeps it.
    for (auto it = info.constBegin(); it != info.constEnd(); ++it) {
        if (!body.contains(it.key()))
            body.insert(it.key(), it.value());
    }
}

QString AppContext::clientOS() const
{
    return m_systemVersion ? m_systemVersion() : QSysInfo::productVersion();
}

QString AppContext::clientPlatform() const
{
    // Without a model provider, "Linux" is handed to QXDevice::platform.
    return QXDevice::platform(m_modelIdentifier ? m_modelIdentifier() : QStringLiteral("Linux"));
}

QString AppContext::clientDimension() const
{
    double scale = 1.0;
    if (m_screenScale) {
        scale = m_screenScale();
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            scale = screen->devicePixelRatio();
    }
    // The negated test also catches NaN; zero, negative or infinite scales fall back to 1.
    if (!(scale > 0.0) || !std::isfinite(scale))
        scale = 1.0;
    const QSize size = screenSize();
    // Height comes first, each side scaled and truncated: 600 high, 800 wide at scale 2 gives
    // "1200*1600".
    return QStringLiteral("%1*%2")
        .arg(static_cast<int>(size.height() * scale))
        .arg(static_cast<int>(size.width() * scale));
}

QString AppContext::clientIdentifier() const
{
    return m_deviceIdentifier ? m_deviceIdentifier() : storedDeviceIdentifier();
}

int AppContext::deviceNetworkType() const
{
    // Without a provider the network type reports 1.
    return m_networkType ? m_networkType() : 1;
}

int AppContext::deviceGpsType() const
{
    // Without a provider location services count as on, giving 1.
    return (m_locationServices ? m_locationServices() : true) ? 1 : 0;
}

QString AppContext::mediaServer() const
{
    // The configured default is read again on each call while no server came from a reply.
    return m_mediaServer.isEmpty() ? defaultMediaServer() : m_mediaServer;
}

qint64 AppContext::differentFromServerTimeSeconds() const
{
    return QXServerTime::offsetSeconds();
}

void AppContext::setTrafficControlLevel(QXTrafficControlLevel level)
{
    // An out-of-range level is ignored without notice.
    if (level >= QXTrafficNoImages && level <= QXTrafficAutomatic)
        m_trafficControlLevel = level;
}

QString AppContext::sdkServer() const
{
    // Precedence: override, then the loaded or set server, then the configured default.
    if (!m_sdkServerOverride.isEmpty())
        return m_sdkServerOverride;
    if (!m_sdkServer.isEmpty())
        return m_sdkServer;
    return defaultSdkServer();
}

// An empty address clears the saved server so the default applies; any accepted call also drops
// the override. A refused address returns false and changes nothing.
bool AppContext::setSdkServer(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.isEmpty() && !isAcceptableServerAddress(trimmed))
        return false;
    m_sdkServer = trimmed.isEmpty() ? QString() : withTrailingSlash(trimmed);
    m_sdkServerOverride.clear();
    return true;
}

bool AppContext::setSdkServerOverride(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        m_sdkServerOverride.clear();
        return true;
    }
    // Checked only for http(s) and a host, not for credentials, query or fragment as in
    // setSdkServer.
    if (!isHttpUrlWithHost(QUrl(trimmed, QUrl::StrictMode)))
        return false;
    m_sdkServerOverride = withTrailingSlash(trimmed);
    return true;
}

QString AppContext::documentPath() const
{
    return AppPaths::documentsPath();
}

QString AppContext::defaultSdkServer()
{
    // Rebuilt from the user defaults on every call, with a trailing "/".
    return withTrailingSlash(configuredServer(kDefaultApiServerKey, kDemoApiServer));
}

QString AppContext::defaultMediaServer()
{
    return configuredServer(kDefaultMediaServerKey, kDemoMediaServer);
}

bool AppContext::isAcceptableServerAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // The testers' server switch may name any http(s) API server; only malformed
    // addresses, credentials in the URL, queries and fragments are refused.
    return isHttpUrlWithHost(url) && url.userInfo().isEmpty() && !url.hasQuery()
        && !url.hasFragment();
}

// Returns 3 when the major number is lower than the server's, 2 for the minor, 1 for the patch,
// else 0; e.g. client "2.3.1" against server "2.4.0" gives 2, and "2.10" against "3" gives 3.
int AppContext::remoteTypeFor(const QString& clientVersion, const QString& remoteVersion)
{
    if (remoteVersion.isEmpty())
        return 0;
    // A missing part counts as the empty text and as 0, so short versions compare safely.
    const QStringList client = clientVersion.split(u'.');
    const QStringList server = remoteVersion.split(u'.');
    const auto number
        = [](const QStringList& parts, int i) { return parts.value(i).trimmed().toInt(); };
    // Compares the raw parts, so "02" and "2" count as different and stop the lower-level
    // comparisons.
    const auto sameText = [&](int i) { return client.value(i) == server.value(i); };

    if (number(client, 0) < number(server, 0))
        return 3;
    if (sameText(0) && number(client, 1) < number(server, 1))
        return 2;
    if (sameText(0) && sameText(1) && number(client, 2) < number(server, 2))
        return 1;
    return 0;
}

void AppContext::setSystemVersionProvider(std::function<QString()> provider)
{
    m_systemVersion = std::move(provider);
}

void AppContext::setModelIdentifierProvider(std::function<QString()> provider)
{
    m_modelIdentifier = std::move(provider);
}

void AppContext::setDeviceIdentifierProvider(std::function<QString()> provider)
{
    m_deviceIdentifier = std::move(provider);
}

void AppContext::setNetworkTypeProvider(std::function<int()> provider)
{
    m_networkType = std::move(provider);
}

void AppContext::setNetworkTypeSettler(std::function<void()> settle)
{
    m_settleNetworkType = std::move(settle);
}

// A no-op until a settler has been set.
void AppContext::settleNetworkType() const
{
    if (m_settleNetworkType)
        m_settleNetworkType();
}

void AppContext::setLocationServicesProvider(std::function<bool()> provider)
{
    m_locationServices = std::move(provider);
}

void AppContext::setScreenScaleProvider(std::function<double()> provider)
{
    m_screenScale = std::move(provider);
}
