#include "core/navigation/AppMap.h"

#include "core/app/AppAccount.h"
#include "core/app/AppDelegate.h"
#include "core/navigation/AskedUrls.h"
#include "core/navigation/QXRoutes.h"
#include "platform/device/ShakeDetector.h"
#include "platform/framework/WebPageScreen.h"
#include "platform/kit/MainQueue.h"
#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>

namespace {

using Kind = AppMap::Kind;
using Reach = AppMap::Reach;
using L = QLatin1String;

// Web page link handlers read this when a link is clicked, so they do nothing once the map is
// gone.
AppMap* g_map = nullptr;

// Prints only in debug builds. Release builds ignore the text.
void note(const char* what, const QString& text)
{
#ifndef NDEBUG
    qDebug("app map: %s: %s", what, qPrintable(text));
#endif
}

// The initialiser a row's screen is made with: the row's own, else the name in the
// pattern's parameter segment.
QString initialiserOf(const AppMap::RouteEntry& e)
{
    if (!e.initialiser.isEmpty())
        return e.initialiser;
    const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
    return pattern ? pattern->parameterName() : QString();
}

QString factoryKey(const QString& className, const QString& initialiser)
{
    // The plain initialiser has no name of its own.
    const QString init = initialiser == QLatin1String("init") ? QString() : initialiser;
    return className + u'|' + init;
}

RouteKind navigatorKind(Kind kind)
{
    // Push and PushWithInitialiser push alike. The initialiser lives in the row, not in the
    // navigator kind.
    switch (kind) {
    case Kind::Shared:
        return RouteKind::Shared;
    case Kind::Modal:
        return RouteKind::Modal;
    case Kind::Push:
    case Kind::PushWithInitialiser:
        return RouteKind::Push;
    }
    // Reached only by a value outside the enumerators.
    return RouteKind::Push;
}

} // namespace

