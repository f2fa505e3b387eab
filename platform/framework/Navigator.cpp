/*
 * Maps URLs to screens or actions through a list of routes and shows the result. find() picks the
 * most specific non-fallback pattern that matches, and uses the fallback only for URLs whose
 * scheme no route claims. openUrl() then runs an action, pushes or presents a new screen, or shows
 * a shared screen kept in m_held by match key. The navigator owns shared screens and deletes them
 * in closeAllScreens(), discardWarmedUp() or its destructor. Routes tied to an owner object are
 * removed when that object is destroyed. Pushes go to the top modal stack first, then to the
 * root's stack.
 */
#include "platform/framework/Navigator.h"

#include "platform/framework/NavigatorContainer.h"
#include "platform/framework/ShakeResponder.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QDebug>
#include <QUrl>
#include <memory>
#include <utility>

namespace {

// Unknown or unbuilt routes are normal while subsystems land; say so only in
// debug builds.
void note(const char* what, const QString& url)
{
#ifndef NDEBUG
    qDebug("navigator: %s: %s", what, qPrintable(url));
#endif
}

} // namespace

Navigator::Navigator(QObject* parent)
    : QObject(parent)
{ }

Navigator::~Navigator()
{
    // A held screen that was already destroyed leaves a null QPointer, and deleting null does
    // nothing.
    for (const QPointer<Screen>& screen : std::as_const(m_held))
        delete screen.data();
}

void Navigator::setWindow(Window* window)
{
    m_window = window;
}

Window* Navigator::window() const
{
    // Falls back to the key window when no window was set or the one set has been destroyed.
    return m_window ? m_window.data() : Window::keyWindow();
}

bool Navigator::addRoute(Route route, QObject* owner)
{
    const std::optional<UrlPattern> pattern = UrlPattern::parse(route.pattern);
    // A route is refused when its pattern does not parse or when it has neither a factory nor an
    // action.
    if (!pattern || (!route.factory && !route.action)) {
        note("route refused", route.pattern);
        return false;
    }
    Entry entry { *pattern, std::move(route), owner };
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry& e) { return e.pattern.hasSameShape(entry.pattern); });
    // A pattern of the same shape is replaced in place and keeps its position, so re-adding a
    // route overrides the old one instead of adding a second.
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
    watchOwner(owner);
    return true;
}

bool Navigator::removeRoute(const QString& pattern)
{
    // Matches the exact pattern text, not its shape. The owner's watch is left in place.
    return std::erase_if(m_entries, [&](const Entry& e) { return e.pattern.text() == pattern; })
        > 0;
}

void Navigator::removeRoutes(const QObject* owner)
{
    if (!owner)
        return;
    std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
    if (const auto it = m_owners.constFind(owner); it != m_owners.cend()) {
        disconnect(*it);
        m_owners.erase(it);
    }
}

void Navigator::removeAllRoutes()
{
    m_entries.clear();
    for (const QMetaObject::Connection& connection : std::as_const(m_owners))
        disconnect(connection);
    m_owners.clear();
}

bool Navigator::hasRoute(const QString& pattern) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
        [&](const Entry& e) { return e.pattern.text() == pattern; });
}

QStringList Navigator::patterns() const
{
    QStringList list;
    for (const Entry& e : m_entries)
        list.append(e.pattern.text());
    return list;
}

std::optional<RouteMatch> Navigator::match(const QString& url) const
{
    RouteMatch match;
    if (!find(url, &match))
        return std::nullopt;
    return match;
}

bool Navigator::isAppUrl(const QString& url) const
{
    const std::optional<UrlPattern::UrlParts> parts = UrlPattern::split(url);
    // This is true when any non-fallback route uses the URL's scheme, even if no path matches, so
    // unknown in-app URLs never reach the fallback.
    return parts && std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) {
        return !e.pattern.isFallback() && e.pattern.scheme() == parts->scheme;
    });
}

