// Every screen the app can show, opened and closed the way the app does it, for a member
// and for a guest: each route of the table, each class registered for the driver's
// `push` and no route, and the screens other screens make directly. Each is opened
// twice: once left to load, once closed with its requests still out. After it is closed
// and its deleteLater() has run, the live screens are the ones there were before, no
// widget is left without a parent, and the second opening adds nothing to the
// application. Shared screens stay held by the navigator (only their own tree may stay;
// a second opening makes no new screen), and when the app quits every screen is gone.
#include "AppUnderTest.h"
#include "account/authent/QXHomeAddressViewController.h"
#include "account/authent/QXTrueNameViewController.h"
#include "account/authent/QXWorkViewController.h"
#include "account/onboarding/help/QXHelpPhotoViewController.h"
#include "content/detail/MediaDetailReplyComposeController.h"
#include "content/detail/MediaDetailReportComposeController.h"
#include "content/place/MapScanViewController.h"
#include "core/model/QXLocation.h"
#include "core/model/QXNotify.h"
#include "core/navigation/AppMap.h"
#include "messaging/notify/QXNotificationBar.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "messaging/notify/SystemMessageViewController.h"
#include "people/addfriends/SearchFriendsViewController.h"
#include "people/editing/BirthdayEditingViewController.h"
#include "people/editing/GenderEditingViewController.h"
#include "people/editing/NicknameEditingViewController.h"
#include "people/editing/ProfileUpdateViewController.h"
#include "people/editing/SignatureEditingViewController.h"
#include "people/editing/TagsEditingViewController.h"
#include "platform/framework/UrlPattern.h"
#include "platform/framework/image/UrlImageLoader.h"
#include "platform/kit/MapTileCache.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/net/RequestQueue.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QMap>
#include <QNetworkReply>
#include <QSet>

namespace {

using namespace apptest;

// Seeded ids: user 2 for user routes (a seeded stranger of the demo member), 1 for the
// rest (the first medium, photo, event...).
constexpr qint64 kUserId = 2;
constexpr qint64 kOtherId = 1;

qint64 argumentFor(const QString& initialiser)
{
    return initialiser == QLatin1String("initWithUserId:") ? kUserId : kOtherId;
}

QString urlOf(const AppMap::RouteEntry& e)
{
    const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
    QString url = e.pattern;
    if (pattern && !pattern->parameterName().isEmpty()) {
        url.replace(QStringLiteral("(%1)").arg(pattern->parameterName()),
            QString::number(argumentFor(pattern->parameterName())));
    }
    return url;
}

// Screens no registry knows, made where a tap in another screen makes them: by hand.
struct DirectScreen
{
    const char* name;
    std::function<std::unique_ptr<Screen>()> make;
};

const QList<DirectScreen>& directScreens()
{
    static const QList<DirectScreen> screens {
        { "SearchFriendsViewController",
            [] { return std::make_unique<SearchFriendsViewController>(); } },
        { "MapScanViewController",
            [] {
                auto place = std::make_shared<QXLocation>();
                place->setLatitude(39.9087);
                place->setLongitude(116.3975);
                return std::make_unique<MapScanViewController>(place);
            } },
        { "SystemMessageViewController",
            [] {
                return std::make_unique<SystemMessageViewController>(QXNotify::objectWithDictionary(
                    QJsonObject { { "id", 1 }, { "text", QStringLiteral("系统消息") } }));
            } },
        { "QXHelpPhotoViewController",
            [] { return std::make_unique<QXHelpPhotoViewController>(1); } },
        { "MediaDetailReplyComposeController initWithMediaId:",
            [] { return MediaDetailReplyComposeController::initWithMediaId(kOtherId); } },
        { "MediaDetailReplyComposeController initWithCommentId:",
            [] { return MediaDetailReplyComposeController::initWithCommentId(kOtherId); } },
        { "MediaDetailReportComposeController initWithMediaId:",
            [] { return MediaDetailReportComposeController::initWithMediaId(kOtherId); } },
        { "MediaDetailReportComposeController initWithCommentId:",
            [] { return MediaDetailReportComposeController::initWithCommentId(kOtherId); } },
        { "QXTrueNameViewController", [] { return std::make_unique<QXTrueNameViewController>(); } },
        { "QXHomeAddressViewController",
            [] { return std::make_unique<QXHomeAddressViewController>(); } },
        { "QXWorkViewController", [] { return std::make_unique<QXWorkViewController>(); } },
    };
    return screens;
}

// The profile form's editing screens, each pushed over the form that makes it.
struct FieldScreen
{
    const char* name;
    std::function<Screen*(ProfileUpdateViewController* form)> make;
};

const QList<FieldScreen>& fieldScreens()
{
    static const QList<FieldScreen> screens {
        { "NicknameEditingViewController",
            [](ProfileUpdateViewController* form) {
                return new NicknameEditingViewController(form);
            } },
        { "GenderEditingViewController",
            [](ProfileUpdateViewController* form) {
                return new GenderEditingViewController(form);
            } },
        { "BirthdayEditingViewController",
            [](ProfileUpdateViewController* form) {
                return new BirthdayEditingViewController(form);
            } },
        { "SignatureEditingViewController",
            [](ProfileUpdateViewController* form) {
                return new SignatureEditingViewController(form);
            } },
        { "TagsEditingViewController",
            [](ProfileUpdateViewController* form) { return new TagsEditingViewController(form); } },
    };
    return screens;
}

// Every live screen.
QSet<Screen*> liveScreens()
{
    QSet<Screen*> screens;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* screen = qobject_cast<Screen*>(w))
            screens.insert(screen);
    }
    return screens;
}

