/*
 * Tests the app's route table and the AppMap that loads it into the navigator. The tests cover how
 * URLs resolve to a class, initialiser and numeric argument, and how screens are made through
 * registered factories. They also cover how missing or unbuilt screens are reported, how run-time
 * routes are tied to an owner object, and which routes guests, members and other programs may
 * open. Each test starts with a fresh shown window attached to the navigator and the map already
 * loaded. The placeholder factories log every screen they make into m_made as "class initialiser
 * argument", and the tests compare against that log.
 */
#include "core/navigation/AppMap.h"

#include "AppStateTestFixture.h"
#include "core/app/AppDelegate.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/NavigationHook.h"
#include "platform/framework/NavigatorContainer.h"
#include "platform/framework/WebPageScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "support/UpperScreens.h"
#include "support/WarningLog.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Stands in for a screen class of a later subsystem.
class PlaceholderScreen final : public Screen
{
public:
    // Keeps the initialiser and argument the factory was called with, so a test can read them back
    // from the navigation stack.
    PlaceholderScreen(const QString& initialiser, qint64 argument)
        : m_initialiser(initialiser)
        , m_argument(argument)
    { }
    QString m_initialiser;
    qint64 m_argument;
};

// Gives the menu a navigation stack that already holds a plain Screen, so one push leaves it with
// two screens, as the hook test expects.
class PlaceholderMenu final : public Screen, public NavigatorContainer
{
public:
    PlaceholderMenu()
        : m_centre(new NavigationStack(std::make_unique<Screen>(), this))
    { }
    NavigationStack* navigatorStack() const override { return m_centre; }
    NavigationStack* m_centre;
};

// Three passes are made because destroying one object can post more deferred deletions, which must
// all run before the test checks anything.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class AppMapTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        m_window = std::make_unique<Window>();
        m_window->show();
        map()->navigator()->setWindow(m_window.get());
        map()->loadMap();
    }

    void TearDown() override
    {
        // The window is destroyed before settle() so that the deletions it posts run inside this
        // test and not during the next one.
        m_window.reset();
        settle();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    static AppMap* map() { return AppMap::map(); }

    // Registers placeholders: for the plain initialiser and the named ones given.
    void registerPlaceholder(const QString& className, const QStringList& initialisers = { {} })
    {
        for (const QString& init : initialisers) {
            // className and init are captured by value. With an empty initialiser the log line has
            // two spaces, e.g. "SigninViewController  0".
            map()->registerScreen(className, init, [this, className, init](qint64 argument) {
                m_made.append(className + u' ' + init + u' ' + QString::number(argument));
                return std::make_unique<PlaceholderScreen>(init, argument);
            });
        }
    }

    // Switches the shared account from the guest the fixture starts with to a member with a
    // backend token, which changes which routes may open.
    static void signInAsMember()
    {
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setBackendToken(QStringLiteral("token"));
    }

    std::unique_ptr<Window> m_window;
    QStringList m_made;
};

struct RouteCase
{
    const char* url;
    const char* pattern; // nullptr: no route
    // Only read when pattern is set, because a URL with no route has no table row whose kind could
    // be checked.
    AppMap::Kind kind;
    const char* className;
    const char* initialiser;
    qint64 argument;
};

class AppMapRouteTest : public AppMapTest, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(AppMapRouteTest, UrlResolvesToItsRow)
{
    const RouteCase& c = GetParam();
    const std::optional<RouteMatch> match = map()->navigator()->match(QString::fromUtf8(c.url));
    // The streamed message reads match->pattern only when EXPECT_FALSE fails, which means a match
    // exists and the dereference is valid.
    if (!c.pattern) {
        EXPECT_FALSE(match) << c.url << " matched " << match->pattern.toStdString();
        return;
    }
    ASSERT_TRUE(match) << c.url;
    EXPECT_EQ(match->pattern, QString::fromUtf8(c.pattern));
    EXPECT_EQ(match->className, QString::fromUtf8(c.className));
    EXPECT_EQ(match->initialiser, QString::fromUtf8(c.initialiser));
    EXPECT_EQ(match->argument, c.argument);
    // The kind is not part of the match, so it is looked up in the table by the pattern that
    // matched.
    const std::optional<AppMap::RouteEntry> entry = AppMap::entry(match->pattern);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, c.kind);
}

using K = AppMap::Kind;

