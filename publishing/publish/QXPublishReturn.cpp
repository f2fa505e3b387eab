/*
 * Helpers for leaving a composer after a publish. screenBelow counts down the composer's own
 * navigation stack, popBelow pops there or to the root, and the reload helpers make the returned
 * screen show fresh content.
 */
#include "publishing/publish/QXPublishReturn.h"

#include "platform/framework/table/TableScreen.h"
#include "platform/kit/NavigationStack.h"
#include "publishing/publish/QXShowsActivitiesList.h"
#include "shell/base/QXReloadable.h"
#include "shell/tabs/QXTabBarController.h"

namespace QXPublishReturn {

Screen* screenBelow(const Screen* composer, int depth)
{
    NavigationStack* stack = composer ? composer->navigationStack() : nullptr;
    if (!stack || depth < 1)
        return nullptr;
    const QList<Screen*> screens = stack->screens();
    const qsizetype at = screens.indexOf(composer);
    // Example: a composer at index 3 with depth 2 gives index 1, while depth 4 gives -1 and null.
    // A composer missing from its stack also gives null.
    if (at < 0 || at - depth < 0)
        return nullptr;
    return screens.at(at - depth);
}

Screen* popBelow(Screen* composer, int depth, bool animated)
{
    NavigationStack* stack = composer ? composer->navigationStack() : nullptr;
    if (!stack)
        return nullptr;
    Screen* target = screenBelow(composer, depth);
    if (target)
        stack->popTo(target, animated);
    else
        stack->popToRoot(animated);
    return target;
}

bool refreshSwitchScreen(Screen* screen)
{
    auto* tabs = qobject_cast<QXTabBarController*>(screen);
    if (!tabs)
        return false;
    // The first tab is selected before selectedViewController is read, so the reload reaches that
    // tab.
    tabs->setSelectedIndex(0);
    Screen* selected = tabs->selectedViewController();
    if (auto* reloadable = dynamic_cast<QXReloadable*>(selected))
        reloadable->reload();
    else if (auto* list = qobject_cast<TableScreen*>(selected))
        list->reload();
    return true;
}

void reloadScreen(Screen* screen)
{
    // QXReloadable is tried first, so a switch screen or list that is also a QXReloadable only
    // gets its own reload.
    if (auto* reloadable = dynamic_cast<QXReloadable*>(screen))
        reloadable->reload();
    else if (refreshSwitchScreen(screen))
        return;
    else if (auto* list = qobject_cast<TableScreen*>(screen))
        list->reload();
}

bool showActivitiesList(Screen* screen)
{
    auto* profile = dynamic_cast<QXShowsActivitiesList*>(screen);
    if (profile)
        profile->showActivitiesList();
    return profile != nullptr;
}

} // namespace QXPublishReturn
