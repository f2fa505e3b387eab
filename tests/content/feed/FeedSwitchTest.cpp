// The feed's switch screen as a member uses it: three tabs under "新鲜事", the reload
// button rebuilt at every switch that reloads only the tab shown, the coach mark of
// the first visit, and the banner's place above a tab's rows.

#include "content/feed/FeedListModel.h"
#include "content/feed/FeedSwitchController.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/tabs/TabBar.h"
#include "platform/framework/tabs/TabView.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"
#include "shell/tabs/QXTabBar.h"
#include "tests/content/feed/FeedTestSupport.h"

namespace {

using namespace feedtest;

class FeedSwitchTest : public FeedScreenTest
{
protected:
    // Opens the feeds route and, when the first-visit coach mark is up, hides it and waits until
    // it is gone or hidden, so later taps reach the tabs; the QPointer covers the overlay being
    // deleted while hidden.
    FeedSwitchController* openFeeds()
    {
        auto* feeds = qobject_cast<FeedSwitchController*>(
            AppMap::map()->openUrl(QString(QXRoutes::kFeeds), false));
        EXPECT_TRUE(feeds);
        settle();
        if (feeds && feeds->tourManager() && feeds->tourManager()->tourView()) {
            const QPointer<QWidget> tour = feeds->tourManager()->tourView();
            feeds->tourManager()->hideTour();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !tour || !tour->isVisible(); }, 3000));
            settle();
        }
        return feeds;
    }

    static void tapTab(QXTabBarController* screen, int index)
    {
        QWidget* tab = screen->tabBar()->tabViews().at(index);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        settle();
        (void)QTest::qWaitFor([screen] { return !screen->isSwitching(); }, kWaitMs);
        // The wait for isSwitching to clear is not checked here; later checks on the selected tab
        // show whether the switch finished.
        settle();
    }

    // Counts every feed request whose pageFilter names the scope, across all pages and reloads so
    // far.
    int requestsForScope(const QString& scope) const
    {
        int count = 0;
        for (const FakeServerRequest& request : feedRequests()) {
            if (request.queryValue(QStringLiteral("pageFilter")).contains(scope))
                ++count;
        }
        return count;
    }
};

TEST_F(FeedSwitchTest, ThreeTabsUnderOneTitleWithTheMenuButtonMark)
{
    // Opened directly rather than through openFeeds, so the coach mark stays up and can be checked
    // below.
    auto* feeds = qobject_cast<FeedSwitchController*>(
        AppMap::map()->openUrl(QString(QXRoutes::kFeeds), false));
    ASSERT_TRUE(feeds);
    settle();
    EXPECT_EQ(feeds->title(), QStringLiteral("新鲜事"));
    QStringList labels;
    for (const TabView* tab : feeds->tabBar()->tabViews())
        labels << tab->title();
    EXPECT_EQ(labels, (QStringList { "最新的", "感兴趣", "好友的" }));
    const QList<Screen*> children = feeds->viewControllers();
    ASSERT_EQ(children.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* list = qobject_cast<FeedListViewController*>(children.at(i));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->type(), i);
        // Each tab is the navigator's one held screen of its route.
        EXPECT_EQ(
            AppMap::map()->navigator()->heldScreen(FeedSwitchController::tabUrls().at(i)), list);
    }
    ASSERT_TRUE(feeds->tourManager());
    EXPECT_EQ(feeds->tourManager()->tourKey(), QStringLiteral("tourMenuButton"));
    EXPECT_TRUE(feeds->tourManager()->tourView());
    // The same screen comes back for the route.
    EXPECT_EQ(AppMap::map()->openUrl(QString(QXRoutes::kFeeds), false), feeds);
}