// clang-format off
const QList<AppMap::RouteEntry>& AppMap::routeTable()
{
    // Reach::Outside marks what another program may open for a signed-in member:
    // screens that show content. Flows (sign-in, invitations, address-book upload),
    // the side menu and its held destinations stay inside the app.
    static const QList<RouteEntry> table {
        { L("*"),                                              Kind::Push,   kWebPageClass,                                 {}, Reach::Inside },
        { L("qx://root"),                                      Kind::Shared, L("QXRootViewController"),                     {}, Reach::Never },
        { L("qx://welcome"),                                   Kind::Push,   L("QXWelcomeViewController"),                  {}, Reach::Inside },
        { L("qx://account/signin"),                            Kind::Modal,  L("SigninViewController"),                     {}, Reach::Inside },
        { L("qx://account/signup"),                            Kind::Modal,  L("SignupViewController"),                     {}, Reach::Inside },
        { L("qx://account/forgetpassword/(initWithType:)"),    Kind::Push,   L("ForgetPasswordViewController"),             {}, Reach::Inside },
        { L("qx://main"),                                      Kind::Shared, L("MenuViewController"),                       {}, Reach::Inside },
        { L("qx://main/shareCard"),                            Kind::Push,   L("MenuShareController"),                      {}, Reach::Inside },
        { L("qx://main/feeds"),                                Kind::Shared, L("FeedSwitchController"),                     {}, Reach::Inside },
        { L("qx://main/feeds/(initWithType:)"),                Kind::Shared, L("FeedListViewController"),                   {}, Reach::Inside },
        { L("qx://main/activity"),                             Kind::Push,   L("MainActivityViewController"),               {}, Reach::Inside },
        { L("qx://square/media/(initWithType:)"),              Kind::Push,   L("MediaListViewController"),                  {}, Reach::Outside },
        { L("qx://square/mediathumbs"),                        Kind::Push,   L("MediaGongGeViewController"),                {}, Reach::Outside },
        { L("qx://media/(initWithMediaId:)"),                  Kind::Push,   L("MediaDetailViewController"),                {}, Reach::Outside },
        { L("qx://media/photo/(initWithPhotoId:)"),            Kind::Push,   L("MediaDetailViewController"),                {}, Reach::Outside },
        { L("qx://media/feeling/(initWithFeelingId:)"),        Kind::Push,   L("MediaDetailViewController"),                {}, Reach::Outside },
        { L("qx://media/wallpost/(initWithWallPostId:)"),      Kind::Push,   L("MediaDetailViewController"),                {}, Reach::Outside },
        { L("qx://main/square"),                               Kind::Push,   L("QXSquareViewController"),                   {}, Reach::Inside },
        { L("qx://square/encounter"),                          Kind::Push,   L("SquareEncounteViewController"),             {}, Reach::Inside },
        { L("qx://square/application"),                        Kind::Push,   L("SquareApplicationListViewController"),      {}, Reach::Inside },
        { L("qx://main/setting"),                              Kind::Push,   L("QXSettingViewController"),                  {}, Reach::Inside },
        { L("qx://user/me"),                                   Kind::PushWithInitialiser, L("ProfileViewController"),   L("initWithMe"), Reach::Outside },
        { L("qx://user/(initWithUserId:)"),                    Kind::Push,   L("ProfileViewController"),                    {}, Reach::Outside },
        { L("qx://user/me/friends/list"),                      Kind::PushWithInitialiser, L("FriendsListViewController"), L("initWithMe"), Reach::Outside },
        { L("qx://user/(initWithUserId:)/friends/list"),       Kind::Push,   L("FriendsListViewController"),                {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/album/created"),      Kind::Push,   L("AlbumCreatedViewController"),               {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/album/commented"),    Kind::Push,   L("CommentAlbumListViewController"),           {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/album/switch"),       Kind::Push,   L("AlbumSwitchViewController"),                {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/feelings/created"),   Kind::Push,   L("FeelingsCreatedViewController"),            {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/feelings/commented"), Kind::Push,   L("CommentFeelingListViewController"),         {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/feelings/switch"),    Kind::Push,   L("FeelingsSwitchViewController"),             {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/activities/list"),    Kind::Push,   L("ActivitiesListViewController"),             {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/visiters/list"),      Kind::Push,   L("VisitersListViewController"),               {}, Reach::Outside },
        { L("qx://user/(initWithUserId:)/footprints/map"),     Kind::Push,   L("FootprintsViewController"),                 {}, Reach::Outside },
        { L("qx://user/me/friends/add"),                       Kind::Push,   L("AddFriendsViewController"),                 {}, Reach::Inside },
        { L("qx://user/me/friends/add/msn"),                   Kind::Push,   L("MSNViewController"),                        {}, Reach::Inside },
        { L("qx://user/me/friends/add/message"),               Kind::Modal,  L("MessageInvitationViewController"),          {}, Reach::Inside },
        { L("qx://user/me/friends/add/addressbook"),           Kind::Push,   L("AddressBookFriendsViewController"),         {}, Reach::Inside },
        { L("qx://user/me/friends/cached"),                    Kind::Push,   L("SelectFriendsViewController"),              {}, Reach::Inside },
        { L("qx://nearby/grid/(initWithType:)"),               Kind::Push,   L("QXThumbsViewController"),                   {}, Reach::Inside },
        { L("qx://nearby/grid/switch"),                        Kind::Shared, L("NearBySwitchViewController"),               {}, Reach::Inside },
        { L("qx://nearbyList/grid/(initWithType:)"),           Kind::Push,   L("NearbyListViewController"),                 {}, Reach::Inside },
        { L("qx://nearbyList/switch/(initWithSelectedIndex:)"), Kind::Push,  L("NearbyListSwitchViewController"),           {}, Reach::Inside },
        { L("qx://message/list"),                              Kind::Push,   L("MessageViewController"),                    {}, Reach::Outside },
        { L("qx://message/chat/(initWithUserId:)"),            Kind::Push,   L("ChattingViewController"),                   {}, Reach::Outside },
        { L("qx://message/chat/history/(initWithUserId:)"),    Kind::Push,   L("ChattingHistoryViewController"),            {}, Reach::Outside },
        { L("qx://message/switch"),                            Kind::Shared, L("MessageSwitchViewController"),              {}, Reach::Inside },
        { L("qx://message/@me"),                               Kind::Push,   L("AtMeListViewController"),                   {}, Reach::Outside },
        { L("qx://message/@me_fast"),                          Kind::Shared, L("AtMeListViewController"),                   {}, Reach::Inside },
        { L("qx://message/list_fast"),                         Kind::Shared, L("MessageViewController"),                    {}, Reach::Inside },
        { L("qx://activityList/(initWithActivityType:)"),      Kind::Push,   L("ActivitiesListViewController"),             {}, Reach::Outside },
        { L("qx://activity/(initWithActivityId:)"),            Kind::Push,   L("ActivityDetailViewController"),             {}, Reach::Outside },
        { L("qx://applyUser/(initWithActivityId:)"),           Kind::Push,   L("ParticipatorViewController"),               {}, Reach::Outside },
    };
    // Built once on first call. entry() and unregisteredScreens() search this table before
    // runtimeRoutes, so this table's row wins for any pattern listed in both.
    return table;
}

