/*
 * Tests QXTabBarController, the tab switch screen. It builds its children from route URLs through
 * the AppMap, centres its tabs in a 44-pixel bar below the container, and slides a newly selected
 * child in. It forwards appearance calls only while the switch screen itself is on screen. The
 * fixture registers three screen factories whose screens log their appearance calls into one
 * shared list and gives the navigator a window. The helpers show, takeLog and settle let each test
 * read the order of calls once a switch has ended. Other tests cover the right bar item, the
 * lifetime of held children, badges and a grabbed picture.
 */
#include "shell/tabs/QXTabBarController.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/tabs/TabView.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "shell/tabs/QXTabBar.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <memory>

namespace {

using Log = std::shared_ptr<QStringList>;

// A child that writes its appearance calls into a shared log as "<title> <call>".
class LoggingScreen final : public Screen
{
public:
    // All screens share one log, so the tests see the calls of every child in a single order.
    LoggingScreen(const QString& title, Log log)
        : m_log(std::move(log))
    {
        setTitle(title);
    }

protected:
    // Draws the title on a fill so the saved picture shows which child is on screen.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(244, 242, 236));
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(rect(), Qt::AlignCenter, title());
    }

    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // Reads the title at call time, so a renamed screen logs under its new name.
    void note(const char* call) { *m_log << title() + QLatin1Char(' ') + QLatin1String(call); }
    Log m_log;
};

// A switch screen the way the app's ones are made: routes and an optional first tab.
class TestSwitch final : public QXTabBarController
{
public:
    // A non-negative first index is chosen before any view exists. The tests below expect it to
    // take effect on load only when a child exists there.
    explicit TestSwitch(const QStringList& urls, int first = -1)
    {
        setTitle(QStringLiteral("动态"));
        setTabUrls(urls);
        if (first >= 0)
            setSelectedIndex(first);
    }

    // Shows a right button again after every switch, as screens with one do.
    bool keepsRightButton = false;

    // Calls the base first, which clears the right item, then sets a new item when the flag asks
    // for one.
    void setSelectedIndex(int index, bool animated) override
    {
        QXTabBarController::setSelectedIndex(index, animated);
        if (keepsRightButton)
            setRightBarItem(new QWidget());
    }
    using QXTabBarController::setSelectedIndex;
};

// The feed factory looks up its title by the type it receives in kFeedTitles. QList::value gives
// an empty string for an out-of-range type.
const QStringList kFeedUrls { QStringLiteral("qx://main/feeds/0"),
    QStringLiteral("qx://main/feeds/1"), QStringLiteral("qx://main/feeds/2") };
const QStringList kMessageUrls { QStringLiteral("qx://message/@me"),
    QStringLiteral("qx://message/list") };
const QStringList kFeedTitles { QStringLiteral("全部"), QStringLiteral("好友"),
    QStringLiteral("附近") };

class QXTabBarControllerTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        AppMap* map = AppMap::map();
        map->loadMap();
        const Log log = m_log;
        // Each factory captures its own copy of the shared pointer, so the log lives as long as
        // the map keeps the factory.
        map->registerScreen(QStringLiteral("FeedListViewController"),
            QStringLiteral("initWithType:"), [log](qint64 type) -> std::unique_ptr<Screen> {
                return std::make_unique<LoggingScreen>(kFeedTitles.value(int(type)), log);
            });
        map->registerScreen(
            QStringLiteral("AtMeListViewController"), [log](qint64) -> std::unique_ptr<Screen> {
                return std::make_unique<LoggingScreen>(QStringLiteral("@我"), log);
            });
        map->registerScreen(
            QStringLiteral("MessageViewController"), [log](qint64) -> std::unique_ptr<Screen> {
                return std::make_unique<LoggingScreen>(QStringLiteral("私信"), log);
            });
        m_window = std::make_unique<Window>();
        // The navigator needs a window before anything is shown through it.
        map->navigator()->setWindow(m_window.get());
    }

    void TearDown() override
    {
        // Drops the window first, then runs the pending deleteLater calls, before the base fixture
        // tears down.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellStyleTest::TearDown();
    }

    // Shows `owned` as the root of a stack in the window; returns it.
    TestSwitch* show(std::unique_ptr<TestSwitch> owned)
    {
        TestSwitch* screen = owned.get();
        // The NavigationStack takes ownership of the switch screen. Processing events lets the
        // first appearance calls happen before show returns.
        m_window->setRootScreen(new NavigationStack(std::move(owned)));
        m_window->makeKeyAndVisible();
        QCoreApplication::processEvents();
        return screen;
    }

    static QStringList titles(const QXTabBarController& screen)
    {
        QStringList list;
        for (const TabView* tab : screen.tabBar()->tabViews())
            list << tab->title();
        return list;
    }

    QStringList takeLog()
    {
        // Copies the log and then clears it, so each check sees only the calls made since the
        // previous take.
        const QStringList entries = *m_log;
        m_log->clear();
        return entries;
    }

    static void settle(QXTabBarController* screen)
    {
        (void)QTest::qWaitFor([screen] { return !screen->isSwitching(); }, 3000);
        QCoreApplication::processEvents();
    }

    Log m_log = std::make_shared<QStringList>();
    std::unique_ptr<Window> m_window;
};

} // namespace

