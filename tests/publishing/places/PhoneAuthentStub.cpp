#include "PhoneAuthentStub.h"

#include "platform/kit/Screen.h"
#include "shell/menu/MenuScreenHooks.h"

void registerPhoneAuthentStub(std::function<void(Screen*)> created)
{
    MenuScreenHooks::setPhoneAuthentScreenFactory([created](MenuViewController*) -> Screen* {
        auto* screen = new Screen();
        screen->setTitle(QStringLiteral("手机认证"));
        if (created)
            created(screen);
        return screen;
    });
}

void clearPhoneAuthentStub()
{
    MenuScreenHooks::resetForTests();
}
