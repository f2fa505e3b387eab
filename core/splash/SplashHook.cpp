/*
 * Supplies the window's root screen and starts its start-up check; startup() does nothing when the
 * root is not a QXRootViewController.
 */
#include "core/splash/SplashHook.h"

#include "core/splash/QXRootViewController.h"

std::unique_ptr<Screen> SplashHook::createRootScreen()
{
    return std::make_unique<QXRootViewController>();
}

void SplashHook::startup(Screen* root)
{
    if (auto* cover = qobject_cast<QXRootViewController*>(root))
        cover->startup();
}
