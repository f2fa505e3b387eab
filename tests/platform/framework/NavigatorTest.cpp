/*
 * Tests Navigator, which matches URLs against registered routes and builds, holds and shows their
 * screens in a window. A route's kind decides where its screen goes. Push screens are new at every
 * opening and go on the current stack. Shared screens are held per URL and brought back. Modal
 * screens get their own stack from the window's ModalPresenter. A root that is a
 * NavigatorContainer takes pushes on its centre stack. Each test gets a fresh window and navigator
 * at time scale 0, and compares Screen::liveCount with a baseline to catch screens left alive.
 */
#include "platform/framework/Navigator.h"

#include "platform/framework/NavigatorContainer.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "support/WarningLog.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DummyScreen final : public Screen
{
public:
    // Keeps the argument that the route match parsed from the URL, so tests can check it.
    DummyScreen(const QString& name, qint64 argument)
        : m_argument(argument)
    {
        setTitle(name);
    }
    [[nodiscard]] qint64 argument() const { return m_argument; }
    // Counts viewDidLoad calls across all instances; a test resets it before relying on it.
    static inline int loads = 0;

protected:
    void viewDidLoad() override { ++loads; }

private:
    qint64 m_argument;
};

// A root that holds one centre stack, like the side menu.
class DummyContainer final : public Screen, public NavigatorContainer
{
public:
    // The centre stack is a child of the container, so it and its root screen go with the
    // container; a test counts all three as live screens.
    DummyContainer()
        : m_centre(
            new NavigationStack(std::make_unique<DummyScreen>(QStringLiteral("centre"), 0), this))
    { }
    NavigationStack* navigatorStack() const override { return m_centre; }

protected:
    // Keeps the centre stack filling the container whenever it is resized.
    void resizeEvent(QResizeEvent*) override { m_centre->setGeometry(rect()); }

private:
    NavigationStack* m_centre;
};

// Called after openings and closings so stacks and screen counts are checked only once queued work
// has run.
void settle()
{
    // Slides end at once at time scale 0; their completions and deletions are queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        m_window = std::make_unique<Window>();
        m_window->show();
        m_navigator = std::make_unique<Navigator>();
        m_navigator->setWindow(m_window.get());
        // The baseline is taken after the window and navigator exist, so liveCount checks count
        // only the screens a test makes.
        m_baseline = Screen::liveCount();
    }

    void TearDown() override
    {
        // The navigator is destroyed before the window it shows screens in, then settle lets
        // deferred deletions finish.
        m_navigator.reset();
        m_window.reset();
        settle();
        Animator::setTimeScale(1);
    }

    // A route whose screens are DummyScreens named after the pattern.
    void add(const QString& pattern, RouteKind kind = RouteKind::Push)
    {
        Route route;
        route.pattern = pattern;
        route.kind = kind;
        route.className = QStringLiteral("DummyScreen");
        // Counts each build per pattern in m_created and passes the number parsed from the URL to
        // the screen.
        route.factory = [this, pattern](const RouteMatch& match) -> std::unique_ptr<Screen> {
            ++m_created[pattern];
            return std::make_unique<DummyScreen>(pattern, match.argument);
        };
        ASSERT_TRUE(m_navigator->addRoute(std::move(route)));
    }

    void addContainer(const QString& pattern)
    {
        Route route;
        route.pattern = pattern;
        route.kind = RouteKind::Shared;
        route.factory = [this, pattern](const RouteMatch&) -> std::unique_ptr<Screen> {
            ++m_created[pattern];
            return std::make_unique<DummyContainer>();
        };
        ASSERT_TRUE(m_navigator->addRoute(std::move(route)));
    }

    NavigationStack* rootStack() const
    {
        // Null when the root is not a NavigationStack, as when a container is the root.
        return qobject_cast<NavigationStack*>(m_navigator->rootScreen());
    }

    ModalPresenter* modals() const { return ModalPresenter::forWindow(m_window.get()); }

    std::unique_ptr<Window> m_window;
    std::unique_ptr<Navigator> m_navigator;
    QHash<QString, int> m_created;
    int m_baseline = 0;
};

