/*
 * Registers the friend picker with the app map; the factory ignores the id it is given.
 */
#include "messaging/newchat/InstallNewChat.h"

#include "core/navigation/AppMap.h"
#include "messaging/newchat/SelectFriendsViewController.h"

void installNewChat()
{
    AppMap::map()->registerScreen(QStringLiteral("SelectFriendsViewController"),
        [](qint64) { return std::make_unique<SelectFriendsViewController>(); });
}
