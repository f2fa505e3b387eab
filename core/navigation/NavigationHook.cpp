/*
 * Forwards core's navigator calls to the AppMap instance; a handed-over URL goes through the
 * external path, and whether it opened is dropped.
 */
#include "core/navigation/NavigationHook.h"

#include "core/navigation/AppMap.h"

void NavigationHook::loadMap()
{
    AppMap::map()->loadMap();
}

bool NavigationHook::hasCurrentUrl() const
{
    return !AppMap::map()->navigator()->currentUrl().isEmpty();
}

void NavigationHook::openUrl(const QString& url)
{
    (void)AppMap::map()->openExternalUrl(url);
}

void installNavigation()
{
    CoreHooks::setNavigator(std::make_unique<NavigationHook>());
}
