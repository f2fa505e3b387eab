/*
 * Keeps only the scheme, host and port of url, then sets path; query and credentials are dropped.
 */
#include "platform/net/ServiceUrl.h"

QUrl ServiceUrl::onHostOf(const QUrl& url, const QString& path)
{
    QUrl service;
    service.setScheme(url.scheme());
    service.setHost(url.host());
    service.setPort(url.port());
    service.setPath(path);
    return service;
}