const Navigator::Entry* Navigator::find(const QString& url, RouteMatch* match) const
{
    const std::optional<UrlPattern::UrlParts> parts = UrlPattern::split(url);
    if (!parts)
        return nullptr;
    const Entry* best = nullptr;
    const Entry* fallback = nullptr;
    std::optional<UrlPattern::Match> found;
    for (const Entry& e : m_entries) {
        if (e.pattern.isFallback()) {
            // If there are several fallbacks, the last one in the list is used.
            fallback = &e;
            continue;
        }
        std::optional<UrlPattern::Match> m = e.pattern.match(*parts);
        // isMoreSpecificThan() is a strict test, so among equally specific matches the first one
        // added wins.
        if (m && (!best || e.pattern.isMoreSpecificThan(best->pattern))) {
            best = &e;
            found = m;
        }
    }
    if (!best && fallback && !isAppUrl(url)) {
        best = fallback;
        found = fallback->pattern.match(*parts);
    }
    if (!best)
        return nullptr;
    match->url = url;
    match->pattern = best->pattern.text();
    match->kind = best->route.kind;
    match->className = best->route.className;
    // Without an explicit initialiser, the pattern's parameter name is used.
    match->initialiser = best->route.initialiser.isEmpty() ? best->pattern.parameterName()
                                                           : best->route.initialiser;
    match->argument = found->argument;
    match->hasArgument = found->hasArgument;
    match->isAction = static_cast<bool>(best->route.action);
    match->key = found->key;
    return best;
}

Screen* Navigator::openUrl(const QString& url, OpenOptions options)
{
    RouteMatch match;
    const Entry* found = find(url, &match);
    if (!found) {
        reportMiss(url);
        return nullptr;
    }
    // The entry may go while its factory or action runs (routes added or removed).
    const Entry entry = *found;
    if (match.isAction) {
        // An action reports the URL with no screen and leaves the current URL unchanged.
        entry.route.action(match);
        emit urlOpened(url, nullptr);
        return nullptr;
    }
    Screen* screen = nullptr;
    if (match.kind == RouteKind::Shared) {
        bool isNew = false;
        screen = keep(entry, match, &isNew);
        if (!screen)
            return nullptr;
        if (m_warmedKeys.contains(match.key))
            m_warmedKeys.clear(); // shown now: no longer the warm-up's to discard
        if (!showKept(url, screen, options.animated)) {
            // Only a screen this call created is deleted; a screen that was already held stays
            // held.
            if (isNew)
                delete m_held.take(match.key).data();
            return nullptr;
        }
    } else {
        std::unique_ptr<Screen> made = create(entry, match);
        if (!made)
            return nullptr;
        screen = made.get();
        const bool shown = match.kind == RouteKind::Modal
            ? present(std::move(made), options.animated)
            : push(std::move(made), options.animated);
        if (!shown)
            return nullptr; // dropped with `made`
    }
    // The current URL changes only after a screen has actually been shown.
    m_currentUrl = url;
    emit urlOpened(url, screen);
    return screen;
}

void Navigator::reportMiss(const QString& url)
{
    // Once per URL: a link tapped again says nothing new. Queries and user info may
    // carry secrets, so they stay out of the log.
    const QString shown
        = QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (m_reportedMisses.contains(shown))
        return;
    m_reportedMisses.insert(shown);
    qWarning("navigator: no route for \"%s\"", qPrintable(shown));
}

// The caller owns the result. Shared and action routes give null, because their screens cannot be
// handed out.
std::unique_ptr<Screen> Navigator::newScreenForUrl(const QString& url)
{
    RouteMatch match;
    const Entry* found = find(url, &match);
    if (!found) {
        note("no route", url);
        return nullptr;
    }
    if (match.isAction || match.kind == RouteKind::Shared)
        return nullptr;
    const Entry entry = *found;
    return create(entry, match);
}

// Creates and holds the shared screen without showing it. Unlike warmUp(), it is not recorded for
// discarding.
Screen* Navigator::keptScreenForUrl(const QString& url)
{
    RouteMatch match;
    const Entry* found = find(url, &match);
    if (!found) {
        note("no route", url);
        return nullptr;
    }
    if (match.isAction || match.kind != RouteKind::Shared)
        return nullptr;
    const Entry entry = *found;
    bool isNew = false;
    return keep(entry, match, &isNew);
}