TEST_F(QXTabBarControllerTest, ChildrenComeFromRoutesAndTabsStandInACentredStrip)
{
    const struct
    {
        QStringList urls;
        QStringList titles;
        int tabWidth;
    } cases[] = {
        // A URL without a screen is left out and the others close up.
        { QStringList(kFeedUrls) << QStringLiteral("qx://message/chat/5"), kFeedTitles, 70 },
        { kMessageUrls, { QStringLiteral("@我"), QStringLiteral("私信") }, 105 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.tabWidth);
        TestSwitch screen(each.urls);
        screen.resize(320, 416);
        screen.loadViewIfNeeded();
        EXPECT_EQ(screen.viewControllers().size(), each.titles.size());
        EXPECT_EQ(titles(screen), each.titles);
        EXPECT_EQ(screen.tabBar()->geometry(), QRect(0, 372, 320, 44));
        EXPECT_EQ(screen.containerView()->geometry(), QRect(0, 0, 320, 372));
        const QList<TabView*> tabs = screen.tabBar()->tabViews();
        for (int i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(tabs.at(i)->geometry(), QRect(55 + i * each.tabWidth, 0, each.tabWidth, 44));
        // Selectors follow position: left for the first tab, right for the last, and center only
        // when there are three.
        EXPECT_EQ(tabs.first()->selector(), QStringLiteral("tabBarTabLeft:"));
        EXPECT_EQ(tabs.last()->selector(), QStringLiteral("tabBarTabRight:"));
        if (tabs.size() == 3) {
            EXPECT_EQ(tabs.at(1)->selector(), QStringLiteral("tabBarTabCenter:"));
        }
        EXPECT_EQ(screen.tabBar()->styleName(), QStringLiteral("tabBar"));
        EXPECT_EQ(QXTabBarController::switchScreenOf(screen.viewControllers().first()), &screen);
    }
}

TEST_F(QXTabBarControllerTest, TheTabChosenBeforeLoadingShowsFirstWhenItExists)
{
    const struct
    {
        int chosen;
        int shown;
    } cases[] = { { -1, 0 }, { 0, 0 }, { 2, 2 }, { 5, 0 } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.chosen);
        TestSwitch screen(kFeedUrls, each.chosen);
        screen.resize(320, 416);
        screen.loadViewIfNeeded();
        EXPECT_EQ(screen.selectedIndex(), each.shown);
        EXPECT_EQ(screen.selectedViewController(), screen.viewControllers().at(each.shown));
        EXPECT_EQ(screen.tabBar()->selectedTabIndex(), each.shown);
        EXPECT_EQ(screen.selectedViewController()->geometry(), QRect(0, 0, 320, 372));
        for (Screen* child : screen.viewControllers())
            EXPECT_EQ(child->isVisibleTo(&screen), child == screen.selectedViewController());
    }
}

TEST_F(QXTabBarControllerTest, BeforeLoadingNoChildIsSelected)
{
    TestSwitch screen(kFeedUrls);
    // Before loading, nothing is selected, so the index is kNotFound and both lookups return null.
    EXPECT_EQ(screen.selectedIndex(), QXTabBarController::kNotFound);
    EXPECT_EQ(screen.selectedViewController(), nullptr);
    EXPECT_EQ(screen.topScreen(), nullptr);
}

