#include "messaging/conversations/InstallConversations.h"

#include "core/navigation/AppMap.h"
#include "messaging/conversations/AtMeListViewController.h"
#include "messaging/conversations/MessageSwitchViewController.h"
#include "messaging/conversations/MessageViewController.h"

void installConversations()
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("MessageViewController"),
        [](qint64) { return std::make_unique<MessageViewController>(); });
    map->registerScreen(QStringLiteral("MessageSwitchViewController"),
        [](qint64) { return std::make_unique<MessageSwitchViewController>(); });
    map->registerScreen(QStringLiteral("AtMeListViewController"),
        [](qint64) { return std::make_unique<AtMeListViewController>(); });
}