TEST_F(NavigatorTest, LiteralRouteWinsWhicheverWasAddedFirst)
{
    // The parameterised routes are added before the literal ones, yet matching still prefers the
    // literal segment.
    add(QStringLiteral("qx://user/(initWithUserId:)"));
    add(QStringLiteral("qx://user/me"));
    add(QStringLiteral("qx://user/(initWithUserId:)/friends/list"));
    add(QStringLiteral("qx://user/me/friends/list"));

    const auto me = m_navigator->match(QStringLiteral("qx://user/me"));
    ASSERT_TRUE(me);
    EXPECT_EQ(me->pattern, QStringLiteral("qx://user/me"));
    EXPECT_FALSE(me->hasArgument);

    // The number in the argument position is parsed into argument, and the initialiser is the name
    // in parentheses.
    const auto user = m_navigator->match(QStringLiteral("qx://user/42/friends/list"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->pattern, QStringLiteral("qx://user/(initWithUserId:)/friends/list"));
    EXPECT_EQ(user->initialiser, QStringLiteral("initWithUserId:"));
    EXPECT_EQ(user->argument, 42);

    // A non-number fails to match, and so does a number too large for the argument: 20 digits
    // exceed a qint64.
    EXPECT_FALSE(m_navigator->match(QStringLiteral("qx://user/abc")));
    EXPECT_FALSE(m_navigator->match(QStringLiteral("qx://user/99999999999999999999")));
}

TEST_F(NavigatorTest, FallbackTakesOtherSchemesButNoUnknownAppRoute)
{
    // The "*" route catches URLs of other schemes, but an app-scheme URL with no route of its own
    // gets no match.
    add(QStringLiteral("*"));
    add(QStringLiteral("qx://main"));
    const auto web = m_navigator->match(QStringLiteral("http://example.org/page"));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->pattern, QStringLiteral("*"));
    // isAppUrl goes by scheme, so an unrouted qx URL still counts as the app's.
    EXPECT_TRUE(m_navigator->isAppUrl(QStringLiteral("qx://anything")));
    EXPECT_FALSE(m_navigator->isAppUrl(QStringLiteral("http://example.org")));

    EXPECT_FALSE(m_navigator->match(QStringLiteral("qx://nothing/here")));
    // A failed opening leaves no root and no current URL.
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://nothing/here")), nullptr);
    EXPECT_EQ(m_navigator->rootScreen(), nullptr);
    EXPECT_TRUE(m_navigator->currentUrl().isEmpty());
}

TEST_F(NavigatorTest, AUrlWithoutARouteIsLoggedOnceWithoutItsQuery)
{
    add(QStringLiteral("qx://main"));
    WarningLog log;
    // Three failed openings give one message, and the query is left out of it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            m_navigator->openUrl(QStringLiteral("qx://nothing/here?session=s3cret")), nullptr);
    EXPECT_EQ(log.messages(), QStringList({ "navigator: no route for \"qx://nothing/here\"" }));
}

TEST_F(NavigatorTest, RoutesOfTheSameShapeReplaceEachOtherAndBadOnesAreRefused)
{
    // Both patterns have one parameter in the same place, so the second replaces the first.
    add(QStringLiteral("qx://activity/(initWithActivityId:)"));
    add(QStringLiteral("qx://activity/(initWithActivityType:)"));
    EXPECT_EQ(m_navigator->patterns(), QStringList { "qx://activity/(initWithActivityType:)" });

    Route noScreen;
    noScreen.pattern = QStringLiteral("qx://empty");
    // A route with neither a factory nor an action is refused.
    EXPECT_FALSE(m_navigator->addRoute(noScreen));
    Route malformed;
    malformed.pattern = QStringLiteral("qx://a/(x:)/(y:)");
    malformed.action = [](const RouteMatch&) {};
    // A pattern with two parameters is refused even though it has an action, and the route count
    // stays at one.
    EXPECT_FALSE(m_navigator->addRoute(malformed));
    EXPECT_EQ(m_navigator->patterns().size(), 1);
}