TEST_F(QXTabBarControllerTest, TheSelectedChildAppearsAndDisappearsWithTheSwitchScreen)
{
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls));
    // Showing the switch screen makes its first child appear.
    EXPECT_EQ(takeLog(), (QStringList { "全部 willAppear", "全部 didAppear" }));

    screen->setSelectedIndex(1);
    EXPECT_EQ(takeLog(),
        (QStringList {
            "全部 willDisappear", "全部 didDisappear", "好友 willAppear", "好友 didAppear" }));

    // Removing the root from the window makes the selected child disappear.
    m_window->setRootScreen(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(takeLog(), (QStringList { "好友 willDisappear", "好友 didDisappear" }));
}

TEST_F(QXTabBarControllerTest, ASwitchScreenNotOnScreenSendsNoAppearanceCalls)
{
    TestSwitch screen(kFeedUrls);
    screen.resize(320, 416);
    screen.loadViewIfNeeded();
    screen.setSelectedIndex(2);
    // The switch screen was never shown, so switching sends no calls and no child counts as
    // appeared.
    EXPECT_TRUE(m_log->isEmpty());
    for (Screen* child : screen.viewControllers())
        EXPECT_FALSE(child->isAppeared());
}

TEST_F(QXTabBarControllerTest, ATabTouchSlidesTheNewChildInFromItsSide)
{
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls));
    takeLog();
    // Makes the slide take time, so the state right after the tap can be checked.
    Animator::setTimeScale(1);
    const QList<Screen*> children = screen->viewControllers();
    const int width = screen->containerView()->width();

    touch::tap(screen->tabBar()->tabView(2));
    ASSERT_TRUE(screen->isSwitching());
    // A higher index starts one container width to the right. A lower index starts at -width on
    // the left.
    EXPECT_EQ(children.at(2)->pos(), QPoint(width, 0)); // from the right
    EXPECT_EQ(children.at(2)->appearance(), Screen::Appearance::Appearing);
    EXPECT_EQ(children.at(0)->appearance(), Screen::Appearance::Disappearing);
    EXPECT_EQ(screen->selectedIndex(), 2);
    settle(screen);
    EXPECT_EQ(children.at(2)->geometry(), screen->containerView()->rect());
    EXPECT_FALSE(children.at(0)->isVisibleTo(screen));
    // Both "will" calls come before both "did" calls, matching the slide.
    EXPECT_EQ(takeLog(),
        (QStringList {
            "全部 willDisappear", "附近 willAppear", "全部 didDisappear", "附近 didAppear" }));

    touch::tap(screen->tabBar()->tabView(0));
    ASSERT_TRUE(screen->isSwitching());
    EXPECT_EQ(children.at(0)->pos(), QPoint(-width, 0)); // from the left
    settle(screen);
    EXPECT_EQ(children.at(0)->pos(), QPoint(0, 0));
    EXPECT_EQ(screen->tabBar()->selectedTabIndex(), 0);
}

TEST_F(QXTabBarControllerTest, ASecondTouchDuringASlideFinishesTheFirst)
{
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls));
    takeLog();
    Animator::setTimeScale(1);
    const QList<Screen*> children = screen->viewControllers();

    touch::tap(screen->tabBar()->tabView(1));
    touch::tap(screen->tabBar()->tabView(2));
    settle(screen);
    // The second tap finishes the first switch, including its did calls, before the next one
    // begins.
    EXPECT_EQ(takeLog(),
        (QStringList { "全部 willDisappear", "好友 willAppear", "全部 didDisappear",
            "好友 didAppear", "好友 willDisappear", "附近 willAppear", "好友 didDisappear",
            "附近 didAppear" }));
    EXPECT_EQ(screen->selectedViewController(), children.at(2));
    EXPECT_FALSE(children.at(0)->isVisibleTo(screen));
    EXPECT_FALSE(children.at(1)->isVisibleTo(screen));
    EXPECT_EQ(children.at(2)->geometry(), screen->containerView()->rect());
}