const QList<AppMap::RouteEntry>& AppMap::runtimeRoutes()
{
    // The guest welcome wall adds its photo detail while it lives. The sign-in
    // screen's two micro-blog routes are actions of that screen (addActionRoute).
    static const QList<RouteEntry> routes {
        { kWelcomeDetailRoute, Kind::Push, L("WelcomeDetailViewController"), {}, Reach::Inside },
    };
    // loadMap never registers these. They exist in the navigator only between addRoute and
    // removeRoutes for their owner.
    return routes;
}
// clang-format on

const QStringList& AppMap::unbuiltScreens()
{
    // Screen classes of later subsystems: their routes are listed and open nothing yet.
    // A class leaves this list when the subsystem that builds it registers it.
    static const QStringList classes {};
    // Empty, so unregisteredScreens skips no class on this account and the second loop of
    // checkScreensRegistered finds nothing.
    return classes;
}

std::optional<AppMap::RouteEntry> AppMap::entry(const QString& pattern)
{
    // A linear search where the first row with an equal pattern wins.
    for (const QList<RouteEntry>* list : { &routeTable(), &runtimeRoutes() }) {
        for (const RouteEntry& e : *list) {
            if (e.pattern == pattern)
                return e;
        }
    }
    return std::nullopt;
}

AppMap::AppMap(QObject* parent)
    : QObject(parent)
    , m_navigator(new Navigator(this))
{
    // A shake reloads the visible screen.
    m_navigator->setSupportsShakeToReload(true);
    // Parented to the map, so it is destroyed with the map.
    auto* shakes = new ShakeDetector(nullptr, this);
    connect(shakes, &ShakeDetector::shaken, m_navigator, [this] { m_navigator->deviceDidShake(); });
    // Runs after each opening. The waiting queue is posted to the main queue rather than opened
    // inside this signal. Start-up URLs from the delegate are scheduled in the same way. An
    // opening that produced no screen triggers neither.
    connect(m_navigator, &Navigator::urlOpened, this, [this](const QString&, Screen* screen) {
        if (!screen)
            return;
        if (!m_waitingUrls.isEmpty())
            MainQueue::post(this, [this] { openWaitingUrls(); });
        openPendingUrlsLater();
    });
}

AppMap::~AppMap()
{
    // Only the singleton itself clears the global, so destroying a separately built map leaves
    // map() working.
    if (g_map == this)
        g_map = nullptr;
}

AppMap* AppMap::map()
{
    // Registers resetForTests with SingletonResets once, however often map() is called.
    SingletonResets::addOnce<&AppMap::resetForTests>();
    if (!g_map)
        g_map = new AppMap(QCoreApplication::instance());
    return g_map;
}