void Navigator::warmUp(const QString& url)
{
    RouteMatch match;
    const Entry* found = find(url, &match);
    // Does nothing when the screen is already held, so a warm-up never replaces a screen that
    // exists.
    if (!found || match.isAction || match.kind != RouteKind::Shared || m_held.value(match.key))
        return;
    const Entry entry = *found;
    // Snapshots the held keys first, so any shared screens created while the warmed screen loads
    // can be recorded and discarded along with it.
    QSet<QString> heldBefore;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it.value())
            heldBefore.insert(it.key());
    }
    bool isNew = false;
    Screen* screen = keep(entry, match, &isNew);
    if (!screen)
        return;
    // At the size it opens at: the layout it builds is the one it will show.
    screen->setGeometry(Window::contentRect());
    screen->loadViewIfNeeded();
    // Replaces the previous warm-up list without deleting the screens it named.
    m_warmedKeys = { match.key };
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it.value() && it.key() != match.key && !heldBefore.contains(it.key()))
            m_warmedKeys.append(it.key());
    }
}

void Navigator::discardWarmedUp()
{
    // The warmed screen first: the shared screens it holds are handed back as it goes,
    // and go after it.
    for (const QString& key : std::exchange(m_warmedKeys, {}))
        delete m_held.take(key).data();
}

Screen* Navigator::heldScreen(const QString& url) const
{
    RouteMatch match;
    if (!find(url, &match) || match.kind != RouteKind::Shared)
        return nullptr;
    // Only looks; a screen that is not held yet is not created.
    return m_held.value(match.key);
}

QList<Screen*> Navigator::heldScreens() const
{
    QList<Screen*> list;
    for (const QPointer<Screen>& screen : m_held) {
        if (screen)
            list.append(screen);
    }
    return list;
}

NavigationStack* Navigator::currentStack() const
{
    // The top modal's stack comes first. The root is used next, either through its container's
    // stack or as a stack itself. A root that is a plain screen gives null.
    if (ModalPresenter* presenter = ModalPresenter::forWindow(window())) {
        if (NavigationStack* top = presenter->topStack())
            return top;
    }
    if (!m_root)
        return nullptr;
    if (auto* container = dynamic_cast<NavigatorContainer*>(m_root.data()))
        return container->navigatorStack();
    return qobject_cast<NavigationStack*>(m_root.data());
}

Screen* Navigator::visibleScreen() const
{
    if (NavigationStack* stack = currentStack())
        return stack->topScreen();
    // With no stack, the root itself counts as the visible screen.
    return m_root;
}

bool Navigator::deviceDidShake()
{
    if (!m_shakeToReload)
        return false;
    Screen* screen = visibleScreen();
    if (!screen)
        return false;
    // A screen that handles shakes itself is left alone, and false is returned.
    if (const auto* responder = dynamic_cast<const ShakeResponder*>(screen);
        responder && responder->takesShakes())
        return false;
    // A custom reloader decides the result; otherwise only table screens reload.
    if (m_reloader)
        return m_reloader(screen);
    if (auto* list = qobject_cast<TableScreen*>(screen)) {
        list->reload();
        return true;
    }
    return false;
}

void Navigator::closeAllScreens()
{
    Window* w = window();
    // Modals are dismissed first, so nothing is left presented over the screens that are about to
    // go.
    if (ModalPresenter* presenter = ModalPresenter::forWindow(w))
        presenter->dismissAll();
    const QList<QPointer<Screen>> held = m_held.values();
    m_held.clear();
    m_warmedKeys.clear();
    if (Screen* root = m_root) {
        m_root = nullptr;
        // A root the window holds is removed through the window. Otherwise it is deleted only if
        // it deletes itself when removed.
        if (w && w->addedScreens().contains(root))
            w->removeScreen(root);
        else if (root->deletesWhenRemoved())
            root->deleteLater();
    }
    for (const QPointer<Screen>& screen : held) {
        if (screen) {
            // Held screens are hidden and deleted later, not at once, so screens still inside an
            // event are not destroyed under it.
            screen->hide();
            screen->deleteLater();
        }
    }
    m_currentUrl.clear();
}

std::unique_ptr<Screen> Navigator::create(const Entry& entry, const RouteMatch& match) const
{
    // An action-only route has no factory. That case, and a factory that returns null, both give
    // null.
    std::unique_ptr<Screen> screen = entry.route.factory ? entry.route.factory(match) : nullptr;
    if (!screen)
        note("no screen for", match.url);
    return screen;
}