TEST_F(QXTabBarControllerTest, TouchingTheSelectedTabMakesItsChildAppearAgain)
{
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls));
    takeLog();
    Screen* first = screen->selectedViewController();
    // Moved out of place, to check that touching the selected tab puts it back to fill the
    // container.
    first->move(5, 5);
    touch::tap(screen->tabBar()->tabView(0));
    settle(screen);
    // Only appear calls are sent, with no disappear calls before them.
    EXPECT_EQ(takeLog(), (QStringList { "全部 willAppear", "全部 didAppear" }));
    EXPECT_EQ(screen->selectedViewController(), first);
    EXPECT_EQ(first->geometry(), screen->containerView()->rect());
    EXPECT_TRUE(first->isVisibleTo(screen));
    EXPECT_TRUE(first->isAppeared());

    // The same again after a switch: only the touched tab's child hears it.
    touch::tap(screen->tabBar()->tabView(1));
    settle(screen);
    takeLog();
    touch::tap(screen->tabBar()->tabView(1));
    settle(screen);
    EXPECT_EQ(takeLog(), (QStringList { "好友 willAppear", "好友 didAppear" }));
}

TEST_F(QXTabBarControllerTest, ChoosingTheSelectedIndexFromCodeSendsNoAppearanceCalls)
{
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls));
    takeLog();
    // What a screen does when it comes back after a publish: select the first tab and
    // reload, while its child has just appeared with it.
    screen->setSelectedIndex(0);
    // Setting the current index from code, with or without animation, and reloading all send
    // nothing.
    screen->setSelectedIndex(0, true);
    screen->reload();
    EXPECT_TRUE(m_log->isEmpty()) << m_log->join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(screen->selectedViewController()->isAppeared());

    // Coming back on screen: one appearance, not two.
    m_window->rootScreen()->beginAppearanceTransition(false, false);
    m_window->rootScreen()->endAppearanceTransition();
    takeLog();
    m_window->rootScreen()->beginAppearanceTransition(true, false);
    screen->setSelectedIndex(0);
    m_window->rootScreen()->endAppearanceTransition();
    EXPECT_EQ(takeLog(), (QStringList { "全部 willAppear", "全部 didAppear" }));
}

TEST_F(QXTabBarControllerTest, EverySwitchClearsTheRightButtonUnlessTheSubclassSetsItAgain)
{
    TestSwitch screen(kFeedUrls);
    screen.resize(320, 416);
    screen.loadViewIfNeeded();
    // Switching tabs clears the right item unless the subclass sets one again.
    screen.setRightBarItem(new QWidget());
    screen.setSelectedIndex(1);
    EXPECT_EQ(screen.rightBarItem(), nullptr);

    screen.keepsRightButton = true;
    screen.setSelectedIndex(2);
    EXPECT_NE(screen.rightBarItem(), nullptr);
}

TEST_F(QXTabBarControllerTest, AnIndexWithoutAChildIsIgnoredOnceLoaded)
{
    TestSwitch screen(kFeedUrls);
    screen.resize(320, 416);
    screen.loadViewIfNeeded();
    screen.setSelectedIndex(1);
    // Once loaded, negative indices, indices past the end and kNotFound change nothing. Before
    // loading, an index with no child falls back to the first tab instead.
    for (int index : { -1, 3, 99, int(QXTabBarController::kNotFound) }) {
        screen.setSelectedIndex(index, true);
        EXPECT_EQ(screen.selectedIndex(), 1);
        EXPECT_EQ(screen.selectedViewController(), screen.viewControllers().at(1));
    }
}

TEST_F(QXTabBarControllerTest, ReplacingTheChildrenKeepsTheSelectedOneWhenItStays)
{
    TestSwitch screen(kFeedUrls);
    screen.resize(320, 416);
    screen.loadViewIfNeeded();
    const QList<Screen*> feeds = screen.viewControllers();
    screen.setSelectedIndex(1);

    auto* extra = new LoggingScreen(QStringLiteral("新"), m_log);
    // The selected child moves from index 1 to index 2, and the selection follows the child.
    screen.setViewControllers({ extra, feeds.at(2), feeds.at(1) });
    EXPECT_EQ(screen.selectedViewController(), feeds.at(1));
    EXPECT_EQ(screen.selectedIndex(), 2);
    EXPECT_EQ(titles(screen), (QStringList { "新", "附近", "好友" }));
    EXPECT_EQ(screen.tabBar()->selectedTabIndex(), 2);

    // The selected one goes: the same index, when there is a child there...
    screen.setViewControllers({ feeds.at(0), extra, feeds.at(2) });
    EXPECT_EQ(screen.selectedIndex(), 2);
    EXPECT_EQ(screen.selectedViewController(), feeds.at(2));
    // ...else the first.
    screen.setViewControllers({ feeds.at(1), extra });
    EXPECT_EQ(screen.selectedIndex(), 0);
    EXPECT_EQ(screen.selectedViewController(), feeds.at(1));
    EXPECT_FALSE(feeds.at(2)->isVisible());
}

