#pragma once

#include "core/model/QXTrafficControlLevel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// What the client knows about itself and about the server: API base URL, media server,
// chat server, image traffic level, server clock offset, latest server version, push
// token, and the description of this client that every session-opening body carries.
//
// Loaded from the user defaults at launch, refreshed from the "client" part of every
// session reply. Device facts come from injectable providers (Linux defaults below) so
// tests and the demo can pin them.
//
// Server addresses: the built-in defaults are settings in the user defaults
// ("defaultApiServer", "defaultMediaServer") whose own default is the local demo setup.
// A saved server choice ("currentServerAddress") is honoured when it is a well-formed
// http(s) URL with a host and no user info, query or fragment (the testers' server
// switch names plain-http servers too). The --api option overrides the address for
// one run.
//
// Main thread only.
class AppContext final
{
public:
    // User-defaults keys.
    static constexpr QLatin1String kTrafficControlLevelKey { "trafficControlLevel" };
    static constexpr QLatin1String kCurrentServerAddressKey { "currentServerAddress" };
    static constexpr QLatin1String kDefaultApiServerKey { "defaultApiServer" };
    static constexpr QLatin1String kDefaultMediaServerKey { "defaultMediaServer" };
    static constexpr QLatin1String kDeviceIdentifierKey { "clientDeviceId" };

    static constexpr QLatin1String kDemoApiServer { "http://127.0.0.1:8080/api/" };
    static constexpr QLatin1String kDemoMediaServer { "http://127.0.0.1:8080" };

    static constexpr QXTrafficControlLevel kDefaultTrafficControlLevel = QXTrafficHigh;

    [[nodiscard]] static AppContext& context();
    // Every field back to a fresh start, providers to their defaults, no override;
    // the server time offset back to 0.
    static void resetForTests();
    // Lets the entity model read the traffic level, network type and media server.
    static void installModelHooks();

    // The fixed layout size of the screen in points.
    [[nodiscard]] static QSize screenSize() { return { 320, 480 }; }

    void loadContext();
    // Removes the saved traffic level and server choice; the values of this run stay
    // until the next start.
    void cleanContext();
    // Applies the "client" part of a session reply; keys it lacks leave their fields.
    void updateWithDictionary(const QJsonObject& reply);
    // nullopt after a failed registration: the token becomes the empty text.
    void updateDeviceToken(const std::optional<QByteArray>& token);

    // The QXClientInfo keys of a session-opening body.
    [[nodiscard]] QJsonObject clientInfo() const;
    // Adds the QXClientInfo keys to `body`, keeping keys it already has.
    void insertClientInfo(QJsonObject& body) const;

    // About this client.
    [[nodiscard]] QString clientVersion() const { return QStringLiteral("3.1.2"); }
    [[nodiscard]] int clientType() const { return 4; }
    [[nodiscard]] QString clientOS() const;
    [[nodiscard]] QString clientPlatform() const;
    // Pixels, height first: "960*640" for the 320 x 480 screen at scale 2.
    [[nodiscard]] QString clientDimension() const;
    [[nodiscard]] QString clientIdentifier() const;
    [[nodiscard]] QString clientChannel() const { return QStringLiteral("Website"); }
    // Null until registration ended, empty after a failed one.
    [[nodiscard]] QString deviceToken() const { return m_deviceToken.value_or(QString()); }
    [[nodiscard]] bool hasDeviceToken() const { return m_deviceToken.has_value(); }
    // QXNetworkType: 1 Wi-Fi, 3 mobile data, 0 none.
    [[nodiscard]] int deviceNetworkType() const;
    // 1 when location services are enabled, else 0.
    [[nodiscard]] int deviceGpsType() const;
    [[nodiscard]] int devicePushType() const { return 1; }

