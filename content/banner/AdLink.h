#pragma once

#include <QString>
#include <QUrl>

// Where a tap on a promoted picture leads. The server gives a host and path without
// scheme. A link into the application store is opened as it stands; a link to the
// service's own host (the API's host and port) carries the session token and "from=0"
// so the page knows the member; any other host gets "from=0" only: the token never
// leaves for a party outside the service. Query values are percent-encoded and joined
// to a query the target already has.
class AdLink final
{
public:
    AdLink() = delete;

    /// The user-defaults key of the store's web host, a setting.
    static inline const QString kStoreHostKey = QStringLiteral("adStoreWebHost");
    static inline const QString kDefaultStoreHost = QStringLiteral("apps.store.example");

    /// The application store's web host now in force.
    [[nodiscard]] static QString storeHost();
    /// The URL a tap opens for `webUrl`, for the member with `session`; empty when
    /// `webUrl` names no host.
    [[nodiscard]] static QString linkUrl(const QString& webUrl, const QString& session);
    /// `url` fit for a log: every session token masked.
    [[nodiscard]] static QString forLog(const QUrl& url);

private:
    [[nodiscard]] static bool isOwnHost(const QUrl& url);
};
