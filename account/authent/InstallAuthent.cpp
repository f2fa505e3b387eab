/*
 * Registers the three authentication screens under their class-name strings, so the app map can
 * build them by name. It also gives the menu a factory for the phone screen, which is created with
 * the requesting menu controller.
 */
#include "account/authent/InstallAuthent.h"

#include "account/authent/QXAuthentViewController.h"
#include "account/authent/QXMailAuthentViewController.h"
#include "account/authent/QXPhoneAuthentViewController.h"
#include "core/navigation/AppMap.h"
#include "shell/menu/MenuScreenHooks.h"

void installAuthent()
{
    AppMap* map = AppMap::map();
    // The qint64 argument is ignored. Each lookup builds a new screen.
    map->registerScreen(QStringLiteral("QXAuthentViewController"),
        [](qint64) { return std::make_unique<QXAuthentViewController>(); });
    map->registerScreen(QStringLiteral("QXMailAuthentViewController"),
        [](qint64) { return std::make_unique<QXMailAuthentViewController>(); });
    map->registerScreen(QStringLiteral("QXPhoneAuthentViewController"),
        [](qint64) { return std::make_unique<QXPhoneAuthentViewController>(); });
    // The menu's publish chooser and the event pane ask for the phone screen here.
    MenuScreenHooks::setPhoneAuthentScreenFactory([](MenuViewController* controller) {
        return std::make_unique<QXPhoneAuthentViewController>(controller);
    });
}
