#include "content/feed/InstallFeed.h"

#include "content/feed/FeedListViewController.h"
#include "content/feed/FeedSwitchController.h"
#include "core/navigation/AppMap.h"

void installFeed()
{
    AppMap* map = AppMap::map();
    map->registerScreen(
        QStringLiteral("FeedSwitchController"), [](qint64) { return new FeedSwitchController; });
    map->registerScreen(QStringLiteral("FeedListViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return new FeedListViewController(QXFeedScope(type)); });
}
