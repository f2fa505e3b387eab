#include "account/InstallAccount.h"
#include "core/app/CoreHooks.h"
#include "core/app/InstallCore.h"
#include "core/navigation/AppMap.h"
#include "publishing/InstallPublishing.h"
#include "publishing/places/InstallPlaces.h"
#include "shell/InstallShell.h"
#include "support/UpperScreens.h"
#include "support/WarningLog.h"
#include "tests/core/AppStateTestFixture.h"

namespace {

using InstallOnboardingTest = AppStateTestFixture;

// The app's start-up check: with the account subsystem installed after the ones before
// it, every route has its screen (the guest's wall included) apart from the screens of
// later subsystems, and the help pages answer core's seam.
TEST_F(InstallOnboardingTest, StartUpCheckPassesOnceTheAccountSubsystemIsInstalled)
{
    installCore();
    installShell();
    installPublishing();
    installPlaces();
    installAccount();
    // The people subsystem's screens are installed later.
    EXPECT_EQ(withoutUpperScreens(AppMap::map()->unregisteredScreens()), QStringList());
    registerUpperPlaceholders();
    WarningLog log;
    EXPECT_TRUE(AppMap::map()->checkScreensRegistered());
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    EXPECT_TRUE(AppMap::map()->hasScreen(QStringLiteral("QXHelpViewController")));
    EXPECT_NE(CoreHooks::helpPages().createHelpScreen([] {}), nullptr);
}

} // namespace
