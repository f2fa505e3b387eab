#include "messaging/conversations/MessageCounts.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/Navigator.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/MessageSwitchViewController.h"

namespace {

struct State
{
    int atMeCount = 0;
    bool dirty = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

namespace MessageCounts {

int atMeCount()
{
    return state().atMeCount;
}

void cleanAtMeCount()
{
    state().atMeCount = 0;
    CoreHooks::notificationCenter().refreshNotificationBar();
    updateMessageControllerBadge();
}

bool isMessageListDirty()
{
    return state().dirty;
}

void setIsMessageListDirty(bool dirty)
{
    state().dirty = dirty;
    CoreHooks::notificationCenter().setIsMessageListDirty(dirty);
}

void updateMessageControllerBadge()
{
    Navigator* navigator = AppMap::map()->navigator();
    auto* screen = navigator ? qobject_cast<MessageSwitchViewController*>(
                       navigator->heldScreen(MessageSwitchViewController::kRoute))
                             : nullptr;
    if (!screen)
        return;
    int unread = 0;
    if (QXMessageManager* manager = QXMessageManager::existingMessageManager())
        unread = manager->store().isOpen() ? manager->store().allUnreadCount() : 0;
    screen->setBadges(
        state().atMeCount, unread + int(AppAccount::account().friendsUnapprovedId().size()));
}

} // namespace MessageCounts
