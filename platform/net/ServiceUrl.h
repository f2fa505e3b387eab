#pragma once

#include <QString>
#include <QUrl>

// The address of a service path on another URL's host: the web API clients that
// live beside the product's API (maps, speech) default to its scheme, host and port.
class ServiceUrl final
{
public:
    ServiceUrl() = delete;

    [[nodiscard]] static QUrl onHostOf(const QUrl& url, const QString& path);
};