void AppMap::resetForTests()
{
    // Deleting runs the destructor, which already nulls g_map. The assignment covers the case
    // where the map was never created.
    delete g_map;
    g_map = nullptr;
}

void AppMap::loadMap()
{
    // Registration happens once. Only reload clears the flag.
    if (m_isLoaded)
        return;
    for (const RouteEntry& e : routeTable()) {
        // The "*" row catches web addresses. Its factory returns null when WebPageScreen::canShow
        // refuses the URL, so the navigator gets no screen.
        if (e.className == kWebPageClass) {
            Route route;
            route.pattern = e.pattern;
            route.kind = navigatorKind(e.kind);
            route.className = e.className;
            route.factory = [](const RouteMatch& match) -> std::unique_ptr<Screen> {
                const QUrl url(match.url);
                if (!WebPageScreen::canShow(url))
                    return nullptr;
                auto page = std::make_unique<WebPageScreen>(url);
                // A page is content from outside: its app links pass the outside check.
                QObject::connect(
                    page.get(), &WebPageScreen::linkActivated, page.get(), [](const QUrl& link) {
                        if (AppMap* map = g_map)
                            (void)map->openExternalUrl(link.toString(QUrl::FullyEncoded));
                    });
                return page;
            };
            m_navigator->addRoute(std::move(route));
            m_reach.insert(e.pattern, e.reach);
            continue;
        }
        // A row of our own table that does not register is a mistake in the table.
        const bool added = addClassRoute(e, nullptr);
        if (!added)
            qWarning("app map: the route %s does not register", e.pattern.data());
        Q_ASSERT(added);
    }
    m_isLoaded = true;
}

void AppMap::reload()
{
    // Screens close before the table registers again. The flag is cleared so that loadMap does not
    // return early.
    m_navigator->closeAllScreens();
    m_isLoaded = false;
    loadMap();
}

void AppMap::registerScreen(const QString& className, ScreenFactory factory)
{
    registerScreen(className, QString(), std::move(factory));
}

void AppMap::registerScreen(
    const QString& className, const QString& initialiser, ScreenFactory factory)
{
    // A later registration under the same key replaces the earlier factory.
    m_factories.insert(factoryKey(className, initialiser), std::move(factory));
}

bool AppMap::hasScreen(const QString& className, const QString& initialiser) const
{
    return m_factories.contains(factoryKey(className, initialiser));
}

bool AppMap::addRoute(const QString& pattern, QObject* owner)
{
    // Only patterns listed in runtimeRoutes register this way. Anything else is noted and refused.
    // The owner lets removeRoutes take the route away later.
    for (const RouteEntry& e : runtimeRoutes()) {
        if (e.pattern == pattern)
            return addClassRoute(e, owner);
    }
    note("not a run-time route", pattern);
    return false;
}

bool AppMap::addActionRoute(const QString& pattern, QObject* owner, Action action)
{
    Q_ASSERT(owner && action);
    if (!owner || !action)
        return false;
    Route route;
    route.pattern = pattern;
    route.className = QString::fromLatin1(owner->metaObject()->className());
    // The action ignores the match. Action routes get Inside reach, and acceptsFromOutside refuses
    // actions anyway.
    route.action = [action = std::move(action)](const RouteMatch&) { action(); };
    if (!m_navigator->addRoute(std::move(route), owner))
        return false;
    m_reach.insert(pattern, Reach::Inside);
    return true;
}

void AppMap::removeRoutes(QObject* owner)
{
    m_navigator->removeRoutes(owner);
}

