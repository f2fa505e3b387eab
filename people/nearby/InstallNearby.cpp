#include "people/nearby/InstallNearby.h"

#include "core/navigation/AppMap.h"
#include "people/nearby/NearBySwitchViewController.h"
#include "people/nearby/NearbyListSwitchViewController.h"
#include "people/nearby/NearbyListViewController.h"
#include "people/nearby/QXThumbsViewController.h"

void installNearby()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("QXThumbsViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return new QXThumbsViewController(int(type)); });
    map->registerScreen(QStringLiteral("NearBySwitchViewController"),
        [](qint64) { return new NearBySwitchViewController; });
    map->registerScreen(QStringLiteral("NearbyListViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return new NearbyListViewController(int(type)); });
    map->registerScreen(QStringLiteral("NearbyListSwitchViewController"),
        QStringLiteral("initWithSelectedIndex:"),
        [](qint64 index) { return new NearbyListSwitchViewController(int(index)); });
}
