/*
 * Registers the detail screens' composers with the app map. MediaDetailViewController gets four,
 * one per selector name, each building the screen from a qint64 id. WelcomeDetailViewController
 * gets one, by medium id.
 */
#include "content/detail/InstallDetail.h"

#include "content/detail/MediaDetailViewController.h"
#include "content/detail/WelcomeDetailViewController.h"
#include "core/navigation/AppMap.h"

void installDetail()
{
    AppMap* map = AppMap::map();
    const QString detail = QStringLiteral("MediaDetailViewController");
    // The same screen name is registered once per selector; the selector chooses which kind of id
    // the composer reads.
    map->registerScreen(detail, QStringLiteral("initWithMediaId:"),
        [](qint64 id) { return MediaDetailViewController::initWithMediaId(id); });
    map->registerScreen(detail, QStringLiteral("initWithPhotoId:"),
        [](qint64 id) { return MediaDetailViewController::initWithPhotoId(id); });
    map->registerScreen(detail, QStringLiteral("initWithFeelingId:"),
        [](qint64 id) { return MediaDetailViewController::initWithFeelingId(id); });
    map->registerScreen(detail, QStringLiteral("initWithWallPostId:"),
        [](qint64 id) { return MediaDetailViewController::initWithWallPostId(id); });
    map->registerScreen(QStringLiteral("WelcomeDetailViewController"),
        QStringLiteral("initWithMediaId:"),
        [](qint64 id) { return WelcomeDetailViewController::initWithMediaId(id); });
}
