// The two nearby switch screens as a member uses them: the grid tabs, the button that
// changes to the list on the same tab and back, and the coach mark of the first visit.

#include "core/navigation/QXRoutes.h"
#include "people/nearby/NearBySwitchViewController.h"
#include "people/nearby/NearbyListSwitchViewController.h"
#include "people/nearby/NearbyListViewController.h"
#include "people/nearby/QXThumbsViewController.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/tabs/TabView.h"
#include "platform/kit/NavigationStack.h"
#include "shell/style/TourManager.h"
#include "shell/tabs/QXTabBar.h"
#include "tests/people/nearby/NearbyTestSupport.h"

namespace {

using namespace nearbytest;

// Helpers for the switch screens. Opening the grids also dismisses the coach mark, and each tap
// waits and settles before returning.
class NearbySwitchTest : public NearbyScreenTest
{
protected:
    NearBySwitchViewController* openGrids()
    {
        auto* grids = qobject_cast<NearBySwitchViewController*>(
            AppMap::map()->openUrl(QString(QXRoutes::kNearbySwitch), false));
        EXPECT_TRUE(grids);
        settle();
        // The coach mark of a first visit would otherwise sit over the tabs and buttons the tests
        // tap.
        dismissTour(grids);
        return grids;
    }

    void dismissTour(NearBySwitchViewController* grids)
    {
        // Each link in the chain is checked, since the tour manager or its view may not exist.
        if (grids && grids->tourManager() && grids->tourManager()->tourView()) {
            grids->tourManager()->hideTour();
            // Waits up to 3000 ms for the tour view to go away.
            EXPECT_TRUE(QTest::qWaitFor(
                [grids] { return !grids->tourManager() || !grids->tourManager()->tourView(); },
                3000));
            settle();
        }
    }

    static QStringList labels(QXTabBarController* screen)
    {
        QStringList list;
        // Titles are read in tab order, the first tab being index 0.
        for (const TabView* tab : screen->tabBar()->tabViews())
            list << tab->title();
        return list;
    }

    static void tapTab(QXTabBarController* screen, int index)
    {
        tapWidget(screen->tabBar()->tabViews().at(index));
        (void)QTest::qWaitFor([screen] { return !screen->isSwitching(); }, kWaitMs);
        settle();
    }

    static Screen* topScreen()
    {
        NavigationStack* stack = AppMap::map()->navigator()->currentStack();
        // Null when the navigator has no current stack.
        return stack ? stack->topScreen() : nullptr;
    }
};

TEST_F(NearbySwitchTest, TheGridsComeInThreeTabsUnderOneTitle)
{
    NearBySwitchViewController* grids = openGrids();
    ASSERT_TRUE(grids);
    EXPECT_EQ(grids->title(), QStringLiteral("身边咕友"));
    EXPECT_EQ(labels(grids), (QStringList { "全部", "女", "男" }));
    const QList<Screen*> children = grids->viewControllers();
    ASSERT_EQ(children.size(), 3);
    // Tab order maps to grid type: tab 0 is type 2 (all), tab 1 is 0 (women), tab 2 is 1 (men).
    const int types[] = { 2, 0, 1 };
    for (int i = 0; i < 3; ++i) {
        auto* grid = qobject_cast<QXThumbsViewController*>(children.at(i));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->type(), types[i]);
    }
    ASSERT_TRUE(grids->listButton());
    EXPECT_EQ(grids->listButton()->geometry(), QRect(275, 0, 44, 44));

    // The labels stay when the tabs are rebuilt after the grids have loaded.
    tapTab(grids, 1);
    tapTab(grids, 2);
    grids->reload();
    EXPECT_EQ(labels(grids), (QStringList { "全部", "女", "男" }));
}

TEST_F(NearbySwitchTest, TheChosenTabTravelsBetweenGridAndList)
{
    NearBySwitchViewController* grids = openGrids();
    ASSERT_TRUE(grids);
    tapTab(grids, 2);
    ASSERT_EQ(grids->selectedIndex(), 2);

    // The list screen appears asynchronously, so wait up to 3000 ms for it to be on top.
    tapWidget(grids->listButton());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<NearbyListSwitchViewController*>(topScreen()) != nullptr; },
        3000));
    settle();
    auto* lists = qobject_cast<NearbyListSwitchViewController*>(topScreen());
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->title(), QStringLiteral("身边咕友"));
    EXPECT_EQ(labels(lists), (QStringList { "全部", "女", "男" }));
    EXPECT_EQ(lists->selectedIndex(), 2);
    auto* men = qobject_cast<NearbyListViewController*>(lists->selectedViewController());
    ASSERT_TRUE(men);
    EXPECT_EQ(men->type(), 1);
    // Wait for the list to finish loading before leaving it.
    EXPECT_TRUE(waitUntilIdle(men->model()));

    tapTab(lists, 1);
    ASSERT_EQ(lists->selectedIndex(), 1);
    ASSERT_TRUE(lists->thumbsButton());
    // The way back should reuse the grids screen opened earlier, not a new one.
    tapWidget(lists->thumbsButton());
    (void)QTest::qWaitFor(
        [] {
            return topScreen() != nullptr && qobject_cast<NearBySwitchViewController*>(topScreen());
        },
        kWaitMs);
    settle();
    // The same pointer proves the grids screen was kept, and its selected tab follows the list's
    // tab 1.
    EXPECT_EQ(topScreen(), grids);
    EXPECT_EQ(grids->selectedIndex(), 1);
    auto* women = qobject_cast<QXThumbsViewController*>(grids->selectedViewController());
    ASSERT_TRUE(women);
    EXPECT_EQ(women->type(), 0);
}

TEST_F(NearbySwitchTest, TheListGoesBackAloneWhenNoGridIsHeld)
{
    // Opens the list directly, on tab 1, with no grids screen opened before it.
    auto* lists = qobject_cast<NearbyListSwitchViewController*>(
        AppMap::map()->openUrl(QStringLiteral("qx://nearbyList/switch/1"), false));
    ASSERT_TRUE(lists);
    settle();
    EXPECT_EQ(lists->selectedIndex(), 1);
    tapWidget(lists->thumbsButton());
    settle();
    // No grid screen is made for the way back.
    EXPECT_FALSE(AppMap::map()->navigator()->heldScreen(QString(QXRoutes::kNearbySwitch)));
}

TEST_F(NearbySwitchTest, TheCoachMarkShowsOnTheFirstVisitOnly)
{
    auto* grids = qobject_cast<NearBySwitchViewController*>(
        AppMap::map()->openUrl(QString(QXRoutes::kNearbySwitch), false));
    ASSERT_TRUE(grids);
    settle();
    ASSERT_TRUE(grids->tourManager());
    ASSERT_TRUE(grids->tourManager()->tourView());
    // The tour shows the image named for nearby.
    EXPECT_EQ(grids->tourManager()->tourValue(), QStringLiteral("tour_nearby.png"));
    dismissTour(grids);

    // Close everything and open again. The first visit is still remembered, so no tour view is
    // expected.
    AppMap::map()->navigator()->closeAllScreens();
    settle();
    auto* again = qobject_cast<NearBySwitchViewController*>(
        AppMap::map()->openUrl(QString(QXRoutes::kNearbySwitch), false));
    ASSERT_TRUE(again);
    settle();
    EXPECT_FALSE(again->tourManager()->tourView());
}

} // namespace
