#include "core/app/CoreModule.h"

#include "core/cache/QXUserCacheManager.h"
#include "core/location/QXLocationService.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/NavigationHook.h"
#include "core/session/InstallSession.h"
#include "core/splash/InstallSplash.h"
#include "platform/framework/table/TableViewDelegate.h"

void installCore()
{
    installSession();
    installUserCache();
    installNavigation();
    installLocation();
    // After the route table: the start-up flow registers its guest screen there.
    installSplash();
    // A tapped list row opens its link through the route table.
    TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
}
