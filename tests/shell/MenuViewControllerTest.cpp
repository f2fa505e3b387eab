/*
 * Tests for MenuViewController, the container that keeps one navigation stack per menu row, shows
 * one of them as the centre and slides the centre aside to show the side menu. Each test opens the
 * container with MenuTestFixture::openMain(), often after registering its own factory for a row's
 * route. It then checks the selected index, the stacks, the panel state and the calls recorded by
 * the fake notification center. CentreTrack follows the centre's holder widget so a test can tell
 * a slide-off from a bounce. Parameterised rating cases drive the rating prompt against the fake
 * server, and the last tests check that closing every screen frees the container, the menu and
 * their broadcast observers.
 */
#include "shell/menu/MenuViewController.h"

#include "MenuTestSupport.h"
#include "platform/kit/Broadcasts.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourOverlayView.h"

#include <QJsonDocument>

namespace {

using MenuViewControllerTest = MenuTestFixture;

// The x of the centre stack in the container at each move, to tell a bounce.
class CentreTrack final : public QObject
{
public:
    // Filters the holder's own events for as long as the track lives.
    explicit CentreTrack(QWidget* holder)
        : m_holder(holder)
    {
        holder->installEventFilter(this);
    }
    // Every x the holder was moved to, in order.
    QList<int> xs;

protected:
    // Records the holder's x after each Move and returns false so the event still reaches the
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_holder && event->type() == QEvent::Move)
            xs.append(m_holder->x());
        return false;
    }

private:
    QWidget* m_holder;
};

// Null for a null stack, a stack with no root, or a left bar item that is not a QXBarButtonItem.
// Only the root screen is read, so a pushed screen's bar does not count.
QXBarButtonItem* menuButtonOf(NavigationStack* stack)
{
    return stack && stack->rootScreen()
        ? qobject_cast<QXBarButtonItem*>(stack->rootScreen()->leftBarItem())
        : nullptr;
}

// The factory hands back a screen made beforehand so the test can compare pointers; the returned
// unique_ptr passes ownership on. The container sits 20 points below the top of the 480-high
// window and fills the rest.
TEST_F(MenuViewControllerTest, OpensAsTheRootWithOneStackPerMenuRow)
{
    auto* feeds = new StandInScreen(QStringLiteral("feeds"));
    AppMap::map()->registerScreen(QStringLiteral("FeedSwitchController"),
        [feeds](qint64) { return std::unique_ptr<Screen>(feeds); });

    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    EXPECT_EQ(AppMap::map()->navigator()->rootScreen(), main);
    EXPECT_EQ(main->geometry(), QRect(0, 20, 320, 460));
    const QList<NavigationStack*> stacks = main->viewControllers();
    ASSERT_EQ(stacks.size(), 8);
    EXPECT_EQ(main->selectedIndex(), MenuViewController::kFeedIndex);
    EXPECT_EQ(stacks.at(1)->rootScreen(), feeds) << "a registered screen comes from its route";
    EXPECT_EQ(AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://main/feeds")), feeds);

    const QStringList titles
        = { "个人主页", "新鲜事", "活动站", "vez", "身边咕友", "好友圈", "消息", "设置" };
    for (int i = 0; i < stacks.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(stacks.at(i)->rootScreen()->title(), titles.at(i)) << i;
        }
    }
    EXPECT_EQ(main->navigatorStack(), stacks.at(1));
    ASSERT_TRUE(menuButtonOf(stacks.at(1)));
    EXPECT_EQ(menuButtonOf(stacks.at(1))->kind(), QXBarButtonKindMenu);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("主菜单")));
}