// Screens alive now that were not in `before`, by class, outside `within`'s own tree.
QString newScreens(const QSet<Screen*>& before, const Screen* within = nullptr)
{
    QMap<QString, int> classes;
    for (Screen* screen : liveScreens()) {
        if (before.contains(screen))
            continue;
        if (within && (screen == within || within->isAncestorOf(screen)))
            continue;
        ++classes[QString::fromLatin1(screen->metaObject()->className())];
    }
    QStringList out;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return out.join(QStringLiteral(", "));
}

// The notification bar belongs to the notification center, which lives as long as the
// member's session, and its folded panel to the bar: both are laid over whichever screen
// is on top and kept without a parent in between.
bool isHeldByTheApp(const QWidget* widget)
{
    const QXNotificationCenter* center = QXNotificationCenter::existingNotificationCenter();
    const QXNotificationBar* bar = center ? center->existingNotificationBar() : nullptr;
    return bar && (widget == bar || widget == bar->existingDetailView());
}

// Widgets without a parent: nothing owns them, so nothing deletes them with a screen.
QSet<QWidget*> topLevelWidgets()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return QSet<QWidget*>(widgets.cbegin(), widgets.cend());
}

QString newTopLevels(const QSet<QWidget*>& before)
{
    QStringList out;
    for (QWidget* w : topLevelWidgets()) {
        if (before.contains(w) || isHeldByTheApp(w))
            continue;
        // A plain widget is told by what it holds.
        QStringList inside;
        for (QObject* child : w->children())
            inside << QString::fromLatin1(child->metaObject()->className());
        out << QStringLiteral("%1[%2]").arg(
            QString::fromLatin1(w->metaObject()->className()), inside.join(u' '));
    }
    out.sort();
    return out.join(QStringLiteral(", "));
}

// Objects the application itself owns: one made per opening would pile up for the
// whole run.
QSet<QObject*> applicationChildren()
{
    const QObjectList children = QCoreApplication::instance()->children();
    return QSet<QObject*>(children.cbegin(), children.cend());
}

QString newApplicationChildren(const QSet<QObject*>& before)
{
    QStringList out;
    for (QObject* child : applicationChildren()) {
        if (!before.contains(child) && !child->isWidgetType())
            out << QString::fromLatin1(child->metaObject()->className());
    }
    out.sort();
    return out.join(QStringLiteral(", "));
}

class ScreenLeaksTest : public AppUnderTest
{
protected:
    // Answers an alert a screen raised on opening (a chat with a stranger, the address
    // book's question): its OK button where it has one, else its first.
    void answerAlerts()
    {
        for (int i = 0; i < 3; ++i) {
            const QStringList titles = ChoiceOverlay::answerTitles(window());
            if (titles.isEmpty())
                return;
            const QString title
                = titles.contains(QStringLiteral("确定")) ? QStringLiteral("确定") : titles.first();
            ScreenDriver driver(window());
            bool done = false;
            driver.run(
                QStringLiteral("alert %1").arg(title), [&](const DriverResult&) { done = true; });
            (void)QTest::qWaitFor([&] { return done; }, 3000);
            settle();
        }
    }

