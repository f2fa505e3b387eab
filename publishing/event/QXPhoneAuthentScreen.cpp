#include "publishing/event/QXPhoneAuthentScreen.h"

#include "shell/menu/MenuScreenHooks.h"

Screen* createPhoneAuthentScreen()
{
    return MenuScreenHooks::createPhoneAuthentScreen(nullptr);
}