// Counts per title show when each stack is built. Opening builds only the feed, a selection builds
// its own stack at once, and settle lets the rest be built after the first appearance. Every count
// ending at 1 shows that selecting again, from code or from the menu, reuses the stack instead of
// rebuilding it.
TEST_F(MenuViewControllerTest, TheFirstCentreIsBuiltWithTheScreenAndTheOtherStacksAfterItAppears)
{
    auto made = std::make_shared<QHash<QString, int>>();
    registerMenuDestinations(made);
    auto* main = qobject_cast<MenuViewController*>(
        AppMap::map()->openUrl(QString(MenuViewController::kRoute), false));
    ASSERT_TRUE(main);
    EXPECT_EQ(*made, (QHash<QString, int> { { "新鲜事", 1 } })) << "the feed alone at first";
    main->setSelectedIndex(2, false);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "活动站") << "a choice builds its own";
    settle();
    EXPECT_EQ(made->size(), 8) << "the rest a turn after the first appearance";
    // Back to the feed before the menu opens, so the later tap on 活动站 is a real change.
    main->setSelectedIndex(1, false);

    tapMenuButton();
    dismissCoachMark();
    tap(QStringLiteral("活动站"));
    EXPECT_EQ(main->selectedIndex(), 2);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "活动站");
    EXPECT_TRUE(menuButtonOf(main->centerController()));
    tapMenuButton();
    tap(QStringLiteral("新鲜事"));
    tapMenuButton();
    tap(QStringLiteral("活动站"));
    EXPECT_EQ(main->selectedIndex(), 2);
    main->setSelectedIndex(6, false);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "消息");
    for (auto it = made->cbegin(); it != made->cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << ": built once";
}

// openUrl runs in the same turn as openMain's, before settle builds the other stacks. The messages
// route must still get its own stack, selected as 6, with the opened screen as its root and a menu
// button, and must not be pushed onto the feed.
TEST_F(MenuViewControllerTest, ADestinationOpenedFromElsewhereBeforeItsRowComesInItsOwnStack)
{
    // Opened before the other stacks are built: in the turn the main screen opened.
    auto* main = qobject_cast<MenuViewController*>(
        AppMap::map()->openUrl(QString(MenuViewController::kRoute), false));
    ASSERT_TRUE(main);
    NavigationStack* feed = main->centerController();
    Screen* shown = AppMap::map()->openUrl(QStringLiteral("qx://message/switch"), false);
    settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(feed->count(), 1) << "not pushed onto the feed";
    EXPECT_EQ(main->selectedIndex(), 6);
    EXPECT_EQ(main->centerController()->rootScreen(), shown);
    EXPECT_TRUE(menuButtonOf(main->centerController()));
}

// warmUp builds the container while the account id is still 0; the id and name change before it
// appears. Both the menu row and the profile it opens must use 2002 and 小红, so each reads the
// account when it appears, not when it is built. The factory titles the profile with its user id.
TEST_F(MenuViewControllerTest, TheMembersRowReadsTheAccountWhenTheScreenAppears)
{
    // As a start builds it: while the sign-in's answer is on its way.
    AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
        QStringLiteral("initWithUserId:"), [](qint64 id) -> std::unique_ptr<Screen> {
            return std::make_unique<StandInScreen>(QString::number(id));
        });
    AppAccount::account().setId(0);
    AppMap::map()->navigator()->warmUp(QStringLiteral("qx://main"));
    AppAccount::account().setId(2002);
    AppAccount::account().setNickname(QStringLiteral("小红"));
    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    tapMenuButton();
    dismissCoachMark();
    EXPECT_TRUE(driver->isShowing(QStringLiteral("小红")));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("小明")));
    tap(QStringLiteral("小红"));
    EXPECT_EQ(main->selectedIndex(), MenuViewController::kProfileIndex);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "2002");
}

// Factories returning null for rows 2 and 7 leave six stacks. Selected indexes stay menu rows: vez
// keeps 3 and messages keeps 6 even though they sit at positions 2 and 5 in viewControllers().
// Selecting 2 or 7 changes nothing, and the text 这里的内容还在准备中 is never shown.
TEST_F(MenuViewControllerTest, ARowWhoseRouteOpensNoScreenGetsNoStackAndSelectsNothing)
{
    for (const char* className : { "MainActivityViewController", "QXSettingViewController" }) {
        AppMap::map()->registerScreen(
            QString::fromLatin1(className), [](qint64) { return std::unique_ptr<Screen>(); });
    }
    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    QStringList roots;
    for (NavigationStack* stack : main->viewControllers())
        roots << stack->rootScreen()->title();
    EXPECT_EQ(roots, (QStringList { "个人主页", "新鲜事", "vez", "身边咕友", "好友圈", "消息" }));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("这里的内容还在准备中")));

    // The rows after the missing one still open their own destinations.
    tapMenuButton();
    dismissCoachMark();
    tap(QStringLiteral("vez"));
    EXPECT_EQ(main->selectedIndex(), 3);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "vez");
    for (const int row : { 2, 7 }) {
        main->setSelectedIndex(row, false);
        settle();
        EXPECT_EQ(main->selectedIndex(), 3) << row;
    }
    main->setSelectedIndex(6, false);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "消息");
}

