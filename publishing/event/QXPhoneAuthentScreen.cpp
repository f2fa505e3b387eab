/*
 * Builds the phone-authentication screen through the menu hooks, passing no menu controller.
 */
#include "publishing/event/QXPhoneAuthentScreen.h"

#include "shell/menu/MenuScreenHooks.h"

std::unique_ptr<Screen> createPhoneAuthentScreen()
{
    return MenuScreenHooks::createPhoneAuthentScreen(nullptr);
}
