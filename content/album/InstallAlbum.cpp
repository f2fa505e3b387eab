/*
 * Registers the six album and feeling screens with the app map under their class names. Each one
 * is built from a user id through the same initializer selector, so a route can create any of them
 * by name.
 */
#include "content/album/InstallAlbum.h"

#include "content/album/AlbumCreatedViewController.h"
#include "content/album/AlbumSwitchViewController.h"
#include "content/album/CommentAlbumListViewController.h"
#include "content/album/CommentFeelingListViewController.h"
#include "content/album/FeelingsCreatedViewController.h"
#include "content/album/FeelingsSwitchViewController.h"
#include "core/navigation/AppMap.h"

void installAlbum()
{
    AppMap* map = AppMap::map();
    // All six share this one initializer name, so a route only has to supply the user id.
    const QString byUser = QStringLiteral("initWithUserId:");
    // Each call of a factory makes a new screen and passes its ownership to the caller through the
    // unique_ptr.
    map->registerScreen(QStringLiteral("AlbumSwitchViewController"), byUser,
        [](qint64 id) { return std::make_unique<AlbumSwitchViewController>(id); });
    map->registerScreen(QStringLiteral("AlbumCreatedViewController"), byUser,
        [](qint64 id) { return std::make_unique<AlbumCreatedViewController>(id); });
    map->registerScreen(QStringLiteral("CommentAlbumListViewController"), byUser,
        [](qint64 id) { return std::make_unique<CommentAlbumListViewController>(id); });
    map->registerScreen(QStringLiteral("FeelingsSwitchViewController"), byUser,
        [](qint64 id) { return std::make_unique<FeelingsSwitchViewController>(id); });
    map->registerScreen(QStringLiteral("FeelingsCreatedViewController"), byUser,
        [](qint64 id) { return std::make_unique<FeelingsCreatedViewController>(id); });
    map->registerScreen(QStringLiteral("CommentFeelingListViewController"), byUser,
        [](qint64 id) { return std::make_unique<CommentFeelingListViewController>(id); });
}
