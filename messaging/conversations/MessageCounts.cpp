#include "messaging/conversations/MessageCounts.h"

#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/MessageSwitchViewController.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/framework/Navigator.h"

// The center exists for a member from the first screen on; the lists never create it
// (that would make it join the chat manager from a list's constructor).

namespace MessageCounts {

int atMeCount()
{
    const QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter();
    return center ? center->atMeCount() : 0;
}

void cleanAtMeCount()
{
    if (QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter())
        center->cleanAtMeCount();
}

bool isMessageListDirty()
{
    const QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter();
    return center && center->isMessageListDirty();
}

void setIsMessageListDirty(bool dirty)
{
    if (QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter())
        center->setIsMessageListDirty(dirty);
}

void updateMessageControllerBadge()
{
    if (QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter()) {
        center->updateMessageControllerBadge();
        return;
    }
    // Without a center the counts are the store's and the account's alone.
    Navigator* navigator = AppMap::map()->navigator();
    auto* screen = navigator ? qobject_cast<MessageSwitchViewController*>(
                       navigator->heldScreen(MessageSwitchViewController::kRoute))
                             : nullptr;
    if (!screen)
        return;
    int unread = 0;
    if (QXMessageManager* manager = QXMessageManager::existingMessageManager())
        unread = manager->store().isOpen() ? manager->store().allUnreadCount() : 0;
    screen->setBadges(0, unread + int(AppAccount::account().friendsUnapprovedId().size()));
}

} // namespace MessageCounts