    // Until every request sent has its reply (the demo world answers at once).
    static void waitForReplies()
    {
        QNetworkAccessManager& manager = RequestQueue::shared().networkAccessManager();
        (void)QTest::qWaitFor(
            [&] {
                const QList<QNetworkReply*> replies = manager.findChildren<QNetworkReply*>();
                return std::all_of(replies.cbegin(), replies.cend(),
                    [](const QNetworkReply* reply) { return reply->isFinished(); });
            },
            3000);
        settle();
    }

    // Takes `screen` away as the app does: popped from its stack, or its modal
    // dismissed. False when it is in neither.
    static bool close(Screen* screen)
    {
        if (ModalPresenter::dismissModal(screen, false))
            return true;
        NavigationStack* stack = screen->navigationStack();
        if (!stack)
            return false;
        const QList<Screen*> screens = stack->screens();
        const qsizetype at = screens.indexOf(screen);
        if (at <= 0)
            return false;
        (void)stack->popTo(screens.at(at - 1), false);
        return true;
    }

    // Opens, lets load, closes; a leak or a screen that never came is a failure named
    // after `what`.
    void openAndClose(const QString& what, const std::function<Screen*()>& open, bool shared)
    {
        SCOPED_TRACE(what.toStdString());
        // The first opening loads before it closes, and may make what the app keeps
        // for good (caches, shared services). The second closes at once, its requests
        // still out, and must add nothing to the application.
        if (!openAndCloseOnce(what, open, shared, Round::Loaded) || shared)
            return;
        (void)openAndCloseOnce(
            what + QStringLiteral(", closed while loading"), open, shared, Round::WhileLoading);
    }

    enum class Round { Loaded, WhileLoading };

