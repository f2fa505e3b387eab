/*
 * Registers four nearby screens with the app map by name, each with a factory that receives a
 * qint64. Three of them narrow it to int for their constructor, and the switch screen ignores it.
 */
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
        [](qint64 type) { return std::make_unique<QXThumbsViewController>(int(type)); });
    // Registered without an initializer name, and its factory drops the argument.
    map->registerScreen(QStringLiteral("NearBySwitchViewController"),
        [](qint64) { return std::make_unique<NearBySwitchViewController>(); });
    map->registerScreen(QStringLiteral("NearbyListViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return std::make_unique<NearbyListViewController>(int(type)); });
    map->registerScreen(QStringLiteral("NearbyListSwitchViewController"),
        QStringLiteral("initWithSelectedIndex:"),
        [](qint64 index) { return std::make_unique<NearbyListSwitchViewController>(int(index)); });
}