TEST_F(QXTabBarControllerTest, AChildsNewTitleRenamesItsTab)
{
    TestSwitch screen(kFeedUrls);
    screen.loadViewIfNeeded();
    // Changing a child's title renames its tab, even though no geometry was set.
    screen.viewControllers().at(1)->setTitle(QStringLiteral("朋友"));
    EXPECT_EQ(titles(screen).at(1), QStringLiteral("朋友"));
}

TEST_F(QXTabBarControllerTest, OpeningAChildAsAContainerSelectsIt)
{
    TestSwitch screen(kFeedUrls);
    screen.resize(320, 416);
    screen.loadViewIfNeeded();
    const QList<Screen*> children = screen.viewControllers();
    // Adding or raising a child selects it. A screen that is not a child is ignored and has no
    // switch screen.
    screen.addScreen(children.at(2));
    EXPECT_EQ(screen.topScreen(), children.at(2));
    screen.bringToFront(children.at(1));
    EXPECT_EQ(screen.topScreen(), children.at(1));
    LoggingScreen stranger(QStringLiteral("外"), m_log);
    screen.setSelectedViewController(&stranger);
    EXPECT_EQ(screen.topScreen(), children.at(1));
    EXPECT_EQ(QXTabBarController::switchScreenOf(&stranger), nullptr);
}

TEST_F(QXTabBarControllerTest, MadeChildrenGoWithTheScreenAndHeldOnesStayWithTheNavigator)
{
    Navigator* navigator = AppMap::map()->navigator();
    const int before = Screen::liveCount();
    {
        TestSwitch feeds(kFeedUrls);
        TestSwitch messages(kMessageUrls);
        // Two switch screens, three feed children and two message children.
        EXPECT_EQ(Screen::liveCount(), before + 2 + 3 + 2);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The feed lists are held (one per URL); the message lists were made for the screen.
    EXPECT_EQ(Screen::liveCount(), before + 3);
    Screen* held = navigator->heldScreen(kFeedUrls.at(0));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->parentWidget(), nullptr);

    // A later switch screen gets the same held instances.
    QWidget elsewhere;
    {
        TestSwitch again(kFeedUrls);
        // A new switch screen for the same URLs reuses the held instance.
        EXPECT_EQ(again.viewControllers().at(0), held);
        // A held child taken away to be shown elsewhere stays there when the screen goes.
        again.viewControllers().at(1)->setParent(&elsewhere);
    }
    EXPECT_EQ(navigator->heldScreen(kFeedUrls.at(1))->parentWidget(), &elsewhere);
    // Detached again, because `elsewhere`, as a QWidget, would delete its children when it goes
    // out of scope.
    navigator->heldScreen(kFeedUrls.at(1))->setParent(nullptr);
}

TEST_F(QXTabBarControllerTest, BadgesAndPicture)
{
    QXNavigationStyle::install();
    auto* screen = show(std::make_unique<TestSwitch>(kFeedUrls, 1));
    screen->tabBar()->setBadgeNumber(2, 7);
    EXPECT_EQ(screen->tabBar()->badgeNumber(2), 7);
    EXPECT_FALSE(screen->tabBar()->tabView(2)->badgeRect().isEmpty());
    // A rebuild of the tabs starts without badges.
    screen->reload();
    EXPECT_EQ(screen->tabBar()->badgeNumber(2), 0);
    screen->tabBar()->setBadgeNumber(2, 7);

    const QImage picture = m_window->grabImage();
    keepPicture(picture, QStringLiteral("tab-switch-screen.png"));
    // The bar is drawn: the middle of the selected tab is not the empty window colour.
    const QPoint inBar = screen->tabBar()->tabView(1)->mapTo(m_window.get(), QPoint(35, 22));
    // The point is scaled by devicePixelRatio because the grab is in device pixels, while mapTo
    // gives logical coordinates.
    EXPECT_NE(picture.pixelColor(inBar * picture.devicePixelRatio()),
        picture.pixelColor(QPoint(1, picture.height() / 2)));
}