Screen* Navigator::keep(const Entry& entry, const RouteMatch& match, bool* isNew)
{
    *isNew = false;
    // The stored QPointer is null when a held screen was destroyed elsewhere, and a new screen
    // then replaces it under the same key.
    if (Screen* held = m_held.value(match.key))
        return held;
    std::unique_ptr<Screen> screen = create(entry, match);
    if (!screen)
        return nullptr;
    *isNew = true;
    // Stacks and the window hand a held screen back instead of deleting it; the
    // navigator deletes it (closeAllScreens, its destructor).
    screen->setDeletesWhenRemoved(false);
    Screen* held = screen.release();
    m_held.insert(match.key, held);
    return held;
}

bool Navigator::push(std::unique_ptr<Screen> screen, bool animated)
{
    Window* w = window();
    // A NavigatorContainer becomes the root instead of being pushed.
    if (dynamic_cast<NavigatorContainer*>(screen.get())) {
        if (!w) {
            note("no window for", screen->metaObject()->className());
            return false;
        }
        setRoot(screen.release());
        return true;
    }
    if (NavigationStack* stack = currentStack()) {
        stack->push(std::move(screen), animated);
        return true;
    }
    // A new stack is made root only when there is no root yet and a window exists. Otherwise the
    // screen is dropped with its unique_ptr.
    if (m_root || !w) {
        note("no stack to push", screen->metaObject()->className());
        return false;
    }
    setRoot(new NavigationStack(std::move(screen)));
    return true;
}

bool Navigator::showKept(const QString& url, Screen* screen, bool animated)
{
    Window* w = window();
    if (dynamic_cast<NavigatorContainer*>(screen)) {
        if (screen != m_root) {
            if (!w) {
                note("no window for", screen->metaObject()->className());
                return false;
            }
            setRoot(screen);
        }
        return true;
    }
    // Already the root, or already placed in a stack or a container, means the screen is shown
    // where it is.
    if (screen == m_root || showWherePlaced(screen, animated))
        return true;
    // Listeners may place the screen, for example into a tab, before the check runs again.
    emit placingHeldScreen(url, screen);
    if (showWherePlaced(screen, animated))
        return true;
    if (NavigationStack* stack = currentStack()) {
        stack->pushKept(screen, animated);
        return true;
    }
    if (m_root || !w) {
        note("no stack to push", screen->metaObject()->className());
        return false;
    }
    // With no root and no stack, the kept screen becomes the root inside a new stack.
    setRoot(NavigationStack::showingKept(screen).release());
    return true;
}

bool Navigator::showWherePlaced(Screen* screen, bool animated)
{
    if (NavigationStack* holder = screen->navigationStack()) {
        // Pops its stack back to the screen, so the screens above it go.
        holder->popTo(screen, animated);
        return true;
    }
    // Having a parent widget counts as shown, with nothing done to it.
    return screen->parentWidget() != nullptr; // held inside another container (a tab)
}

bool Navigator::present(std::unique_ptr<Screen> screen, bool animated)
{
    ModalPresenter* presenter = ModalPresenter::forWindow(window());
    // With no presenter for the window, the screen is dropped with its unique_ptr.
    if (!presenter) {
        note("no window for", screen->metaObject()->className());
        return false;
    }
    presenter->present(std::move(screen), ModalPresenter::Options { .animated = animated });
    return true;
}

void Navigator::setRoot(Screen* screen)
{
    Window* w = window();
    Q_ASSERT(w);
    QPointer<Screen> old = m_root;
    m_root = screen;
    // The new root is added before the old one is removed, and restack() keeps modals above it.
    w->addScreen(screen);
    ModalPresenter::forWindow(w)->restack();
    // Setting the same screen again does not remove it.
    if (old && old != screen)
        w->removeScreen(old);
}

void Navigator::watchOwner(const QObject* owner)
{
    if (!owner || m_owners.contains(owner))
        return;
    // Each owner gets one connection. On destruction the map entry goes first, so removeRoutes()
    // finds no connection left to disconnect.
    m_owners.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] {
        m_owners.remove(owner);
        removeRoutes(owner);
    }));
}
