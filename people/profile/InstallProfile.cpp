#include "people/profile/InstallProfile.h"

#include "core/navigation/AppMap.h"
#include "people/profile/ProfileViewController.h"

void installProfile()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("ProfileViewController"), QStringLiteral("initWithMe"),
        [](qint64) { return ProfileViewController::createWithMe(); });
    map->registerScreen(QStringLiteral("ProfileViewController"), QStringLiteral("initWithUserId:"),
        [](qint64 userId) -> Screen* {
            if (userId <= 0)
                return nullptr;
            return new ProfileViewController(userId);
        });
}
