/*
 * Registers two ProfileViewController factories with AppMap: one for the member's own profile,
 * which ignores its id argument, and one for a given user id.
 */
#include "people/profile/InstallProfile.h"

#include "core/navigation/AppMap.h"
#include "people/profile/ProfileViewController.h"

void installProfile()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("ProfileViewController"), QStringLiteral("initWithMe"),
        [](qint64) { return ProfileViewController::createWithMe(); });
    map->registerScreen(QStringLiteral("ProfileViewController"), QStringLiteral("initWithUserId:"),
        [](qint64 userId) -> std::unique_ptr<Screen> {
            if (userId <= 0)
                return nullptr;
            return std::make_unique<ProfileViewController>(userId);
        });
}