INSTANTIATE_TEST_SUITE_P(Table, AppMapRouteTest,
    ::testing::Values(
        RouteCase { "qx://main", "qx://main", K::Shared, "MenuViewController", "", 0 },
        RouteCase { "qx://user/me", "qx://user/me", K::PushWithInitialiser, "ProfileViewController",
            "initWithMe", 0 },
        RouteCase { "qx://user/42", "qx://user/(initWithUserId:)", K::Push, "ProfileViewController",
            "initWithUserId:", 42 },
        RouteCase { "qx://user/abc", nullptr, K::Push, "", "", 0 },
        RouteCase { "qx://user/9223372036854775808", nullptr, K::Push, "", "", 0 },
        RouteCase { "qx://user/-3", nullptr, K::Push, "", "", 0 },
        RouteCase { "qx://account/forgetpassword/1", "qx://account/forgetpassword/(initWithType:)",
            K::Push, "ForgetPasswordViewController", "initWithType:", 1 },
        RouteCase { "qx://activity/7", "qx://activity/(initWithActivityId:)", K::Push,
            "ActivityDetailViewController", "initWithActivityId:", 7 },
        RouteCase { "qx://activityList/2", "qx://activityList/(initWithActivityType:)", K::Push,
            "ActivitiesListViewController", "initWithActivityType:", 2 },
        RouteCase { "http://example.org/a", "*", K::Push, "WebPageScreen", "", 0 },
        RouteCase { "https://example.org", "*", K::Push, "WebPageScreen", "", 0 },
        RouteCase {
            "qx://main/feeds", "qx://main/feeds", K::Shared, "FeedSwitchController", "", 0 },
        RouteCase { "qx://main/feeds/2", "qx://main/feeds/(initWithType:)", K::Shared,
            "FeedListViewController", "initWithType:", 2 },
        RouteCase {
            "qx://account/signin", "qx://account/signin", K::Modal, "SigninViewController", "", 0 },
        RouteCase { "qx://user/me/friends/list", "qx://user/me/friends/list",
            K::PushWithInitialiser, "FriendsListViewController", "initWithMe", 0 },
        RouteCase { "qx://user/5/friends/list", "qx://user/(initWithUserId:)/friends/list", K::Push,
            "FriendsListViewController", "initWithUserId:", 5 },
        RouteCase { "qx://user/me/friends/add/message", "qx://user/me/friends/add/message",
            K::Modal, "MessageInvitationViewController", "", 0 },
        RouteCase { "qx://message/chat/history/9", "qx://message/chat/history/(initWithUserId:)",
            K::Push, "ChattingHistoryViewController", "initWithUserId:", 9 },
        RouteCase { "qx://message/chat/history", nullptr, K::Push, "", "", 0 },
        RouteCase {
            "qx://message/@me", "qx://message/@me", K::Push, "AtMeListViewController", "", 0 },
        RouteCase { "qx://message/@me_fast", "qx://message/@me_fast", K::Shared,
            "AtMeListViewController", "", 0 },
        RouteCase { "qx://media/photo/3", "qx://media/photo/(initWithPhotoId:)", K::Push,
            "MediaDetailViewController", "initWithPhotoId:", 3 },
        RouteCase { "qx://nearbyList/switch/1", "qx://nearbyList/switch/(initWithSelectedIndex:)",
            K::Push, "NearbyListSwitchViewController", "initWithSelectedIndex:", 1 },
        RouteCase { "qx://root", "qx://root", K::Shared, "QXRootViewController", "", 0 },
        // Identifiers in URL form and run-time routes not added: no route.
        RouteCase { "qx://fromAlbum", nullptr, K::Push, "", "", 0 },
        RouteCase { "qx://notification/tappedItem/1", nullptr, K::Push, "", "", 0 },
        RouteCase { "qx://welcome/5", nullptr, K::Push, "", "", 0 }));