TEST_F(NavigatorTest, FirstScreenBecomesRootStackBeneathTheCoverAndLaterOnesArePushed)
{
    // The cover is the window's root before any route opens.
    auto* cover = new Screen;
    m_window->setRootScreen(cover);
    add(QStringLiteral("qx://welcome"));
    add(QStringLiteral("qx://detail/(initWithId:)"));

    Screen* welcome = m_navigator->openUrl(QStringLiteral("qx://welcome"));
    ASSERT_NE(welcome, nullptr);
    NavigationStack* stack = rootStack();
    ASSERT_NE(stack, nullptr);
    // The navigator adds its stack to the window while the cover stays the root in front.
    EXPECT_EQ(m_window->addedScreens(), QList<Screen*> { stack });
    EXPECT_EQ(m_window->rootScreen(), cover); // the cover stays in front
    EXPECT_EQ(stack->rootScreen(), welcome);

    // Two openings of the same push URL give two screens, pushed in order on the root stack.
    auto* first = static_cast<DummyScreen*>(m_navigator->openUrl(QStringLiteral("qx://detail/7")));
    auto* second = static_cast<DummyScreen*>(m_navigator->openUrl(QStringLiteral("qx://detail/7")));
    settle();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second); // push makes a new screen each time
    EXPECT_EQ(first->argument(), 7);
    EXPECT_EQ(stack->screens(), (QList<Screen*> { welcome, first, second }));
    EXPECT_EQ(m_navigator->currentUrl(), QStringLiteral("qx://detail/7"));
    EXPECT_EQ(m_navigator->visibleScreen(), second);
}

TEST_F(NavigatorTest, SharedScreenIsMadeOncePerUrlAndBroughtBackToTheTop)
{
    add(QStringLiteral("qx://home"));
    add(QStringLiteral("qx://feeds/(initWithType:)"), RouteKind::Shared);
    add(QStringLiteral("qx://detail"));
    m_navigator->openUrl(QStringLiteral("qx://home"));

    // Nothing is built for a shared route before its URL is asked for.
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://feeds/0")), nullptr);
    EXPECT_EQ(m_created.value(QStringLiteral("qx://feeds/(initWithType:)")), 0);

    QPointer<Screen> feed0 = m_navigator->openUrl(QStringLiteral("qx://feeds/0"));
    m_navigator->openUrl(QStringLiteral("qx://detail"));
    settle();
    EXPECT_EQ(rootStack()->count(), 3);

    // "feeds/00" parses to the same argument 0, so it returns the held feed0. Bringing it back
    // pops detail, which leaves home and feed0.
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://feeds/00")), feed0.data());
    settle();
    EXPECT_EQ(rootStack()->topScreen(), feed0.data());
    EXPECT_EQ(rootStack()->count(), 2);
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://feeds/0")), feed0.data());

    // keptScreenForUrl builds a held screen without showing it. Argument 1 makes a second screen,
    // so the factory has run twice.
    Screen* feed1 = m_navigator->keptScreenForUrl(QStringLiteral("qx://feeds/1"));
    EXPECT_NE(feed1, feed0.data());
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://feeds/1")), feed1);
    EXPECT_EQ(m_created.value(QStringLiteral("qx://feeds/(initWithType:)")), 2);

    // Popped, a held screen survives and can be pushed again.
    rootStack()->popToRoot(false);
    settle();
    ASSERT_FALSE(feed0.isNull());
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://feeds/0")), feed0.data());
    EXPECT_EQ(rootStack()->topScreen(), feed0.data());
}

