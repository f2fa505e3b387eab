/*
 * Installs a factory in the menu hooks that builds a titled plain Screen and passes each one to
 * the optional callback. Clearing resets every menu hook.
 */
#include "PhoneAuthentStub.h"

#include "platform/kit/Screen.h"
#include "shell/menu/MenuScreenHooks.h"

void registerPhoneAuthentStub(std::function<void(Screen*)> created)
{
    MenuScreenHooks::setPhoneAuthentScreenFactory(
        [created](MenuViewController*) -> std::unique_ptr<Screen> {
            auto screen = std::make_unique<Screen>();
            screen->setTitle(QStringLiteral("手机认证"));
            if (created)
                created(screen.get());
            return screen;
        });
}

void clearPhoneAuthentStub()
{
    MenuScreenHooks::resetForTests();
}
