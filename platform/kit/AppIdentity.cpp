/*
 * Keeps the link scheme in a function-local static, lowercased when set; the product name comes
 * from QCoreApplication.
 */
#include "platform/kit/AppIdentity.h"

#include <QCoreApplication>

namespace {

QString& scheme()
{
    static QString value;
    return value;
}

} // namespace

QString AppIdentity::productName()
{
    return QCoreApplication::applicationName();
}

QString AppIdentity::linkScheme()
{
    return scheme();
}

void AppIdentity::setLinkScheme(const QString& value)
{
    scheme() = value.toLower();
}
