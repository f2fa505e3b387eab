#include "shell/InstallShell.h"

#include "core/app/InstallCore.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/AppIdentity.h"
#include "tests/core/AppStateTestFixture.h"

namespace {

using InstallShellTest = AppStateTestFixture;

// What the app does at start-up before its check: once the core and the shell are
// installed, every route the app can open has its screen, apart from the screens of
// later subsystems, which are listed as such, and the guest's welcome wall, which the
// account subsystem registers (its own tests run the whole check).
TEST_F(InstallShellTest, StartUpCheckFindsOnlyTheGuestWallMissingOnceCoreAndShellAreInstalled)
{
    installCore();
    installShell();
    EXPECT_EQ(AppMap::map()->unregisteredScreens(), QStringList { "QXWelcomeViewController" });
    EXPECT_EQ(AppIdentity::linkScheme(), QStringLiteral("qx"));
}

} // namespace