TEST_F(FeedSwitchTest, TheReloadButtonIsRebuiltPerTabAndReloadsOnlyThatTab)
{
    FeedSwitchController* feeds = openFeeds();
    ASSERT_TRUE(feeds);
    // The first tab finishes its load before any counting, so no late request of its own is
    // counted after the switch.
    ASSERT_TRUE(waitUntilIdle(static_cast<TableScreen*>(feeds->selectedViewController())->model()));
    auto* first = qobject_cast<QXBarButtonItem*>(feeds->rightBarItem());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind(), QXBarButtonKindReload);
    // The QPointer keeps the comparison valid even if the old button is deleted at the switch.
    const QPointer<QXBarButtonItem> oldButton = first;

    tapTab(feeds, 2);
    EXPECT_EQ(feeds->selectedIndex(), 2);
    auto* button = qobject_cast<QXBarButtonItem*>(feeds->rightBarItem());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->kind(), QXBarButtonKindReload);
    // The switch builds a new button object rather than reusing the old one.
    EXPECT_NE(button, oldButton.data());
    auto* friends = static_cast<TableScreen*>(feeds->selectedViewController());
    ASSERT_TRUE(waitUntilIdle(friends->model()));
    settle();

    // Snapshot of the latest tab's requests, to show that the button leaves that tab alone.
    const int latest = requestsForScope(QStringLiteral("scope==latest;"));
    const int friendScope = requestsForScope(QStringLiteral("scope==friend;"));
    EXPECT_EQ(friendScope, 1);
    button->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return requestsForScope(QStringLiteral("scope==friend;")) == 2; }, kWaitMs));
    EXPECT_TRUE(waitUntilIdle(friends->model()));
    EXPECT_EQ(requestsForScope(QStringLiteral("scope==latest;")), latest);
    // The interest tab was never shown, so it has asked for nothing.
    EXPECT_EQ(requestsForScope(QStringLiteral("scope==interest;")), 0);
    // The reload asks for page 1 again.
    EXPECT_EQ(feedRequests().last().queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
}

TEST_F(FeedSwitchTest, ATabsOwnRouteShowsThatTab)
{
    FeedSwitchController* feeds = openFeeds();
    ASSERT_TRUE(feeds);
    EXPECT_EQ(feeds->selectedIndex(), 0);
    // The route for index 2 both selects that tab and returns its screen.
    Screen* friends = AppMap::map()->openUrl(QStringLiteral("qx://main/feeds/2"), false);
    settle();
    EXPECT_EQ(feeds->selectedIndex(), 2);
    EXPECT_EQ(feeds->selectedViewController(), friends);
    ASSERT_TRUE(friends);
    EXPECT_TRUE(friends->isAppeared());
    auto* button = qobject_cast<QXBarButtonItem*>(feeds->rightBarItem());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->kind(), QXBarButtonKindReload);
}

TEST_F(FeedSwitchTest, TheBannerSitsAboveTheRowsOnlyWhileItSaysSo)
{
    QList<QPointer<QWidget>> banners;
    int loads = 0;
    // The maker records each banner it builds and counts every bannerWillAppear of the list it was
    // made for.
    FeedListViewController::setBannerMaker([&](FeedListViewController* list) {
        auto* banner = new QWidget;
        banner->resize(320, 50);
        banners.append(banner);
        QObject::connect(
            list, &FeedListViewController::bannerWillAppear, banner, [&loads] { ++loads; });
        return banner;
    });
    FeedListViewController* list = openList(0);
    ASSERT_TRUE(list);
    // One banner for the one list opened.
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(list->bannerView(), banners.first());
    EXPECT_GE(loads, 1);
    // The banner starts hidden, and the table has no header until it is shown.
    EXPECT_FALSE(list->isBannerShown());
    EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr);

    list->setBannerShown(true);
    EXPECT_TRUE(list->isBannerShown());
    ASSERT_TRUE(list->tableView()->tableHeaderView());
    EXPECT_EQ(banners.first()->parentWidget(), list->tableView()->tableHeaderView());
    // The header takes the banner's 50-pixel height, which moves the first row down to y = 50.
    EXPECT_EQ(list->tableView()->tableHeaderView()->height(), 50);
    EXPECT_TRUE(banners.first()->isVisibleTo(list));
    const qreal firstRowTop = list->tableView()->rectForRowAtIndexPath({ 0, 0 }).top();
    EXPECT_EQ(firstRowTop, 50);

    // Taken away, the banner stays the screen's, ready to come back.
    list->setBannerShown(false);
    // The QPointer is still set, so hiding the banner did not delete it.
    ASSERT_TRUE(banners.first());
    EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({ 0, 0 }).top(), 0);
    EXPECT_FALSE(banners.first()->isVisibleTo(list));
    list->setBannerShown(true);
    EXPECT_TRUE(list->isBannerShown());

    // Appearing again takes it away until it reports.
    const int before = loads;
    // A disappear followed by an appear emits bannerWillAppear once more and hides the banner
    // until it is shown again.
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    list->beginAppearanceTransition(true, false);
    list->endAppearanceTransition();
    EXPECT_EQ(loads, before + 1);
    EXPECT_FALSE(list->isBannerShown());
    ASSERT_TRUE(banners.first());
}

} // namespace
