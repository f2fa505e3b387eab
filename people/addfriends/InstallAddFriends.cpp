/*
 * Registers the four add-friends screens with AppMap under their class names. Each factory ignores
 * its qint64 argument and returns a new screen.
 */
#include "people/addfriends/InstallAddFriends.h"

#include "core/navigation/AppMap.h"
#include "people/addfriends/AddFriendsViewController.h"
#include "people/addfriends/AddressBookFriendsViewController.h"
#include "people/addfriends/MSNViewController.h"
#include "people/addfriends/MessageInvitationViewController.h"

void installAddFriends()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("AddFriendsViewController"),
        [](qint64) { return std::make_unique<AddFriendsViewController>(); });
    map->registerScreen(QStringLiteral("AddressBookFriendsViewController"),
        [](qint64) { return std::make_unique<AddressBookFriendsViewController>(); });
    map->registerScreen(QStringLiteral("MSNViewController"),
        [](qint64) { return std::make_unique<MSNViewController>(); });
    // A device that cannot send text gets the alert instead of a composer.
    map->registerScreen(QStringLiteral("MessageInvitationViewController"),
        [](qint64) { return MessageInvitationViewController::createForRoute(); });
}