TEST_F(AppMapTest, EveryRowOfTheTableIsReachable)
{
    const QList<AppMap::RouteEntry>& table = AppMap::routeTable();
    // The table has 53 rows. Comparing the whole ordered list shows that the navigator took every
    // row in table order, and dropped none as shadowed or duplicate.
    ASSERT_EQ(table.size(), 53);
    QStringList patterns;
    for (const AppMap::RouteEntry& e : table)
        patterns.append(e.pattern);
    EXPECT_EQ(map()->navigator()->patterns(), patterns); // none shadowed or refused

    // A sample URL of each row resolves to that very row.
    const QRegularExpression parameter(QStringLiteral("\\([A-Za-z:]+\\)"));
    for (const AppMap::RouteEntry& e : table) {
        // The catch-all "*" row has no URL of its own to build a sample from, so it is skipped.
        if (e.pattern == QLatin1String("*"))
            continue;
        QString url = e.pattern;
        url.replace(parameter, QStringLiteral("12"));
        const std::optional<RouteMatch> match = map()->navigator()->match(url);
        ASSERT_TRUE(match) << url.toStdString();
        EXPECT_EQ(match->pattern, QString(e.pattern)) << url.toStdString();
    }
}

TEST_F(AppMapTest, SecondLoadRegistersNothing)
{
    ASSERT_TRUE(map()->isLoaded());
    // One route is removed by hand so the test can see whether a second loadMap() puts it back. It
    // does not, and 52 of the 53 patterns remain.
    ASSERT_TRUE(map()->navigator()->removeRoute(QStringLiteral("qx://main/shareCard")));
    map()->loadMap();
    EXPECT_FALSE(map()->navigator()->hasRoute(QStringLiteral("qx://main/shareCard")));
    EXPECT_EQ(map()->navigator()->patterns().size(), 52);

    // reload() registers the table again even though the map is already loaded, so the removed
    // route comes back.
    map()->reload(); // the one way to register it again
    EXPECT_TRUE(map()->navigator()->hasRoute(QStringLiteral("qx://main/shareCard")));
}

TEST_F(AppMapTest, RegisteredClassesOpenWithTheirInitialisers)
{
    map()->registerScreen(QStringLiteral("MenuViewController"),
        [](qint64) { return std::make_unique<PlaceholderMenu>(); });
    registerPlaceholder(QStringLiteral("ProfileViewController"),
        { QStringLiteral("initWithMe"), QStringLiteral("initWithUserId:") });
    registerPlaceholder(
        QStringLiteral("ActivityDetailViewController"), { QStringLiteral("initWithActivityId:") });

    Screen* menu = map()->openUrl(QStringLiteral("qx://main"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(map()->openUrl(QStringLiteral("qx://main")), menu);
    EXPECT_EQ(map()->navigator()->rootScreen(), menu);

    map()->openUrl(QStringLiteral("qx://user/me"));
    map()->openUrl(QStringLiteral("qx://user/42"));
    map()->openUrl(QStringLiteral("qx://activity/7"));
    settle();
    // The log proves which initialiser each URL chose: "me" picks initWithMe with argument 0, and
    // a number picks initWithUserId: with that number.
    EXPECT_EQ(m_made,
        (QStringList { "ProfileViewController initWithMe 0",
            "ProfileViewController initWithUserId: 42",
            "ActivityDetailViewController initWithActivityId: 7" }));
    // The activity was opened last, so it sits on top of the menu's centre stack with argument 7.
    auto* top = static_cast<PlaceholderScreen*>(
        static_cast<PlaceholderMenu*>(menu)->navigatorStack()->topScreen());
    EXPECT_EQ(top->m_argument, 7);
}

TEST_F(AppMapTest, RoutesWithoutAScreenOpenNothing)
{
    registerPlaceholder(QStringLiteral("QXRootViewController"));
    for (const char* url : { "qx://welcome", "qx://user/42", "qx://account/signin", "qx://root",
             "qx://nowhere", "qx://fromAlbum", "file:///etc/passwd", "mailto:a@example.org" }) {
        EXPECT_EQ(map()->openUrl(QString::fromLatin1(url)), nullptr) << url;
    }
    EXPECT_TRUE(m_made.isEmpty()); // the root screen is never made through its route
    EXPECT_EQ(map()->navigator()->rootScreen(), nullptr);
    EXPECT_TRUE(map()->navigator()->currentUrl().isEmpty());
}

// A route whose screen is missing says so by name, once, however often it is opened.
TEST_F(AppMapTest, AMissingScreenIsReportedOnceByName)
{
    // The log collects warnings only while it is alive, so it counts just the six opens below.
    WarningLog log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map()->openUrl(QStringLiteral("qx://user/42")), nullptr);
        EXPECT_EQ(map()->openUrl(QStringLiteral("qx://user/me")), nullptr);
    }
    // Three attempts per URL still give one warning per class-and-initialiser pair, and the two
    // ProfileViewController pairs are counted apart.
    EXPECT_EQ(log.count(QStringLiteral("ProfileViewController initWithUserId:")), 1);
    EXPECT_EQ(log.count(QStringLiteral("ProfileViewController initWithMe")), 1);
}

