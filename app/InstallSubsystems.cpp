/*
 * Installs the app's subsystems one after another: the address book, analytics and map-tile setups
 * first, then core through messaging, and the micro-blog authorization last. Between messaging and
 * micro-blog authorization, messaging's alerts are joined to the shell's alert view.
 */
#include "app/InstallSubsystems.h"

#include "account/InstallAccount.h"
#include "app/AddressBookSetup.h"
#include "app/AnalyticsSetup.h"
#include "app/MapTilesSetup.h"
#include "app/MicroBlogAuthSetup.h"
#include "content/InstallContent.h"
#include "core/app/InstallCore.h"
#include "messaging/InstallMessaging.h"
#include "messaging/QXMessageManager.h"
#include "people/InstallPeople.h"
#include "publishing/InstallPublishing.h"
#include "publishing/places/InstallPlaces.h"
#include "shell/InstallShell.h"
#include "shell/alert/QXAlertViewManager.h"

void installSubsystems()
{
    AddressBookSetup::install();
    AnalyticsSetup::install();
    MapTilesSetup::install();

    installCore();
    installShell();
    installPublishing();
    installPlaces();
    installAccount();
    installPeople();
    installContent();
    installMessaging();
    // Messaging sits below the shell's alerts in the build; the app joins them.
    QXMessageManager::setAlertHandler([](const QString& text) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(text);
    });
    MicroBlogAuthSetup::install();
}