// With the feed's factory returning null, the selection falls back to kProfileIndex, and that
// stack gets the menu button.
TEST_F(MenuViewControllerTest, WithoutAFeedScreenTheFirstStackIsTheCentre)
{
    AppMap::map()->registerScreen(
        QStringLiteral("FeedSwitchController"), [](qint64) { return std::unique_ptr<Screen>(); });
    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->centerController());
    EXPECT_EQ(main->selectedIndex(), MenuViewController::kProfileIndex);
    EXPECT_EQ(main->centerController()->rootScreen()->title(), "个人主页");
    EXPECT_TRUE(menuButtonOf(main->centerController()));
}

// Opens twice: a new user starts at 0, others at 1. Between the runs every screen closes and
// deferred deletes are flushed, so the second openMain starts with no container.
TEST_F(MenuViewControllerTest, AMemberWhoHasJustSignedUpStartsOnTheOwnProfile)
{
    for (const bool isNew : { false, true }) {
        AppAccount::account().setNewUser(isNew);
        MenuViewController* main = openMain();
        ASSERT_TRUE(main);
        EXPECT_EQ(main->selectedIndex(), isNew ? 0 : 1) << isNew;
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// 276 equals the menu's width. The bar is hidden before the count is read, and it is not refreshed
// while the menu is open.
TEST_F(MenuViewControllerTest, TheMenuButtonOpensTheMenuAfterHidingTheBarAndRefreshingTheBadge)
{
    *count = 2;
    MenuViewController* main = openMain();
    calls->clear();
    tapMenuButton();
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Open);
    EXPECT_EQ(main->centerOffset(), 276);
    ASSERT_GE(calls->size(), 2);
    EXPECT_EQ(calls->at(0), "hideNotificationBar");
    EXPECT_EQ(calls->at(1), "checkNotificationCount");
    EXPECT_FALSE(calls->contains("refreshNotificationBar"));
    EXPECT_TRUE(main->menuItemController()->isVisible());
    EXPECT_TRUE(main->menuItemController()->isAppeared());
}

TEST_F(MenuViewControllerTest, TappingARowSlidesTheCentreOffAndBringsThatDestinationAtItsRoot)
{
    MenuViewController* main = openMain();
    NavigationStack* events = main->viewControllers().at(2);
    // Gives the events stack, at index 2, a second screen so that selecting it must pop back to
    // its root.
    events->push(std::make_unique<StandInScreen>(QStringLiteral("event detail")), false);
    tapMenuButton();
    dismissCoachMark();
    CentreTrack track(main->centerScreen()->parentWidget());
    calls->clear();

    tap(QStringLiteral("活动站"));

    EXPECT_EQ(main->selectedIndex(), 2);
    EXPECT_EQ(main->centerController(), events);
    EXPECT_EQ(events->count(), 1) << "the destination comes back at its root";
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Closed);
    // 320 is the container's width, so the old centre went fully off screen before the swap; the
    // last x of 0 is the centre back in place.
    EXPECT_TRUE(track.xs.contains(320)) << "the old centre left the screen before the swap";
    ASSERT_FALSE(track.xs.isEmpty());
    EXPECT_EQ(track.xs.last(), 0);
    ASSERT_TRUE(menuButtonOf(events));
    EXPECT_TRUE(events->isVisible());
    EXPECT_FALSE(main->viewControllers().at(1)->isVisible());
    EXPECT_EQ(calls->count("refreshNotificationBar"), 1) << "the bar comes back once closed";
}