// The start-up check: every route's screen is registered, the root is made directly,
// and classes of later subsystems are listed as unbuilt. A route that is neither is
// named.
TEST_F(AppMapTest, StartUpCheckNamesRoutesWithoutTheirScreen)
{
    // withoutUpperScreens() leaves out the classes that belong to later subsystems, so only this
    // subsystem's missing screens are compared.
    EXPECT_EQ(withoutUpperScreens(map()->unregisteredScreens()),
        QStringList({
            "QXWelcomeViewController",
            "SigninViewController",
            "SignupViewController",
            "ForgetPasswordViewController initWithType:",
            "MenuViewController",
            "QXSettingViewController",
        }));
    {
        WarningLog log;
        // The failed check names each missing class once, with "not registered: " in front of it.
        EXPECT_FALSE(map()->checkScreensRegistered());
        EXPECT_EQ(log.count(QStringLiteral("not registered: MenuViewController")), 1);
    }
    registerPlaceholder(QStringLiteral("QXWelcomeViewController"));
    registerPlaceholder(QStringLiteral("SigninViewController"));
    registerPlaceholder(QStringLiteral("SignupViewController"));
    registerPlaceholder(QStringLiteral("ForgetPasswordViewController"), { "initWithType:" });
    registerPlaceholder(QStringLiteral("MenuViewController"));
    registerPlaceholder(QStringLiteral("QXSettingViewController"));
    // Registers the later subsystems' classes as well, since the check passes only when nothing at
    // all is unregistered.
    registerUpperPlaceholders();
    EXPECT_TRUE(map()->unregisteredScreens().isEmpty());
    WarningLog log;
    EXPECT_TRUE(map()->checkScreensRegistered());
    EXPECT_TRUE(log.messages().isEmpty());

    // Every class the table names is either registered, unbuilt or made directly.
    for (const AppMap::RouteEntry& e : AppMap::routeTable()) {
        const QString name(e.className);
        const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
        // Rows that give no initialiser take the parameter name from their pattern, the same key
        // that registerScreen was given.
        const QString initialiser = !e.initialiser.isEmpty() ? QString(e.initialiser)
            : pattern                                        ? pattern->parameterName()
                                                             : QString();
        // A row passes if it is never reached, is the web page class, is listed as unbuilt, or has
        // a factory for its class and initialiser.
        EXPECT_TRUE(e.reach == AppMap::Reach::Never || name == QString(AppMap::kWebPageClass)
            || AppMap::unbuiltScreens().contains(name) || map()->hasScreen(name, initialiser))
            << e.pattern.data();
    }
    // A class registered while still listed as unbuilt is named.
    if (AppMap::unbuiltScreens().isEmpty())
        return;
    const QString stillUnbuilt = AppMap::unbuiltScreens().constFirst();
    registerPlaceholder(stillUnbuilt);
    WarningLog stale;
    // A class that is registered but still listed as unbuilt does not fail the check. It only adds
    // one warning naming it.
    EXPECT_TRUE(map()->checkScreensRegistered());
    EXPECT_EQ(stale.count(stillUnbuilt + QStringLiteral(" is registered but still listed")), 1);
}

TEST_F(AppMapTest, WebAddressesGetTheWebPageScreen)
{
    // The caller owns the new screen. An http address gets a WebPageScreen that keeps the full
    // URL, path included.
    std::unique_ptr<Screen> page
        = map()->navigator()->newScreenForUrl(QStringLiteral("http://example.org/about"));
    auto* web = dynamic_cast<WebPageScreen*>(page.get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl(QStringLiteral("http://example.org/about")));
}

