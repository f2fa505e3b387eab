/*
 * Runs the install function of each people area in turn at start-up, one call each, from profile
 * through add-friends.
 */
#include "people/InstallPeople.h"

#include "people/addfriends/InstallAddFriends.h"
#include "people/editing/InstallEditing.h"
#include "people/friends/InstallFriends.h"
#include "people/nearby/InstallNearby.h"
#include "people/profile/InstallProfile.h"
#include "people/report/InstallReport.h"
#include "people/shake/InstallShake.h"

void installPeople()
{
    installProfile();
    installEditing();
    installReport();
    installNearby();
    installFriends();
    installShake();
    installAddFriends();
}
