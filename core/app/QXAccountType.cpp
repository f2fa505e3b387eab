/*
 * Maps an account type to the analytics event name of its sign-in.
 */
#include "core/app/QXAccountType.h"

QString signinAnalyticsEvent(QXAccountType type)
{
    switch (type) {
    case QXAccountTypeOwn:
        return QStringLiteral("signin_ours");
    case QXAccountTypeSina:
        return QStringLiteral("signin_sina");
    case QXAccountTypeTencent:
        return QStringLiteral("signin_tenr");
    // Anonymous and any number outside the enum give an empty string.
    default:
        return {};
    }
}