// openLeftView is called directly, not through the button. Tapping the row already shown does not
// swap stacks; it pops the two pushed screens so the root's 主菜单 button shows again.
TEST_F(MenuViewControllerTest, TappingTheRowShownReturnsItToItsRootWithItsMenuButton)
{
    MenuViewController* main = openMain();
    NavigationStack* feed = main->centerController();
    feed->push(std::make_unique<StandInScreen>(QStringLiteral("detail")), false);
    feed->push(std::make_unique<StandInScreen>(QStringLiteral("more")), false);
    EXPECT_FALSE(driver->isShowing(QStringLiteral("主菜单"))) << "the button is the root's";
    main->openLeftView(true); // as a finished screen of a later part does
    settle();
    dismissCoachMark();
    tap(QStringLiteral("新鲜事"));
    EXPECT_EQ(main->centerController(), feed);
    EXPECT_EQ(feed->count(), 1);
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Closed);
    ASSERT_TRUE(menuButtonOf(feed));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("主菜单")));
}

// With the panel closed, animated and plain selections both take effect at once. Indexes outside
// 0..7 (here -1, 8 and 100) and a stack not in the list leave index 5; a listed stack selects its
// own index.
TEST_F(
    MenuViewControllerTest, SelectingFromCodeWithTheMenuClosedSwapsAtOnceAndIgnoresUnknownIndexes)
{
    MenuViewController* main = openMain();
    for (const bool animated : { true, false }) {
        main->setSelectedIndex(animated ? 3 : 5, animated);
        EXPECT_EQ(main->selectedIndex(), animated ? 3 : 5) << "no silent no-op while closed";
        EXPECT_TRUE(menuButtonOf(main->centerController()));
    }
    for (const int index : { -1, 8, 100 }) {
        main->setSelectedIndex(index, true);
        settle();
        EXPECT_EQ(main->selectedIndex(), 5) << index;
    }
    // A stack made on the test's own frame and never added to the container.
    NavigationStack stranger(std::make_unique<StandInScreen>(QString()));
    main->setSelectedViewController(&stranger, false);
    EXPECT_EQ(main->selectedIndex(), 5) << "a stack not in the list is ignored";
    main->setSelectedViewController(main->viewControllers().at(4), false);
    EXPECT_EQ(main->selectedIndex(), 4);
}

// The first callback runs during the bounce, while the centre is away, and selects the feed; the
// second runs once the panel is closed. Both must see the feed stack as the centre.
TEST_F(MenuViewControllerTest, SelectingWhileABounceHasTheCentreAwaySwapsThenAndThere)
{
    // As a published post returns: the menu opens over another destination, and the
    // bounce that closes it brings the feed.
    MenuViewController* main = openMain();
    main->setSelectedIndex(4, false);
    tapMenuButton();
    dismissCoachMark();
    NavigationStack* centreAfterSwap = nullptr;
    NavigationStack* centreWhenClosed = nullptr;
    main->closeLeftViewBouncing(
        [&] {
            main->setSelectedIndex(MenuViewController::kFeedIndex, true);
            centreAfterSwap = main->centerController();
        },
        true, [&] { centreWhenClosed = main->centerController(); });
    settle();
    NavigationStack* feed = main->viewControllers().at(MenuViewController::kFeedIndex);
    EXPECT_EQ(centreAfterSwap, feed);
    EXPECT_EQ(centreWhenClosed, feed);
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_TRUE(menuButtonOf(feed));
}

// (300, 250) lies in the strip of the centre still visible to the right of 276. Every tracked x
// stays at or under 276, so the centre only moves back and never past its open position. The only
// notification call is the bar refresh.
TEST_F(MenuViewControllerTest, TheVisibleStripClosesTheMenuWithoutABounce)
{
    MenuViewController* main = openMain();
    tapMenuButton();
    dismissCoachMark();
    CentreTrack track(main->centerScreen()->parentWidget());
    calls->clear();
    ASSERT_TRUE(driver->tapAt(QPoint(300, 250)).ok);
    settle();
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(main->selectedIndex(), 1);
    for (int x : track.xs)
        EXPECT_LE(x, 276);
    EXPECT_EQ(*calls, QStringList({ "refreshNotificationBar" }));
}

