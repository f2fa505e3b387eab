#include "content/eventlists/InstallEventLists.h"

#include "content/eventlists/ActivitiesListViewController.h"
#include "content/eventlists/MainActivityViewController.h"
#include "core/navigation/AppMap.h"

void installEventLists()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("MainActivityViewController"),
        [](qint64) { return std::make_unique<MainActivityViewController>(); });
    // Any user's events; the member's own id gives the own list.
    map->registerScreen(QStringLiteral("ActivitiesListViewController"),
        QStringLiteral("initWithUserId:"), [](qint64 userId) -> std::unique_ptr<Screen> {
            if (userId <= 0)
                return nullptr;
            return std::make_unique<ActivitiesListViewController>(userId);
        });
    // Only the three kinds there are: any other number from a link opens nothing.
    map->registerScreen(QStringLiteral("ActivitiesListViewController"),
        QStringLiteral("initWithActivityType:"), [](qint64 type) -> std::unique_ptr<Screen> {
            if (!QXActivityListTypes::isValid(type))
                return nullptr;
            return ActivitiesListViewController::initWithActivityType(QXActivityListType(type));
        });
}
