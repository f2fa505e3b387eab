/*
 * Registers factories for the friends screens with AppMap, keyed by class name and initialiser
 * name. Each factory receives an id. The initWithUserId: factories pass it on. The initWithMe
 * factory ignores it and uses the signed-in account instead, and the block list factory ignores it
 * entirely.
 */
#include "people/friends/InstallFriends.h"

#include "core/navigation/AppMap.h"
#include "people/friends/BlockListViewController.h"
#include "people/friends/FootprintsViewController.h"
#include "people/friends/FriendsListViewController.h"
#include "people/friends/VisitersListViewController.h"

void installFriends()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("FriendsListViewController"), QStringLiteral("initWithMe"),
        [](qint64) { return FriendsListViewController::initWithMe(); });
    map->registerScreen(QStringLiteral("FriendsListViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 id) { return std::make_unique<FriendsListViewController>(id); });
    map->registerScreen(QStringLiteral("VisitersListViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 id) { return std::make_unique<VisitersListViewController>(id); });
    map->registerScreen(QStringLiteral("FootprintsViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 id) { return std::make_unique<FootprintsViewController>(id); });
    // No route: made by its class name.
    map->registerScreen(QStringLiteral("BlockListViewController"),
        [](qint64) { return std::make_unique<BlockListViewController>(); });
}
