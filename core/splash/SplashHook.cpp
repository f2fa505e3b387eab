#include "core/splash/SplashHook.h"

#include "core/splash/QXRootViewController.h"

Screen* SplashHook::createRootScreen()
{
    return new QXRootViewController;
}

void SplashHook::startup(Screen* root)
{
    if (auto* cover = qobject_cast<QXRootViewController*>(root))
        cover->startup();
}
