/*
 * Registers the four about-area screens with the app's route map under their class names. Each
 * factory ignores its qint64 argument and builds a new screen every time it is called, so no
 * screen instance is shared between two routes.
 */
#include "account/about/InstallAbout.h"

#include "account/about/QXAboutUsViewController.h"
#include "account/about/QXFeedBackViewController.h"
#include "account/about/QXSynchroViewController.h"
#include "account/about/ServerViewController.h"
#include "core/navigation/AppMap.h"

void installAbout()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("QXSynchroViewController"),
        [](qint64) { return std::make_unique<QXSynchroViewController>(); });
    map->registerScreen(QStringLiteral("QXFeedBackViewController"),
        [](qint64) { return std::make_unique<QXFeedBackViewController>(); });
    map->registerScreen(QStringLiteral("QXAboutUsViewController"),
        [](qint64) { return std::make_unique<QXAboutUsViewController>(); });
    map->registerScreen(QStringLiteral("ServerViewController"),
        [](qint64) { return std::make_unique<ServerViewController>(); });
}