bool AppMap::addClassRoute(const RouteEntry& e, QObject* owner)
{
    const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
    if (!pattern)
        return false;
    const QString className = e.className;
    const QString initialiser = initialiserOf(e);
    const bool never = e.reach == Reach::Never;
    Route route;
    route.pattern = e.pattern;
    route.kind = navigatorKind(e.kind);
    route.className = className;
    // The route keeps the row's own initialiser, which may be empty. The factory uses
    // initialiserOf's result, which can come from the pattern.
    route.initialiser = e.initialiser;
    route.factory = [this, className, initialiser, never](
                        const RouteMatch& match) -> std::unique_ptr<Screen> {
        if (never) {
            note("made directly, never through a URL", match.url);
            return nullptr;
        }
        // The factory is looked up when the URL opens, not at registration, so screens registered
        // after loadMap are still found.
        return createScreen(className, initialiser, match.argument);
    };
    if (!m_navigator->addRoute(std::move(route), owner))
        return false;
    m_reach.insert(e.pattern, e.reach);
    return true;
}

std::unique_ptr<Screen> AppMap::createScreen(
    const QString& className, const QString& initialiser, qint64 argument) const
{
    const QString key = factoryKey(className, initialiser);
    const ScreenFactory factory = m_factories.value(key);
    // An empty std::function here means no factory was registered under this key.
    if (!factory) {
        // Once per class: a menu row tapped again says nothing new.
        if (!m_reportedMisses.contains(key)) {
            m_reportedMisses.insert(key);
            qWarning("app map: no screen registered for %s%s%s", qPrintable(className),
                initialiser.isEmpty() ? "" : " ", qPrintable(initialiser));
        }
        return nullptr;
    }
    // match.argument is handed to the factory as a qint64.
    return factory(argument);
}

QStringList AppMap::unregisteredScreens() const
{
    QStringList missing;
    for (const QList<RouteEntry>* list : { &routeTable(), &runtimeRoutes() }) {
        for (const RouteEntry& e : *list) {
            // The web row, Never rows and listed unbuilt classes need no factory. Everything else
            // must have one under the key initialiserOf gives.
            if (e.className == kWebPageClass || e.reach == Reach::Never
                || unbuiltScreens().contains(QString(e.className)))
                continue;
            const QString initialiser = initialiserOf(e);
            if (m_factories.contains(factoryKey(e.className, initialiser)))
                continue;
            const QString name = initialiser.isEmpty() ? QString(e.className)
                                                       : QString(e.className) + u' ' + initialiser;
            // Rows sharing a class and initialiser collapse into one name.
            // MediaDetailViewController appears in four rows, for example.
            if (!missing.contains(name))
                missing.append(name);
        }
    }
    return missing;
}

QStringList AppMap::registeredScreens() const
{
    QStringList names;
    for (auto it = m_factories.cbegin(); it != m_factories.cend(); ++it) {
        // Splits the key back at '|'. An empty initialiser lists the class name alone.
        const QString className = it.key().section(u'|', 0, 0);
        const QString initialiser = it.key().section(u'|', 1);
        names.append(initialiser.isEmpty() ? className : className + u' ' + initialiser);
    }
    names.sort();
    return names;
}

bool AppMap::checkScreensRegistered() const
{
    const QStringList missing = unregisteredScreens();
    for (const QString& name : missing)
        qWarning("app map: a route's screen class is not registered: %s", qPrintable(name));
    // A class that is built but still listed as unbuilt hides nothing; say so all the same.
    for (const QString& name : unbuiltScreens()) {
        for (auto it = m_factories.cbegin(); it != m_factories.cend(); ++it) {
            if (it.key().section(u'|', 0, 0) == name) {
                qWarning("app map: %s is registered but still listed as unbuilt", qPrintable(name));
                break;
            }
        }
    }
    // True when every route's screen has a factory. The unbuilt warnings above do not change the
    // result.
    return missing.isEmpty();
}

Screen* AppMap::openUrl(const QString& url, bool animated)
{
    // Every URL opened through the map is recorded, whether or not it opens.
    AskedUrls::record(url);
    return m_navigator->openUrl(url, Navigator::OpenOptions { .animated = animated });
}

void AppMap::openAfterFirstScreen(const QString& url, std::function<void(const QString&)> report)
{
    // The URL keeps its report callback. If the navigator already shows a screen, the queue is
    // posted now; otherwise the urlOpened handler posts it after the first screen.
    m_waitingUrls.append({ url, std::move(report) });
    if (!m_navigator->currentUrl().isEmpty())
        MainQueue::post(this, [this] { openWaitingUrls(); });
}

