/*
 * Registers the feed's switch screen and list screen with the app map by class name, each with a
 * factory making a new screen.
 */
#include "content/feed/InstallFeed.h"

#include "content/feed/FeedListViewController.h"
#include "content/feed/FeedSwitchController.h"
#include "core/navigation/AppMap.h"

void installFeed()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("FeedSwitchController"),
        [](qint64) { return std::make_unique<FeedSwitchController>(); });
    // The qint64 argument becomes the list's scope.
    map->registerScreen(QStringLiteral("FeedListViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return std::make_unique<FeedListViewController>(QXFeedScope(type)); });
}
