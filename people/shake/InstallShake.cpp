#include "people/shake/InstallShake.h"

#include "core/navigation/AppMap.h"
#include "people/shake/MenuShareController.h"
#include "people/shake/ShareCardViewController.h"
#include "people/shake/SquareEncounteViewController.h"

// Registers three screens with the app map by class name. Each factory ignores the qint64 argument
// and makes a new controller with no parent.
void installShake()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("SquareEncounteViewController"),
        [](qint64) { return std::make_unique<SquareEncounteViewController>(); });
    map->registerScreen(QStringLiteral("ShareCardViewController"),
        [](qint64) { return std::make_unique<ShareCardViewController>(); });
    map->registerScreen(QStringLiteral("MenuShareController"),
        [](qint64) { return std::make_unique<MenuShareController>(); });
}