TEST_F(MenuViewControllerTest, ARouteOpenedWhileTheMenuIsRootIsPushedOntoTheCentreStack)
{
    AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
        QStringLiteral("initWithUserId:"), [](qint64 id) -> std::unique_ptr<Screen> {
            return std::make_unique<StandInScreen>(QString::number(id));
        });
    MenuViewController* main = openMain();
    main->setSelectedIndex(4, false);
    Screen* shown = AppMap::map()->openUrl(QStringLiteral("qx://user/5"), false);
    settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), "5");
    EXPECT_EQ(main->viewControllers().at(4)->topScreen(), shown);
    EXPECT_EQ(main->viewControllers().at(4)->count(), 2);
    EXPECT_EQ(AppMap::map()->navigator()->rootScreen(), main) << "not a new root, not modal";
    EXPECT_FALSE(menuButtonOf(main->viewControllers().at(4)) == nullptr);
}

// The mark is recorded per member under "tourMenu" in the account. The tap at (100, 300) must
// reach only the mark, leaving the panel open, and leave no overlay, so that the next tap reaches
// 身边咕友. Switching the id to 2002 shows the mark again.
TEST_F(MenuViewControllerTest, TheMenuCoachMarkShowsOncePerMemberAndLeavesNothingThatSwallowsTaps)
{
    MenuViewController* main = openMain();
    tapMenuButton();
    auto* mark = qobject_cast<TourOverlayView*>(window->topOverlay());
    ASSERT_TRUE(mark) << "the mark shows the first time the menu opens";
    EXPECT_TRUE(AppAccount::account().isTourShown(QStringLiteral("tourMenu")));
    ASSERT_TRUE(driver->tapAt(QPoint(100, 300)).ok);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->overlays().isEmpty(); }, 2000))
        << "a tap takes the mark away, and nothing is left over the window";
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Open)
        << "the tap went to the mark, not to the menu";

    tap(QStringLiteral("身边咕友"));
    EXPECT_EQ(main->selectedIndex(), 4) << "the menu takes taps again";

    tapMenuButton();
    EXPECT_TRUE(window->overlays().isEmpty()) << "once per member";
    tap(QStringLiteral("设置"));

    AppAccount::account().setId(2002);
    tapMenuButton();
    EXPECT_TRUE(qobject_cast<TourOverlayView*>(window->topOverlay())) << "another member sees it";
    dismissCoachMark();
    EXPECT_TRUE(window->overlays().isEmpty());
}

struct RatingCase
{
    // Set on the account before opening; in these cases only type 1 prompts.
    int ratingType;
    const char* answer; // null: no prompt expected
    int sentType; // 0: nothing sent
};

class MenuRatingTest : public MenuTestFixture, public ::testing::WithParamInterface<RatingCase>
{
};

// The PUT route answers {} and a store address is set, so a rate answer has a URL to open. 评分
// sends type 3 and opens one URL, 以后再说 sends 2 and opens none, and either way the account's rating
// type drops to 0.
TEST_P(MenuRatingTest, ThePromptFollowsTheRatingTypeAndComesOnlyOnce)
{
    const RatingCase c = GetParam();
    server.route("PUT", QStringLiteral("accounts/rating"), FakeServerReply::json("{}"));
    SystemUrls::shared().setStorePageAddress(QStringLiteral("itms-apps://store.example/app/duv"));
    AppAccount::account().setRatingType(c.ratingType);

    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    if (!c.answer) {
        EXPECT_EQ(alerts->count(), 0);
        EXPECT_EQ(AppAccount::account().ratingType(), c.ratingType);
        return;
    }
    ASSERT_EQ(alerts->count(), 1);
    // Disappearing and appearing again without animation, as when another root covers and then
    // uncovers the container.
    main->beginAppearanceTransition(false, false);
    main->endAppearanceTransition();
    main->beginAppearanceTransition(true, false);
    main->endAppearanceTransition();
    EXPECT_EQ(alerts->count(), 1) << "coming back before the answer asks no second time";
    ASSERT_TRUE(QTest::qWaitFor([this] { return driver->isShowing(QStringLiteral("以后再说")); }));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("喜欢duv？别忘了去App Store给好评。")));
    ASSERT_TRUE(driver->isShowing(QStringLiteral("App Store")));
    tap(QString::fromUtf8(c.answer));
    // The request can arrive after the tap returns, so this waits up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() > 0; }, 5000));
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.apiPath, "accounts/rating");
    EXPECT_EQ(QJsonDocument::fromJson(sent.body)
                  .object()
                  .value("rating")
                  .toObject()
                  .value("type")
                  .toInt(),
        c.sentType);
    const bool rated = c.sentType == 3;
    EXPECT_EQ(SystemUrls::shared().openedUrls().size(), rated ? 1 : 0);
    EXPECT_EQ(AppAccount::account().ratingType(), 0);

    // The container appears again (another root in front, then back): no second prompt.
    (void)QTest::qWaitFor([alerts] { return alerts->count() == 0; }, 2000);
    main->beginAppearanceTransition(false, false);
    main->endAppearanceTransition();
    main->beginAppearanceTransition(true, false);
    main->endAppearanceTransition();
    EXPECT_EQ(alerts->count(), 0);
}

