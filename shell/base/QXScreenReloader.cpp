/*
 * Picks how a screen reloads by its kind, and installs that choice as the navigator's reloader.
 */
#include "shell/base/QXScreenReloader.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/base/QXReloadable.h"
#include "shell/tabs/QXTabBarController.h"

namespace QXScreenReloader {

bool reload(Screen* screen)
{
    if (auto* reloadable = dynamic_cast<QXReloadable*>(screen)) {
        reloadable->reload();
        return true;
    }
    // A switch screen defers to its selected tab; a null selected tab matches no kind, so the
    // result is false.
    if (auto* tabs = qobject_cast<QXTabBarController*>(screen))
        return reload(tabs->selectedViewController());
    if (auto* list = qobject_cast<TableScreen*>(screen)) {
        list->reload();
        return true;
    }
    return false;
}

void install()
{
    AppMap::map()->navigator()->setScreenReloader(&reload);
}

} // namespace QXScreenReloader
