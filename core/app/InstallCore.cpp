#include "core/app/InstallCore.h"

#include "core/cache/QXUserCacheManager.h"
#include "core/location/QXLocationService.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/NavigationHook.h"
#include "core/navigation/QXRoutes.h"
#include "core/session/InstallSession.h"
#include "core/splash/InstallSplash.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/AppIdentity.h"

void installCore()
{
    // Styled text opens the app's own links besides web pages.
    AppIdentity::setLinkScheme(QString(QXRoutes::kScheme));
    installSession();
    installUserCache();
    installNavigation();
    installLocation();
    // After the route table: the start-up flow registers its guest screen there.
    installSplash();
    // A tapped list row opens its link through the route table.
    TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
}