// The generated names are Type0, Type2, Type1Rate and Type1Later.
INSTANTIATE_TEST_SUITE_P(RatingTypes, MenuRatingTest,
    ::testing::Values(RatingCase { 0, nullptr, 0 }, RatingCase { 2, nullptr, 0 },
        RatingCase { 1, "评分", 3 }, RatingCase { 1, "以后再说", 2 }),
    [](const ::testing::TestParamInfo<RatingCase>& info) {
        const RatingCase& c = info.param;
        std::string name = "Type" + std::to_string(c.ratingType);
        if (c.sentType)
            name += c.sentType == 3 ? "Rate" : "Later";
        return name;
    });

// Tapping 好友圈 and pushing a screen add live screens, and the live menu observes the at-me
// broadcast once. After closeAllScreens and the deferred deletes, both QPointers are null, the
// live count is back to where it started and the observer is gone. A chat broadcast then leads to
// no notification center call.
TEST_F(MenuViewControllerTest, MenuAndContainerFreeEachOtherWhenEveryScreenCloses)
{
    const int before = Screen::liveCount();
    MenuViewController* main = openMain();
    QPointer<MenuViewController> container(main);
    QPointer<MenuItemController> menu(main->menuItemController());
    tapMenuButton();
    dismissCoachMark();
    tap(QStringLiteral("好友圈"));
    main->centerController()->push(std::make_unique<StandInScreen>(QStringLiteral("x")), false);
    EXPECT_GT(Screen::liveCount(), before);
    EXPECT_EQ(Broadcasts::observerCount(QStringLiteral("QXAtMeChangeNotification")), 1);
    EXPECT_EQ(menu->controller(), main);

    AppMap::map()->navigator()->closeAllScreens();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(container.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(Screen::liveCount(), before);
    EXPECT_EQ(Broadcasts::observerCount(QStringLiteral("QXAtMeChangeNotification")), 0)
        << "a freed menu hears no more broadcasts";
    calls->clear();
    Broadcasts::post(QStringLiteral("QXReceiveChattingMessageNotification"));
    EXPECT_TRUE(calls->isEmpty()) << "nothing asks the notification center after sign-out";
}

TEST_F(MenuViewControllerTest, ScreenshotsOfTheContainerClosedAndOpen)
{
    *count = 3;
    MenuViewController* main = openMain();
    ASSERT_TRUE(main);
    const QImage closed = window->grabImage();
    keepPicture(closed, QStringLiteral("menu-container-closed.png"));
    EXPECT_EQ(closed.size(), QSize(320, 480));

    tapMenuButton();
    dismissCoachMark();
    const QImage open = window->grabImage();
    keepPicture(open, QStringLiteral("menu-container-open.png"));
    // The menu's grey fills the panel below the rows' curve; the centre shows at the edge.
    EXPECT_EQ(QColor(open.pixel(5, 470)).rgb() & 0xffffff, QColor(66, 66, 66).rgb() & 0xffffff);
    EXPECT_NE(open.pixel(300, 300), open.pixel(5, 470));
}

} // namespace
