/*
 * Forwards the core's notification calls to the shared notification center, but only for a
 * signed-in member; otherwise the count reads 0 and refresh or dirty-marking do nothing. Hiding
 * looks only for an existing center, so it never creates one. Screen appearance maps to a refresh
 * when a screen appears and a hide when it goes.
 */
#include "messaging/notify/QXNotificationCenterHook.h"

#include "core/app/AppAccount.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/kit/Screen.h"

bool QXNotificationCenterHook::isMemberSignedIn()
{
    const AppAccount& account = AppAccount::account();
    // A member needs both a non-anonymous account and a positive id; an id of 0 or below counts as
    // nobody signed in.
    return !account.isAnonymous() && account.id() > 0;
}

int QXNotificationCenterHook::checkNotificationCount()
{
    if (!isMemberSignedIn())
        return 0;
    return QXNotificationCenter::sharedNotificationCenter()->checkNotificationCount();
}

void QXNotificationCenterHook::hideNotificationBar()
{
    // No center yet: there is no bar to hide.
    if (QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter())
        center->hideNotificationBar();
}

void QXNotificationCenterHook::refreshNotificationBar()
{
    if (isMemberSignedIn())
        QXNotificationCenter::sharedNotificationCenter()->refreshNotificationBar();
}

void QXNotificationCenterHook::setIsMessageListDirty(bool dirty)
{
    if (isMemberSignedIn())
        QXNotificationCenter::sharedNotificationCenter()->setIsMessageListDirty(dirty);
}

void QXNotificationCenterHook::cleanup()
{
    QXNotificationCenter::cleanup();
}

void QXNotificationCenterHook::screenAppearanceChanged(Screen* screen, bool appeared)
{
    if (!isMemberSignedIn())
        return;
    if (appeared)
        QXNotificationCenter::sharedNotificationCenter()->refreshNotificationBar();
    else if (QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter())
        center->hideNotificationBar();
}
