/*
 * Keeps the asked URLs in one function-local list, each stored without user info, query or
 * fragment, oldest first.
 */
#include "core/navigation/AskedUrls.h"

#include <QUrl>

namespace {

QStringList& urls()
{
    static QStringList list;
    return list;
}

} // namespace

namespace AskedUrls {

void record(const QString& url)
{
    QStringList& list = urls();
    list.append(
        QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
    // Each call adds exactly one entry, so dropping only the oldest keeps the list at kKept at
    // most.
    if (list.size() > kKept)
        list.removeFirst();
}

const QStringList& all()
{
    return urls();
}

void clear()
{
    urls().clear();
}

} // namespace AskedUrls