TEST_F(AppMapTest, RunTimeRoutesLiveAsLongAsTheirScreen)
{
    registerPlaceholder(
        QStringLiteral("WelcomeDetailViewController"), { QStringLiteral("initWithMediaId:") });
    // The run-time routes below are tied to this object's lifetime. The test deletes it itself
    // later on.
    auto* welcome = new QObject;
    ASSERT_TRUE(map()->addRoute(AppMap::kWelcomeDetailRoute, welcome));
    // Only the known run-time routes can be added, so an arbitrary pattern is refused even with a
    // valid owner.
    EXPECT_FALSE(map()->addRoute(QStringLiteral("qx://not/a/runtime/route"), welcome));
    int sina = 0;
    ASSERT_TRUE(map()->addActionRoute(AppMap::kSinaSigninRoute, welcome, [&sina] { ++sina; }));

    const auto detail = map()->navigator()->match(QStringLiteral("qx://welcome/5"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->className, QStringLiteral("WelcomeDetailViewController"));
    EXPECT_EQ(detail->argument, 5);
    EXPECT_NE(map()->openUrl(QStringLiteral("qx://welcome/5")), nullptr);
    map()->openUrl(AppMap::kSinaSigninRoute);
    EXPECT_EQ(sina, 1);

    // Deleting the owner takes both routes away. The welcome URL no longer matches, and the action
    // route no longer runs its callback, so the count stays at 1.
    delete welcome;
    EXPECT_FALSE(map()->navigator()->match(QStringLiteral("qx://welcome/5")));
    map()->openUrl(AppMap::kSinaSigninRoute);
    EXPECT_EQ(sina, 1);
}

TEST_F(AppMapTest, OtherProgramsReachOnlyContentRoutesOfAMember)
{
    registerPlaceholder(
        QStringLiteral("ProfileViewController"), { QStringLiteral("initWithUserId:") });
    registerPlaceholder(QStringLiteral("SignupViewController"));
    registerPlaceholder(QStringLiteral("QXRootViewController"));
    int sina = 0;
    QObject owner;
    map()->addActionRoute(AppMap::kSinaSigninRoute, &owner, [&sina] { ++sina; });

    // While the account is a guest, a URL from another program is refused even for a content
    // route.
    EXPECT_FALSE(map()->acceptsFromOutside(QStringLiteral("qx://user/42"))); // a guest
    signInAsMember();
    // Even a member is refused these from outside: the root, menu, welcome, sign-up and share
    // routes, a modal route, the action route, web addresses and unknown URLs. That is why neither
    // the callback nor any factory runs.
    for (const char* refused : { "qx://root", "qx://main", "qx://welcome", "qx://account/signup",
             "qx://main/shareCard", "qx://user/me/friends/add/message", "qx://account/sina/signin",
             "http://example.org", "qx://nowhere" })
        EXPECT_FALSE(map()->openExternalUrl(QString::fromLatin1(refused))) << refused;
    EXPECT_EQ(sina, 0);
    EXPECT_TRUE(m_made.isEmpty());

    // A member's content route with an argument is accepted and builds its screen.
    EXPECT_TRUE(map()->openExternalUrl(QStringLiteral("qx://user/42")));
    EXPECT_EQ(m_made, QStringList { "ProfileViewController initWithUserId: 42" });
}

TEST_F(AppMapTest, OpenOptionLetsAGuestReachOnlyWhatAGuestsTapsReach)
{
    for (const char* name : { "MenuViewController", "QXSettingViewController",
             "QXWelcomeViewController", "SigninViewController" })
        registerPlaceholder(QString::fromLatin1(name));
    registerPlaceholder(
        QStringLiteral("ProfileViewController"), { QStringLiteral("initWithUserId:") });
    ASSERT_TRUE(AppAccount::account().isAnonymous());
    // The guest's welcome screen is opened first so the queued URLs have a first screen to follow.
    // m_made is then cleared so only the queued opens are logged.
    ASSERT_NE(map()->openUrl(QStringLiteral("qx://welcome")), nullptr); // the guest's first screen
    m_made.clear();

    QStringList said;
    const auto report = [&said](const QString& why) { said << why; };
    for (const char* url :
        { "qx://main", "qx://main/setting", "qx://user/0", "qx://nowhere", "qx://account/signin" })
        map()->openAfterFirstScreen(QString::fromLatin1(url), report);
    settle();
    // Of the five URLs only the sign-in screen is made. The three member-only routes each report a
    // reason that mentions members, and the unknown URL reports that it opens nothing, which gives
    // four reports.
    EXPECT_EQ(m_made, QStringList { "SigninViewController  0" });
    ASSERT_EQ(said.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(said[i].contains(u"members")) << said[i].toStdString();
    EXPECT_EQ(said[3], "qx://nowhere opens nothing");

    // A member opens the same routes.
    signInAsMember();
    said.clear();
    m_made.clear();
    // After signing in, the same settings route opens with no report.
    map()->openAfterFirstScreen(QStringLiteral("qx://main/setting"), report);
    settle();
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(m_made, QStringList { "QXSettingViewController  0" });
}

TEST_F(AppMapTest, OpenOptionKeepsAMemberOffTheGuestWallAndAsksAGuestToJoin)
{
    for (const char* name :
        { "MenuViewController", "QXSettingViewController", "QXWelcomeViewController" })
        registerPlaceholder(QString::fromLatin1(name));
    QStringList refused;
    // The handler receives the URL a guest was refused. Here it is used to show that the guest is
    // asked to join instead of getting a report.
    map()->setGuestRefusedHandler([&refused](const QString& url) { refused << url; });
    QStringList said;
    const auto report = [&said](const QString& why) { said << why; };

    // A guest on the wall who opens a member's screen is asked to join.
    ASSERT_NE(map()->openUrl(QStringLiteral("qx://welcome")), nullptr);
    m_made.clear();
    map()->openAfterFirstScreen(QStringLiteral("qx://main/setting"), report);
    settle();
    EXPECT_TRUE(m_made.isEmpty());
    EXPECT_EQ(refused, QStringList { "qx://main/setting" });
    EXPECT_TRUE(map()->opensForCurrentAccount(QStringLiteral("qx://welcome")));

    // A member who opens the guest's wall stays where he is, and is not asked to join.
    signInAsMember();
    said.clear();
    refused.clear();
    // The welcome wall belongs to guests, so for a member it does not open. The member gets one
    // report naming a guest's screen, and the refusal handler is not called.
    EXPECT_FALSE(map()->opensForCurrentAccount(QStringLiteral("qx://welcome")));
    map()->openAfterFirstScreen(QStringLiteral("qx://welcome"), report);
    settle();
    EXPECT_TRUE(m_made.isEmpty());
    EXPECT_TRUE(refused.isEmpty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(u"guest's screen")) << said[0].toStdString();
}

TEST_F(AppMapTest, HookAnswersTheDelegateAndOpensUrlsQueuedAtStartUp)
{
    // Connects the core navigation hook to this map, so that CoreHooks::navigator() used below
    // works on it.
    installNavigation();
    map()->registerScreen(QStringLiteral("MenuViewController"),
        [](qint64) { return std::make_unique<PlaceholderMenu>(); });
    registerPlaceholder(
        QStringLiteral("ProfileViewController"), { QStringLiteral("initWithUserId:") });
    signInAsMember();
    AppDelegate delegate;

    EXPECT_FALSE(CoreHooks::navigator().hasCurrentUrl());
    // The delegate accepts the URL but queues it, because there is no current screen yet to push
    // onto.
    EXPECT_TRUE(delegate.applicationHandleOpenURL(QUrl(QStringLiteral("qx://user/42"))));
    EXPECT_EQ(delegate.pendingUrls().size(), 1); // waits for the first screen
    EXPECT_TRUE(m_made.isEmpty());

    // Opening the menu gives the navigator a current screen, which releases the queued URL onto
    // the menu's stack.
    auto* menu = static_cast<PlaceholderMenu*>(map()->openUrl(QStringLiteral("qx://main")));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(CoreHooks::navigator().hasCurrentUrl());
    settle();
    EXPECT_TRUE(delegate.pendingUrls().isEmpty());
    EXPECT_EQ(m_made, QStringList { "ProfileViewController initWithUserId: 42" });
    // Two screens: the plain screen the menu's stack starts with, plus the profile that was
    // pushed.
    EXPECT_EQ(menu->navigatorStack()->count(), 2);

    // The --open option opens any route of the app, but also waits for a first screen.
    map()->navigator()->closeAllScreens();
    registerPlaceholder(QStringLiteral("QXSettingViewController"));
    map()->openAfterFirstScreen(QStringLiteral("qx://main/setting"));
    settle();
    EXPECT_FALSE(m_made.contains(QStringLiteral("QXSettingViewController  0")));
    menu = static_cast<PlaceholderMenu*>(map()->openUrl(QStringLiteral("qx://main")));
    settle();
    EXPECT_TRUE(m_made.contains(QStringLiteral("QXSettingViewController  0")));
    EXPECT_EQ(menu->navigatorStack()->count(), 2);

    // Later URLs from outside still pass the same check.
    CoreHooks::navigator().openUrl(QStringLiteral("qx://root"));
    EXPECT_EQ(map()->navigator()->rootScreen(), menu);
}

} // namespace
