#include "publishing/publish/InstallPublishScreens.h"

#include "publishing/publish/MenuPostScreens.h"
#include "shell/menu/MenuScreenHooks.h"

void installPublishScreens()
{
    MenuScreenHooks::setPostScreenFactory([](MenuViewController* controller, QXPostType type) {
        return createMenuPostScreen(controller, int(type));
    });
}