TEST_F(NavigatorTest, ScreenForUrlHandsOutAScreenWithoutShowingIt)
{
    add(QStringLiteral("qx://detail"));
    add(QStringLiteral("qx://signin"), RouteKind::Modal);
    add(QStringLiteral("qx://shared"), RouteKind::Shared);
    for (const char* url : { "qx://detail", "qx://signin" }) {
        // newScreenForUrl hands the caller an unparented screen to own and keeps nothing for the
        // URL.
        std::unique_ptr<Screen> screen = m_navigator->newScreenForUrl(QString::fromLatin1(url));
        ASSERT_NE(screen, nullptr) << url;
        EXPECT_EQ(screen->parentWidget(), nullptr);
        EXPECT_EQ(m_navigator->keptScreenForUrl(QString::fromLatin1(url)), nullptr) << url;
    }
    EXPECT_EQ(m_created.value(QStringLiteral("qx://detail")), 1);

    // A held screen is only lent: each call gives the same one, and the navigator frees it.
    EXPECT_EQ(m_navigator->newScreenForUrl(QStringLiteral("qx://shared")), nullptr);
    QPointer<Screen> held = m_navigator->keptScreenForUrl(QStringLiteral("qx://shared"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(m_navigator->keptScreenForUrl(QStringLiteral("qx://shared")), held.data());
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://shared")), held.data());
    EXPECT_EQ(m_created.value(QStringLiteral("qx://shared")), 1);

    // Lending screens this way neither sets a root nor changes the current URL.
    EXPECT_EQ(m_navigator->rootScreen(), nullptr);
    EXPECT_TRUE(m_navigator->currentUrl().isEmpty());
    EXPECT_EQ(m_navigator->newScreenForUrl(QStringLiteral("qx://unknown")), nullptr);
    EXPECT_EQ(m_navigator->keptScreenForUrl(QStringLiteral("qx://unknown")), nullptr);
    // closeAllScreens releases the held screen, and it is deleted once deferred deletions run.
    m_navigator->closeAllScreens();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
}

TEST_F(NavigatorTest, WarmingUpBuildsTheHeldScreenItsOpeningShowsAndNoPushedOne)
{
    add(QStringLiteral("qx://detail"));
    add(QStringLiteral("qx://shared"), RouteKind::Shared);
    DummyScreen::loads = 0;
    // Warming a push route builds nothing at all, and warming an unknown URL is ignored.
    m_navigator->warmUp(QStringLiteral("qx://detail"));
    m_navigator->warmUp(QStringLiteral("qx://unknown"));
    EXPECT_EQ(m_created.value(QStringLiteral("qx://detail")), 0)
        << "a pushed screen is new at every opening: one built ahead is thrown away";
    EXPECT_EQ(Screen::liveCount(), m_baseline);

    // Warming a shared URL twice builds and loads its screen once, and holds it hidden at the
    // window's content size.
    m_navigator->warmUp(QStringLiteral("qx://shared"));
    m_navigator->warmUp(QStringLiteral("qx://shared"));
    EXPECT_EQ(m_created.value(QStringLiteral("qx://shared")), 1);
    EXPECT_EQ(DummyScreen::loads, 1) << "loaded, as an opening loads it";
    QPointer<Screen> held = m_navigator->heldScreen(QStringLiteral("qx://shared"));
    ASSERT_FALSE(held.isNull()) << "kept for its opening";
    EXPECT_FALSE(held->isVisible());
    EXPECT_EQ(held->size(), Window::contentRect().size()) << "laid out at the size it opens at";
    EXPECT_EQ(m_navigator->rootScreen(), nullptr);
    EXPECT_TRUE(m_navigator->currentUrl().isEmpty());

    // Opening then shows the warmed screen instead of building another, and it is not loaded a
    // second time.
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://shared"), { .animated = false }), held);
    settle();
    EXPECT_EQ(m_created.value(QStringLiteral("qx://shared")), 1) << "built once";
    EXPECT_EQ(DummyScreen::loads, 1);
    EXPECT_TRUE(held->isVisible());
}

TEST_F(NavigatorTest, WhatAWarmUpBuiltGoesUnlessAnOpeningShowedIt)
{
    add(QStringLiteral("qx://shared"), RouteKind::Shared);
    add(QStringLiteral("qx://other"), RouteKind::Shared);
    // A screen whose build asks for a shared one (a container its tabs).
    Route parent;
    parent.pattern = QStringLiteral("qx://parent");
    parent.kind = RouteKind::Shared;
    // Building parent asks for the shared screen, so warming parent leaves both held.
    parent.factory = [this](const RouteMatch&) -> std::unique_ptr<Screen> {
        ++m_created[QStringLiteral("qx://parent")];
        (void)m_navigator->keptScreenForUrl(QStringLiteral("qx://shared"));
        return std::make_unique<DummyScreen>(QStringLiteral("parent"), 0);
    };
    ASSERT_TRUE(m_navigator->addRoute(std::move(parent)));
    // other is held before the warm-up, so discardWarmedUp must leave it.
    QPointer<Screen> before = m_navigator->keptScreenForUrl(QStringLiteral("qx://other"));

    m_navigator->warmUp(QStringLiteral("qx://parent"));
    ASSERT_TRUE(m_navigator->heldScreen(QStringLiteral("qx://parent")));
    ASSERT_TRUE(m_navigator->heldScreen(QStringLiteral("qx://shared")));
    // With nothing shown, discarding drops parent and the shared screen made during its build.
    m_navigator->discardWarmedUp();
    settle();
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://parent")), nullptr);
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://shared")), nullptr)
        << "made for the screen that went, it goes too";
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://other")), before.data())
        << "held before the warm-up: not its to take";
    // One screen is left above the baseline: the held other.
    EXPECT_EQ(Screen::liveCount(), m_baseline + 1);

    m_navigator->warmUp(QStringLiteral("qx://parent"));
    // Once the warmed parent is shown, discarding keeps it and its shared screen held; parent's
    // factory has run twice in all.
    Screen* shown = m_navigator->openUrl(QStringLiteral("qx://parent"), { .animated = false });
    ASSERT_TRUE(shown);
    m_navigator->discardWarmedUp();
    settle();
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://parent")), shown) << "shown: kept";
    EXPECT_TRUE(m_navigator->heldScreen(QStringLiteral("qx://shared")));
    EXPECT_EQ(m_created.value(QStringLiteral("qx://parent")), 2);

    // Everything closed after a warm-up (a sign-out): what is held later is not the
    // warm-up's.
    m_navigator->closeAllScreens();
    settle();
    // closeAllScreens after a warm-up ends it, so the parent built later is not discarded.
    m_navigator->warmUp(QStringLiteral("qx://parent"));
    m_navigator->closeAllScreens();
    settle();
    Screen* later = m_navigator->keptScreenForUrl(QStringLiteral("qx://parent"));
    m_navigator->discardWarmedUp();
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://parent")), later);
}

TEST_F(NavigatorTest, AHeldScreenThatNothingHoldsIsOfferedBeforeItIsPushed)
{
    add(QStringLiteral("qx://welcome"));
    add(QStringLiteral("qx://tab"), RouteKind::Shared);
    add(QStringLiteral("qx://loose"), RouteKind::Shared);
    ASSERT_TRUE(m_navigator->openUrl(QStringLiteral("qx://welcome"), { .animated = false }));
    // A container of its own takes "qx://tab" when it is offered.
    std::unique_ptr<NavigationStack> own;
    QStringList offered;
    QObject::connect(m_navigator.get(), &Navigator::placingHeldScreen, m_window.get(),
        [&](const QString& url, Screen* screen) {
            offered << url;
            if (url == QStringLiteral("qx://tab"))
                own = NavigationStack::showingKept(screen);
        });

    Screen* tab = m_navigator->openUrl(QStringLiteral("qx://tab"), { .animated = false });
    settle();
    ASSERT_TRUE(tab);
    // The root stack still holds only welcome.
    EXPECT_EQ(tab->navigationStack(), own.get()) << "taken, not pushed";
    EXPECT_EQ(rootStack()->count(), 1);
    Screen* loose = m_navigator->openUrl(QStringLiteral("qx://loose"), { .animated = false });
    settle();
    EXPECT_EQ(rootStack()->topScreen(), loose) << "nobody took it: pushed";
    // Both screens are already placed, so reopening them offers neither again.
    m_navigator->openUrl(QStringLiteral("qx://tab"), { .animated = false });
    m_navigator->openUrl(QStringLiteral("qx://loose"), { .animated = false });
    EXPECT_EQ(offered, (QStringList { "qx://tab", "qx://loose" })) << "held somewhere: not again";
    own.reset();
    // The test's own stack was released just before this, ahead of closing everything.
    m_navigator->closeAllScreens();
    settle();
}

TEST_F(NavigatorTest, ModalGetsItsOwnStackAndTakesThePushesMadeFromInside)
{
    add(QStringLiteral("qx://welcome"));
    add(QStringLiteral("qx://signin"), RouteKind::Modal);
    add(QStringLiteral("qx://forget/(initWithType:)"));
    Screen* welcome = m_navigator->openUrl(QStringLiteral("qx://welcome"));

    // A modal route gets a new stack from the presenter. That stack becomes current while the root
    // stack stays untouched.
    Screen* signin = m_navigator->openUrl(QStringLiteral("qx://signin"));
    settle();
    ASSERT_NE(signin, nullptr);
    NavigationStack* modal = modals()->topStack();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->rootScreen(), signin);
    EXPECT_EQ(m_navigator->currentStack(), modal);
    EXPECT_EQ(rootStack()->screens(), QList<Screen*> { welcome });

    // A push made while the modal is current lands on the modal's stack.
    Screen* forget = m_navigator->openUrl(QStringLiteral("qx://forget/1"));
    settle();
    EXPECT_EQ(modal->screens(), (QList<Screen*> { signin, forget }));

    // Dismissing from any screen inside the modal removes its whole stack, so signin and forget
    // are freed and the root stack is current again.
    EXPECT_TRUE(ModalPresenter::dismissModal(forget, true));
    settle();
    EXPECT_EQ(m_navigator->currentStack(), rootStack());
    EXPECT_EQ(m_navigator->visibleScreen(), welcome);
    EXPECT_EQ(Screen::liveCount(), m_baseline + 2); // the root stack and welcome
}

TEST_F(NavigatorTest, ContainerRootTakesEveryPushOnItsCentreStack)
{
    add(QStringLiteral("qx://welcome"));
    addContainer(QStringLiteral("qx://main"));
    add(QStringLiteral("qx://user/(initWithUserId:)"));
    m_navigator->openUrl(QStringLiteral("qx://welcome"));
    QPointer<Screen> welcomeStack = m_navigator->rootScreen();
    ASSERT_FALSE(welcomeStack.isNull());

    // Opening a container route replaces the root: the welcome stack leaves the window and is
    // freed.
    auto* main = dynamic_cast<DummyContainer*>(m_navigator->openUrl(QStringLiteral("qx://main")));
    settle();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(m_navigator->rootScreen(), main); // not wrapped in a stack
    EXPECT_EQ(m_window->addedScreens(), QList<Screen*> { main }); // replaced the guest root
    EXPECT_TRUE(welcomeStack.isNull());
    EXPECT_EQ(Screen::liveCount(), m_baseline + 3); // container, its stack, its centre root

    // Pushes now go onto the container's centre stack.
    Screen* profile = m_navigator->openUrl(QStringLiteral("qx://user/42"));
    settle();
    EXPECT_EQ(main->navigatorStack()->topScreen(), profile);

    // The container route is shared, so opening it again returns the same container without a new
    // build.
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://main")), main);
    EXPECT_EQ(m_created.value(QStringLiteral("qx://main")), 1);
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://main")), main);
}

TEST_F(NavigatorTest, RouteWithoutAScreenOpensNothing)
{
    Route route;
    route.pattern = QStringLiteral("qx://later");
    // A factory that returns null is still accepted when the route is added; opening it shows and
    // holds nothing.
    route.factory = [](const RouteMatch&) -> std::unique_ptr<Screen> { return nullptr; };
    ASSERT_TRUE(m_navigator->addRoute(route));
    route.pattern = QStringLiteral("qx://held");
    route.kind = RouteKind::Shared;
    ASSERT_TRUE(m_navigator->addRoute(route));

    // Empty and malformed URLs open nothing either.
    for (const char* url : { "qx://later", "qx://held", "qx://held", "qx://unknown", "", "junk" })
        EXPECT_EQ(m_navigator->openUrl(QString::fromLatin1(url)), nullptr) << url;
    EXPECT_EQ(m_navigator->rootScreen(), nullptr);
    EXPECT_TRUE(m_navigator->heldScreens().isEmpty());
    EXPECT_TRUE(m_navigator->currentUrl().isEmpty());
}

TEST_F(NavigatorTest, RunTimeRoutesGoWithTheirOwner)
{
    int calls = 0;
    auto* owner = new QObject;
    Route action;
    action.pattern = QStringLiteral("qx://account/sina/signin");
    action.action = [&calls](const RouteMatch&) { ++calls; };
    // A route added with an owner is removed when that owner is destroyed.
    ASSERT_TRUE(m_navigator->addRoute(action, owner));
    Route detail;
    detail.pattern = QStringLiteral("qx://welcome/(initWithMediaId:)");
    detail.factory = [](const RouteMatch& m) -> std::unique_ptr<Screen> {
        return std::make_unique<DummyScreen>(QString(), m.argument);
    };
    ASSERT_TRUE(m_navigator->addRoute(detail, owner));

    // An action route gives no screen to either call, and its action runs only when the URL is
    // opened.
    EXPECT_EQ(m_navigator->newScreenForUrl(QStringLiteral("qx://account/sina/signin")), nullptr);
    EXPECT_EQ(m_navigator->keptScreenForUrl(QStringLiteral("qx://account/sina/signin")), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_navigator->openUrl(QStringLiteral("qx://account/sina/signin")), nullptr);
    EXPECT_EQ(calls, 1);

    // A second owner takes the action route over; the first one's death leaves it.
    auto* successor = new QObject;
    // Adding the same pattern for a successor moves its ownership, so deleting the first owner
    // removes only the detail route.
    ASSERT_TRUE(m_navigator->addRoute(action, successor));
    delete owner;
    EXPECT_TRUE(m_navigator->hasRoute(QStringLiteral("qx://account/sina/signin")));
    EXPECT_FALSE(m_navigator->hasRoute(QStringLiteral("qx://welcome/(initWithMediaId:)")));
    delete successor;
    EXPECT_TRUE(m_navigator->patterns().isEmpty());
    // With the route gone, opening the URL no longer runs the action.
    m_navigator->openUrl(QStringLiteral("qx://account/sina/signin"));
    EXPECT_EQ(calls, 1);
}

TEST_F(NavigatorTest, ClosingEveryScreenFreesThemAllAndStartsAfresh)
{
    add(QStringLiteral("qx://welcome"));
    add(QStringLiteral("qx://feeds"), RouteKind::Shared);
    add(QStringLiteral("qx://signin"), RouteKind::Modal);
    m_navigator->openUrl(QStringLiteral("qx://welcome"));
    Screen* feeds = m_navigator->openUrl(QStringLiteral("qx://feeds"));
    m_navigator->openUrl(QStringLiteral("qx://signin"));
    // The shared feeds screen stays held while a modal is shown over the root stack.
    EXPECT_EQ(m_navigator->keptScreenForUrl(QStringLiteral("qx://feeds")), feeds) << "still held";
    settle();
    ASSERT_GT(Screen::liveCount(), m_baseline);

    // closeAllScreens clears the root, the current URL, the held screens and the modals at once;
    // the screens themselves are deleted when settle runs.
    m_navigator->closeAllScreens();
    EXPECT_EQ(m_navigator->rootScreen(), nullptr);
    EXPECT_TRUE(m_navigator->currentUrl().isEmpty());
    EXPECT_EQ(m_navigator->heldScreen(QStringLiteral("qx://feeds")), nullptr);
    EXPECT_EQ(modals()->topStack(), nullptr);
    settle();
    EXPECT_EQ(Screen::liveCount(), m_baseline);
    EXPECT_TRUE(m_window->addedScreens().isEmpty());

    // After closing, the held feeds screen is gone, so reopening builds a second one.
    Screen* again = m_navigator->openUrl(QStringLiteral("qx://feeds"));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(m_created.value(QStringLiteral("qx://feeds")), 2);
    (void)feeds;
}

} // namespace
