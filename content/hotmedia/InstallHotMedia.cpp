/*
 * Registers the hot media list and the photo grid with the app map by class name, each with a
 * factory making a new screen.
 */
#include "content/hotmedia/InstallHotMedia.h"

#include "content/hotmedia/MediaGongGeViewController.h"
#include "content/hotmedia/MediaListViewController.h"
#include "core/navigation/AppMap.h"

void installHotMedia()
{
    AppMap* map = AppMap::map();
    // The list takes the argument as its type, cut to int.
    map->registerScreen(QStringLiteral("MediaListViewController"), QStringLiteral("initWithType:"),
        [](qint64 type) { return std::make_unique<MediaListViewController>(int(type)); });
    map->registerScreen(QStringLiteral("MediaGongGeViewController"),
        [](qint64) { return std::make_unique<MediaGongGeViewController>(); });
}
