/*
 * Runs the installers of onboarding, sign-in, settings, authentication and the about screens, one
 * after another.
 */
#include "account/InstallAccount.h"

#include "account/about/InstallAbout.h"
#include "account/authent/InstallAuthent.h"
#include "account/onboarding/InstallOnboarding.h"
#include "account/settings/InstallSettings.h"
#include "account/signin/InstallSignin.h"

void installAccount()
{
    installOnboarding();
    installSignin();
    installSettings();
    installAuthent();
    installAbout();
}
