#include "shell/InstallShell.h"

#include "account/InstallAccount.h"
#include "core/app/InstallCore.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/AppIdentity.h"
#include "support/WarningLog.h"
#include "tests/core/AppStateTestFixture.h"

namespace {

using InstallShellTest = AppStateTestFixture;

// What the app does at start-up before its check: once the core, the shell and the
// account pages are installed, every route the app can open has its screen, apart from
// the screens of later subsystems, which are listed as such.
TEST_F(InstallShellTest, StartUpCheckPassesOnceCoreAndShellAreInstalled)
{
    installCore();
    installShell();
    installAccount();
    EXPECT_EQ(AppMap::map()->unregisteredScreens(), QStringList());
    WarningLog log;
    EXPECT_TRUE(AppMap::map()->checkScreensRegistered());
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(AppIdentity::linkScheme(), QStringLiteral("qx"));
}

} // namespace
