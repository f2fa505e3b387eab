/*
 * Wires up notifications. It installs the notification-center hook, forwards every screen
 * appearance step to that hook, and installs the page control's styles.
 */
#include "messaging/notify/InstallNotify.h"

#include "core/app/CoreHooks.h"
#include "messaging/notify/QXNotificationCenterHook.h"
#include "messaging/notify/QXPageControlView.h"
#include "platform/kit/ScreenAppearance.h"

#include <memory>

void installNotify()
{
    CoreHooks::setNotificationCenter(std::make_unique<QXNotificationCenterHook>());
    // Every step other than Appeared is passed on as false.
    ScreenAppearance::setObserver([](Screen* screen, Screen::Appearance step) {
        QXNotificationCenterHook::screenAppearanceChanged(
            screen, step == Screen::Appearance::Appeared);
    });
    QXPageControlView::installStyles();
}
