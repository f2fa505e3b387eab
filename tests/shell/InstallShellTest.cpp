#include "shell/InstallShell.h"

#include "core/app/InstallCore.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/AppIdentity.h"
#include "support/UpperScreens.h"
#include "support/WarningLog.h"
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
    // The guest's wall, the account forms and the settings are registered by the account subsystem,
    // which comes later.
    AppMap* map = AppMap::map();
    EXPECT_EQ(withoutUpperScreens(map->unregisteredScreens()),
        QStringList({ "QXWelcomeViewController", "SigninViewController", "SignupViewController",
            "ForgetPasswordViewController initWithType:", "QXSettingViewController" }));
    map->registerScreen(QStringLiteral("QXWelcomeViewController"), [](qint64) { return nullptr; });
    map->registerScreen(QStringLiteral("SigninViewController"), [](qint64) { return nullptr; });
    map->registerScreen(QStringLiteral("SignupViewController"), [](qint64) { return nullptr; });
    map->registerScreen(QStringLiteral("ForgetPasswordViewController"),
        QStringLiteral("initWithType:"), [](qint64) { return nullptr; });
    map->registerScreen(QStringLiteral("QXSettingViewController"), [](qint64) { return nullptr; });
    // The people subsystem's screens come later still.
    registerUpperPlaceholders();
    EXPECT_EQ(AppMap::map()->unregisteredScreens(), QStringList());
    WarningLog log;
    EXPECT_TRUE(AppMap::map()->checkScreensRegistered());
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(AppIdentity::linkScheme(), QStringLiteral("qx"));
}

} // namespace
