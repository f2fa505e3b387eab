/*
 * Registers the publish screens. A side-menu hook builds the menu's compose screen for a post
 * type. App-map factories, keyed by class name and initialiser, each build a screen from one
 * integer argument. The report screen is registered twice under one class name, told apart by
 * initialiser, and each factory wraps a bare entity that carries only the id.
 */
#include "publishing/publish/InstallPublishScreens.h"

#include "core/model/QXActivity.h"
#include "core/model/QXMedia.h"
#include "core/navigation/AppMap.h"
#include "publishing/publish/ActivityComposeController.h"
#include "publishing/publish/MediaComposeController.h"
#include "publishing/publish/MenuPostScreens.h"
#include "publishing/publish/QXReportViewController.h"
#include "publishing/publish/WallPostComposeController.h"
#include "shell/menu/MenuScreenHooks.h"

namespace {

// Makes a default entity of the given type with just its id set, which the report screen receives
// as the reported item.
template <class Entity> QXEntityPtr reported(qint64 id)
{
    auto entity = std::make_shared<Entity>();
    entity->setId(id);
    return entity;
}

} // namespace

void installPublishScreens()
{
    MenuScreenHooks::setPostScreenFactory([](MenuViewController* controller, QXPostType type) {
        return createMenuPostScreen(controller, int(type));
    });
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("WallPostComposeController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 userId) { return std::make_unique<WallPostComposeController>(userId); });
    // Registered without an initialiser, so the integer argument is ignored.
    map->registerScreen(QStringLiteral("ActivityComposeController"),
        [](qint64) { return std::make_unique<ActivityComposeController>(); });
    map->registerScreen(QStringLiteral("MediaComposeController"), QStringLiteral("initWithType:"),
        [](qint64 type) -> std::unique_ptr<Screen> {
            // Only the mood and photo types build a composer; any other value returns a null
            // screen.
            if (type != QXPostTypeMood && type != QXPostTypePhoto)
                return nullptr;
            return std::make_unique<MediaComposeController>(int(type));
        });
    map->registerScreen(QStringLiteral("QXReportViewController"),
        QStringLiteral("initWithMediumId:"),
        [](qint64 id) { return std::make_unique<QXReportViewController>(reported<QXMedia>(id)); });
    map->registerScreen(QStringLiteral("QXReportViewController"),
        QStringLiteral("initWithEventId:"), [](qint64 id) {
            return std::make_unique<QXReportViewController>(reported<QXActivity>(id));
        });
}