void AppMap::openWaitingUrls()
{
    // With no screen yet the queue stays as it is, for the next urlOpened to drain.
    if (m_navigator->currentUrl().isEmpty())
        return;
    // The queue is taken and emptied first. A URL queued while this loop opens others waits for
    // the next post and does not join this round.
    const QList<WaitingUrl> waiting = std::exchange(m_waitingUrls, {});
    for (const WaitingUrl& entry : waiting) {
        const auto report = [&entry](const QString& why) {
            if (entry.report)
                entry.report(why);
        };
        if (!opensForCurrentAccount(entry.url)) {
            if (!AppAccount::account().isAnonymous()) {
                report(
                    QStringLiteral("%1 is a guest's screen; a signed-in member stays where he is")
                        .arg(entry.url));
                continue;
            }
            // Where a guest's own tap on a member's screen goes: the sign-in prompt.
            report(QStringLiteral("%1 is for signed-in members; a guest opens nothing there")
                       .arg(entry.url));
            if (m_guestRefused)
                m_guestRefused(entry.url);
            continue;
        }
        const std::optional<RouteMatch> match = m_navigator->match(entry.url);
        // A matched action route returns no screen but counts as opened, so only a URL with no
        // screen and no action is reported.
        if (!openUrl(entry.url) && !(match && match->isAction))
            report(QStringLiteral("%1 opens nothing").arg(entry.url));
    }
}

bool AppMap::opensForCurrentAccount(const QString& url) const
{
    // Members may open everything except the welcome route. Unmatched URLs are allowed through
    // because they open nothing anyway.
    if (!AppAccount::account().isAnonymous()) {
        // The wall would leave a member on a guest's screen without a way back.
        const std::optional<RouteMatch> match = m_navigator->match(url);
        return !match || match->pattern != QXRoutes::kWelcome;
    }
    if (!m_navigator->isAppUrl(url))
        return true; // web pages
    const std::optional<RouteMatch> match = m_navigator->match(url);
    if (!match)
        return true; // opens nothing either way; said as such
    // Guests reach only the welcome wall, the welcome detail, account screens and the sign-in
    // actions. Every other matched app route is refused.
    static const QStringList kGuestRoutes {
        QStringLiteral("qx://welcome"),
        kWelcomeDetailRoute,
        QStringLiteral("qx://account/signin"),
        QStringLiteral("qx://account/signup"),
        QStringLiteral("qx://account/forgetpassword/(initWithType:)"),
        kSinaSigninRoute,
        kTenrSigninRoute,
    };
    return kGuestRoutes.contains(match->pattern);
}

bool AppMap::acceptsFromOutside(const QString& url) const
{
    if (!m_navigator->isAppUrl(url))
        return false; // web pages and other schemes stay outside
    const std::optional<RouteMatch> match = m_navigator->match(url);
    if (!match || match->isAction || m_reach.value(match->pattern, Reach::Inside) != Reach::Outside)
        return false;
    const AppAccount& account = AppAccount::account();
    return !account.isAnonymous() && !account.backendToken().isEmpty();
}

bool AppMap::openExternalUrl(const QString& url)
{
    if (!acceptsFromOutside(url)) {
        note("refused from outside", url);
        return false;
    }
    // True only when a screen came back, so an accepted URL that opens nothing reports false.
    return openUrl(url) != nullptr;
}

void AppMap::openPendingUrlsLater()
{
    // URLs handed over during start-up wait for the first screen; they open after
    // the current opening has finished.
    AppDelegate* delegate = AppDelegate::shared();
    // Nothing to hand over when there is no delegate or no pending URL, so nothing is posted.
    if (!delegate || delegate->pendingUrls().isEmpty())
        return;
    MainQueue::post(delegate, [delegate] { delegate->openPendingUrls(); });
}