    // About the server.
    [[nodiscard]] const QString& remoteVersion() const { return m_remoteVersion; }
    [[nodiscard]] const QString& remoteDescription() const { return m_remoteDescription; }
    // 3 forced update, 2 minor, 1 patch, 0 none.
    [[nodiscard]] int remoteType() const { return remoteTypeFor(clientVersion(), m_remoteVersion); }
    [[nodiscard]] const QString& xmppHost() const { return m_xmppHost; }
    [[nodiscard]] int xmppPort() const { return m_xmppPort; }
    [[nodiscard]] const QString& xmppDomain() const { return m_xmppDomain; }
    [[nodiscard]] QString xmppResource() const { return QStringLiteral("iPhoneClient"); }
    [[nodiscard]] const QString& stompHost() const { return m_stompHost; }
    [[nodiscard]] const QString& stompPort() const { return m_stompPort; }
    // Never empty.
    [[nodiscard]] QString mediaServer() const;
    [[nodiscard]] qint64 serverTimeSeconds() const { return m_serverTimeSeconds; }
    // Server clock minus device clock, whole seconds.
    [[nodiscard]] qint64 differentFromServerTimeSeconds() const;
    [[nodiscard]] const QString& defaultTags() const { return m_defaultTags; }

    // Settings of this run.
    [[nodiscard]] QXTrafficControlLevel trafficControlLevel() const
    {
        return m_trafficControlLevel;
    }
    // Values outside 0-4 are refused.
    /// A level outside the list is refused.
    void setTrafficControlLevel(QXTrafficControlLevel level);
    // API base URL ending in "/"; never empty.
    [[nodiscard]] QString sdkServer() const;
    // False (and nothing changes) for an address isAcceptableServerAddress() refuses.
    // A null text goes back to the default. Replaces a run override.
    [[nodiscard]] bool setSdkServer(const QString& address);
    // For this run only, never saved (the --api option). False for a text that is not an
    // http or https URL with a host; an empty text removes the override.
    [[nodiscard]] bool setSdkServerOverride(const QString& address);
    [[nodiscard]] QString documentPath() const;

    // Built-in defaults, read from the settings.
    [[nodiscard]] static QString defaultSdkServer();
    [[nodiscard]] static QString defaultMediaServer();
    // An http(s) URL with a host; no user info, query or fragment.
    [[nodiscard]] static bool isAcceptableServerAddress(const QString& address);
    [[nodiscard]] static int remoteTypeFor(
        const QString& clientVersion, const QString& remoteVersion);
    [[nodiscard]] static QString deviceTokenText(const QByteArray& token);

    // Device facts; an empty function restores the Linux default.
    // Default: QSysInfo::productVersion().
    void setSystemVersionProvider(std::function<QString()> provider);
    // Hardware model identifier; default "Linux".
    void setModelIdentifierProvider(std::function<QString()> provider);
    // Default: a random id made once and kept in the user defaults.
    void setDeviceIdentifierProvider(std::function<QString()> provider);
    // Default: 1 (Wi-Fi) until a reachability service is installed.
    void setNetworkTypeProvider(std::function<int()> provider);
    // Makes the provider's reading final where it answers a default at first (the
    // system's network state loads after start); nothing happens unless set.
    void setNetworkTypeSettler(std::function<void()> settle);
    void settleNetworkType() const;
    // Default: enabled.
    void setLocationServicesProvider(std::function<bool()> provider);
    // Device pixels per point; default the primary screen's ratio (1 without a screen).
    void setScreenScaleProvider(std::function<double()> provider);

private:
    AppContext() = default;
    void reset();

    QString m_sdkServer;
    QString m_sdkServerOverride;
    QString m_mediaServer;
    QXTrafficControlLevel m_trafficControlLevel = kDefaultTrafficControlLevel;

    std::optional<QString> m_deviceToken;
    QString m_remoteVersion;
    QString m_remoteDescription;
    QString m_xmppHost;
    int m_xmppPort = 0;
    QString m_xmppDomain;
    QString m_stompHost;
    QString m_stompPort;
    qint64 m_serverTimeSeconds = 0;
    QString m_defaultTags;

    std::function<QString()> m_systemVersion;
    std::function<QString()> m_modelIdentifier;
    std::function<QString()> m_deviceIdentifier;
    std::function<int()> m_networkType;
    std::function<void()> m_settleNetworkType;
    std::function<bool()> m_locationServices;
    std::function<double()> m_screenScale;
};
