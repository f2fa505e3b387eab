/*
 * Installs the menu styles and registers a factory making a new MenuViewController per request;
 * its qint64 argument is unused.
 */
#include "shell/menu/InstallShellMenu.h"

#include "core/navigation/AppMap.h"
#include "shell/menu/MenuViewController.h"
#include "shell/menu/QXMenuStyles.h"

void installShellMenu()
{
    QXMenuStyles::install();
    AppMap::map()->registerScreen(QString(MenuViewController::kClassName),
        [](qint64) { return std::make_unique<MenuViewController>(); });
}