    bool openAndCloseOnce(
        const QString& what, const std::function<Screen*()>& open, bool shared, Round round)
    {
        settle();
        const int before = Screen::liveCount();
        const QSet<Screen*> beforeScreens = liveScreens();
        const QSet<QWidget*> beforeTopLevels = topLevelWidgets();
        const QSet<QObject*> beforeAppChildren = applicationChildren();
        QPointer<Screen> screen = open();
        if (!screen) {
            ADD_FAILURE() << what.toStdString() << " opens no screen";
            return false;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen || screen->isAppeared(); }, 5000))
            << what.toStdString() << " never appeared";
        if (round == Round::Loaded)
            waitLoaded();
        answerAlerts();
        if (shared) {
            // Held by the navigator: its own tree is all that may stay.
            settle();
            EXPECT_EQ(newScreens(beforeScreens, screen).toStdString(), "")
                << what.toStdString() << " left screens beyond its own";
            EXPECT_EQ(newTopLevels(beforeTopLevels).toStdString(), "")
                << what.toStdString() << " left widgets without a parent";
            return true;
        }
        // A screen may close itself on the alert's answer (the address book refused).
        if (screen) {
            EXPECT_TRUE(close(screen)) << what.toStdString() << " is in no stack";
        }
        if (round == Round::WhileLoading) {
            // The replies of a closed screen land on nothing.
            waitForReplies();
        }
        settle();
        EXPECT_EQ(Screen::liveCount(), before)
            << what.toStdString() << " leaked: " << newScreens(beforeScreens).toStdString();
        EXPECT_EQ(newTopLevels(beforeTopLevels).toStdString(), "")
            << what.toStdString() << " left widgets without a parent";
        if (round == Round::WhileLoading) {
            EXPECT_EQ(newApplicationChildren(beforeAppChildren).toStdString(), "")
                << what.toStdString() << " left objects on the application";
        }
        return true;
    }

    // Every route of the table that has a screen.
    void walkRoutes(Start start)
    {
        AppMap* map = AppMap::map();
        for (const AppMap::RouteEntry& e : AppMap::routeTable()) {
            if (e.reach == AppMap::Reach::Never || e.className == AppMap::kWebPageClass)
                continue;
            // A member is never left on the guest's wall.
            if (start == Start::Member && e.pattern == QLatin1String("qx://welcome"))
                continue;
            const QString url = urlOf(e);
            const bool shared = e.kind == AppMap::Kind::Shared;
            openAndClose(
                QStringLiteral("%1 (%2)").arg(url, QString(e.className)),
                [&] { return map->openUrl(url, false); }, shared);
            if (shared) {
                // Shown again, not made again.
                settle();
                const int held = Screen::liveCount();
                Screen* again = map->openUrl(url, false);
                waitLoaded();
                answerAlerts();
                EXPECT_EQ(Screen::liveCount(), held)
                    << url.toStdString() << " made a new screen on its second opening";
                EXPECT_NE(again, nullptr) << url.toStdString();
            }
        }
    }

    // Every registered class no route opens, pushed by name as the driver's `push` does.
    void walkClasses()
    {
        AppMap* map = AppMap::map();
        for (const QString& entry : classesWithoutRoute()) {
            const QString className = entry.section(u' ', 0, 0);
            const QString initialiser = entry.section(u' ', 1);
            openAndClose(
                QStringLiteral("push %1").arg(entry),
                [&]() -> Screen* {
                    NavigationStack* stack = map->navigator()->currentStack();
                    std::unique_ptr<Screen> made
                        = map->createScreen(className, initialiser, argumentFor(initialiser));
                    if (!stack || !made)
                        return nullptr;
                    Screen* screen = made.get();
                    stack->push(std::move(made), false);
                    return screen;
                },
                false);
        }
    }

    // Screens made in code only, pushed as the screen that makes them would.
    void walkDirect()
    {
        AppMap* map = AppMap::map();
        for (const DirectScreen& direct : directScreens()) {
            openAndClose(
                QStringLiteral("made directly: %1").arg(QString::fromLatin1(direct.name)),
                [&]() -> Screen* {
                    NavigationStack* stack = map->navigator()->currentStack();
                    if (!stack)
                        return nullptr;
                    std::unique_ptr<Screen> made = direct.make();
                    Screen* screen = made.get();
                    stack->push(std::move(made), false);
                    return screen;
                },
                false);
        }
        // The form stays under its editing screens for the whole walk.
        NavigationStack* stack = map->navigator()->currentStack();
        std::unique_ptr<Screen> madeForm
            = map->createScreen(QStringLiteral("ProfileUpdateViewController"));
        QPointer<ProfileUpdateViewController> form
            = qobject_cast<ProfileUpdateViewController*>(madeForm.get());
        ASSERT_TRUE(stack && form);
        stack->push(std::move(madeForm), false);
        waitLoaded();
        for (const FieldScreen& field : fieldScreens()) {
            openAndClose(
                QStringLiteral("made by the profile form: %1").arg(QString::fromLatin1(field.name)),
                [&]() -> Screen* {
                    if (!form)
                        return nullptr;
                    Screen* screen = field.make(form);
                    stack->push(std::unique_ptr<Screen>(screen), false);
                    return screen;
                },
                false);
        }
        if (form)
            (void)close(form);
        settle();
    }

public:
    void run(Start start)
    {
        settle();
        const int beforeLaunch = Screen::liveCount();
        const QSet<Screen*> beforeScreens = liveScreens();
        launch(start);
        if (HasFatalFailure())
            return;
        // The image loader is kept for good from the first picture on; whether the
        // first screen asked for one before it closed is a matter of timing.
        (void)UrlImageLoader::shared();
        // So is the maps' tile cache: the menu's own profile makes it with its footprints
        // map whenever its load lands, which may be while another route is open.
        (void)MapTileCache::shared();
        walkRoutes(start);
        walkClasses();
        walkDirect();
        quit();
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer: memory nothing points at any more (objects
        // without an owner, cycles of shared pointers), named with where it was made.
        (void)__lsan_do_recoverable_leak_check();
#endif
        EXPECT_EQ(Screen::liveCount(), beforeLaunch)
            << "left after quitting: " << newScreens(beforeScreens).toStdString();
    }
};

TEST_F(ScreenLeaksTest, EveryScreenOfAMemberGoesWhenClosed)
{
    run(Start::Member);
}

TEST_F(ScreenLeaksTest, EveryScreenOfAGuestGoesWhenClosed)
{
    run(Start::Guest);
}

} // namespace
