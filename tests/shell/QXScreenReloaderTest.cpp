/*
 * Tests QXScreenReloader. reload() calls reload on a screen that is a TableScreen or a
 * QXReloadable and returns whether it did. For a tab switch screen, it reloads only the selected
 * child and leaves the selection where it was. install() registers it with the app map's
 * navigator, so that deviceDidShake reloads the screen that was opened.
 */
#include "shell/base/QXScreenReloader.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Window.h"
#include "shell/base/QXReloadable.h"
#include "shell/tabs/QXTabBarController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Counts reload calls to exercise the TableScreen path.
class CountingList final : public TableScreen
{
public:
    void reload() override { ++reloads; }
    int reloads = 0;
};

// Counts reload calls to exercise the QXReloadable path, which it gets through multiple
// inheritance.
class CountingProfile final : public Screen, public QXReloadable
{
public:
    void reload() override { ++reloads; }
    int reloads = 0;
};

TEST(QXScreenReloader, AShakeReloadsWhatTheScreenShows)
{
    CountingProfile profile;
    EXPECT_TRUE(QXScreenReloader::reload(&profile));
    EXPECT_EQ(profile.reloads, 1);

    CountingList list;
    EXPECT_TRUE(QXScreenReloader::reload(&list));
    EXPECT_EQ(list.reloads, 1);

    // A screen with neither base, and a null pointer, both return false.
    Screen plain;
    EXPECT_FALSE(QXScreenReloader::reload(&plain));
    EXPECT_FALSE(QXScreenReloader::reload(nullptr));
}

TEST(QXScreenReloader, ASwitchScreenReloadsItsSelectedTabAndKeepsIt)
{
    Window window;
    auto* first = new CountingList;
    auto* second = new CountingList;
    auto* tabs = new QXTabBarController;
    tabs->setViewControllers({ first, second });
    window.setRootScreen(tabs);
    window.show();
    tabs->setSelectedIndex(1);
    // Lets the shown window and the selection settle before the selected child is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->selectedViewController(), second);
    EXPECT_TRUE(QXScreenReloader::reload(tabs));
    EXPECT_EQ(second->reloads, 1);
    // Only the selected child is reloaded, and the index stays at 1.
    EXPECT_EQ(first->reloads, 0);
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST(QXScreenReloader, InstallMakesItTheNavigatorsReloader)
{
    // Resets the shared map so that routes and a reloader from other tests do not carry over. The
    // test resets it again at the end.
    AppMap::resetForTests();
    QXScreenReloader::install();
    Navigator* navigator = AppMap::map()->navigator();
    Window window;
    window.show();
    navigator->setWindow(&window);
    Route route;
    route.pattern = QStringLiteral("qx://profile");
    auto* profile = new CountingProfile;
    // Handed over once: the route opens only once.
    route.factory = [profile](const RouteMatch&) { return std::unique_ptr<Screen>(profile); };
    navigator->addRoute(std::move(route));
    // Opened without animation, so the profile is the navigator's current screen straight away.
    ASSERT_EQ(navigator->openUrl(QStringLiteral("qx://profile"), { .animated = false }), profile);
    EXPECT_TRUE(navigator->deviceDidShake());
    EXPECT_EQ(profile->reloads, 1);
    // Closes the screens and then flushes deferred deletions, so they are destroyed while the
    // window on the stack still exists.
    navigator->closeAllScreens();
    AppMap::resetForTests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
