/*
 * Decides each link's case with two checks, then rebuilds the query. storeHost reads the
 * user-defaults setting, and isOwnHost compares against the API base URL. forLog masks session
 * tokens for logging.
 */
#include "content/banner/AdLink.h"

#include "core/server/QXBaseRequestHandler.h"
#include "platform/net/UrlQuery.h"
#include "platform/store/UserDefaults.h"

#include <QUrlQuery>

namespace {

const QString kSessionKey = QStringLiteral("session");

} // namespace

QString AdLink::storeHost()
{
    const QString host = UserDefaults::standard().stringValue(kStoreHostKey).trimmed();
    // A blank or whitespace-only setting falls back to the default host.
    return host.isEmpty() ? kDefaultStoreHost : host;
}

bool AdLink::isOwnHost(const QUrl& url)
{
    const QUrl api(QXBaseRequestHandler::baseUrl());
    return api.isValid() && !api.host().isEmpty()
        && url.host().compare(api.host(), Qt::CaseInsensitive) == 0
        && url.port(80) == api.port(api.scheme() == QLatin1String("https") ? 443 : 80);
}

QString AdLink::linkUrl(const QString& webUrl, const QString& session)
{
    const QString target = webUrl.trimmed();
    if (target.isEmpty())
        return {};
    QUrl url(QStringLiteral("http://") + target, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // The store's pages are opened as the store gave them.
    const QString store = storeHost();
    // The store host must end the target or be followed by '/', '?' or ':'.
    // "apps.store.example.org/x" shares the prefix but is not the store.
    if (target.startsWith(store, Qt::CaseInsensitive)
        && (target.size() == store.size()
            || QStringLiteral("/?:").contains(target.at(store.size()))))
        return url.toString(QUrl::FullyEncoded);
    QUrlQuery query(url);
    const bool own = isOwnHost(url);
    if (own && !session.isEmpty()) {
        query.addQueryItem(kSessionKey, QString::fromLatin1(QUrl::toPercentEncoding(session)));
        // The own-host link takes the API's scheme as well.
        url.setScheme(QUrl(QXBaseRequestHandler::baseUrl()).scheme());
    }
    query.addQueryItem(QStringLiteral("from"), QStringLiteral("0"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString AdLink::forLog(const QUrl& url)
{
    return UrlQuery::withSessionsMasked(url.toString(QUrl::FullyEncoded));
}
