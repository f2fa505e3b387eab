#pragma once

#include "platform/framework/UrlPattern.h"
#include "platform/kit/Screen.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NavigationStack;
class Window;

// How a route shows its screen.
enum class RouteKind {
    Push, // a new screen on every opening, pushed onto the current stack
    Shared, // one screen per URL, held by the navigator and shown again on later openings
    Modal, // a new screen on every opening, presented modally in a stack of its own
};

// What a URL resolved to.
struct RouteMatch
{
    QString url; // as opened
    QString pattern;
    RouteKind kind = RouteKind::Push;
    QString className;
    /// The initialiser the screen is made with: the route's own, else the name in
    /// the parameter segment; empty for the plain one.
    QString initialiser;
    qint64 argument = 0;
    bool hasArgument = false;
    bool isAction = false;
    /// Canonical form of the URL; held screens are kept per key.
    QString key;
};

struct OpenUrlOptions
{
    bool animated = true;
};

// One entry of the URL map: a pattern (see UrlPattern) with either a screen factory
// or an action. A factory makes a new screen and hands it over; it may return null
// ("no such screen yet"): then nothing opens.
struct Route
{
    using Factory = std::function<std::unique_ptr<Screen>(const RouteMatch& match)>;
    using Action = std::function<void(const RouteMatch& match)>;

    QString pattern;
    RouteKind kind = RouteKind::Push;
    QString className; // for listings and messages
    QString initialiser; // a named initialiser without argument ("initWithMe")
    Factory factory;
    Action action; // set instead of a factory: the URL calls it and shows nothing
};

// The app's URL navigator: a map from URL patterns to screens, and the opening of
// URLs onto the window.
//
// Matching: the route whose pattern matches with a literal where the others have
// the parameter wins ("qx://user/me" before "qx://user/(initWithUserId:)"); the
// fallback "*" takes what nothing else matches, except URLs of a scheme the map's
// own patterns use (an unknown "qx://" route opens nothing).
//
// Where screens go: the first screen opened becomes the root, placed in the window
// beneath its root screen (the start-up cover), inside a new navigation stack unless
// it is a NavigatorContainer. A container opened later replaces the root. Pushes land
// on the top modal's stack while a modal is shown, else on the root container's
// stack (NavigatorContainer), else on the root stack. A shared screen that is shown
// already is brought back to the top of its stack.
//
// Routes can be added while the app runs, bound to an owner object: they go when it
// dies. Held screens are owned by the navigator until closeAllScreens().
// Main thread only.
class Navigator final : public QObject
{
    Q_OBJECT

public:
    using OpenOptions = OpenUrlOptions;

    explicit Navigator(QObject* parent = nullptr);
    ~Navigator() override;

    /// The window screens are opened on; Window::keyWindow() until one is set.
    void setWindow(Window* window);
    [[nodiscard]] Window* window() const;

    /// Adds `route`, replacing a route with the same pattern shape. With an owner the
    /// route is removed when the owner is destroyed. False for a malformed pattern or
    /// a route with neither factory nor action.
    bool addRoute(Route route, QObject* owner = nullptr);
    /// Removes the route of this exact pattern text.
    bool removeRoute(const QString& pattern);
    void removeRoutes(const QObject* owner);
    void removeAllRoutes();
    [[nodiscard]] bool hasRoute(const QString& pattern) const;
    /// Every pattern, in the order added.
    [[nodiscard]] QStringList patterns() const;

    /// The route `url` resolves to, without creating anything.
    [[nodiscard]] std::optional<RouteMatch> match(const QString& url) const;
    /// Whether `url` has the scheme of the map's own patterns.
    [[nodiscard]] bool isAppUrl(const QString& url) const;

    /// Opens `url`: shows the screen of its route, or runs its action. Returns the
    /// screen shown (null for actions and when nothing opened). A URL no route takes
    /// is logged once, without its query.
    Screen* openUrl(const QString& url, OpenOptions options = {});
    /// A new screen for `url` of a push or modal route, not shown; the caller owns it.
    /// Null for shared routes, actions and URLs without a screen.
    [[nodiscard]] std::unique_ptr<Screen> newScreenForUrl(const QString& url);
    /// The held screen of `url` of a shared route, not shown (created when missing);
    /// the navigator keeps it. Null for other routes, actions and URLs without a screen.
    [[nodiscard]] Screen* keptScreenForUrl(const QString& url);
    /// Builds the held screen of the shared route `url` and loads it at the size it
    /// opens at, not shown: its opening shows this one, its build done. Nothing for
    /// other routes (their screen is new at every opening, so one built ahead would be
    /// thrown away) and for a held screen that exists already.
    void warmUp(const QString& url);
    /// Deletes what warmUp() built and no opening has shown since: the held screen and
    /// the held screens its build asked for (for when what it waited for goes elsewhere).
    void discardWarmedUp();
    /// The held screen of `url`, or null; never creates one.
    [[nodiscard]] Screen* heldScreen(const QString& url) const;
    [[nodiscard]] QList<Screen*> heldScreens() const;

    /// The URL of the last screen opened through the navigator; empty before the
    /// first and after closeAllScreens().
    [[nodiscard]] QString currentUrl() const { return m_currentUrl; }
    [[nodiscard]] Screen* rootScreen() const { return m_root; }
    /// The stack a push lands on now, or null.
    [[nodiscard]] NavigationStack* currentStack() const;
    /// The screen on top of everything the navigator shows, or null.
    [[nodiscard]] Screen* visibleScreen() const;

    /// Closes every screen: modals, the root and all held screens (they are deleted
    /// once control returns to the event loop, so a caller inside one is safe).
    void closeAllScreens();

    /// Shake-to-reload: while on, a shake of the device reloads the visible screen.
    /// Off by default.
    void setSupportsShakeToReload(bool supports) { m_shakeToReload = supports; }
    [[nodiscard]] bool supportsShakeToReload() const { return m_shakeToReload; }
    /// Reloads `screen` for a shake; returns whether it knew how.
    using ScreenReloader = std::function<bool(Screen* screen)>;
    /// How a shake reloads a screen. Without one, a list (TableScreen) reloads and any
    /// other screen stays as it is.
    void setScreenReloader(ScreenReloader reloader) { m_reloader = std::move(reloader); }
    /// The device was shaken: with shake-to-reload on, the visible screen reloads,
    /// unless it takes shakes itself (ShakeResponder). Returns whether one reloaded.
    bool deviceDidShake();

signals:
    /// A URL opened a screen (`screen` set) or ran an action (`screen` null).
    void urlOpened(const QString& url, Screen* screen);
    /// The held screen of `url`, which no stack or container holds, is about to be
    /// pushed onto the current stack: a container that keeps it elsewhere takes it now.
    void placingHeldScreen(const QString& url, Screen* screen);

private:
    struct Entry
    {
        UrlPattern pattern;
        Route route;
        const QObject* owner = nullptr;
    };

    [[nodiscard]] const Entry* find(const QString& url, RouteMatch* match) const;
    [[nodiscard]] std::unique_ptr<Screen> create(const Entry& entry, const RouteMatch& match) const;
    /// The held screen of a shared route, made and held when missing (`isNew`).
    [[nodiscard]] Screen* keep(const Entry& entry, const RouteMatch& match, bool* isNew);
    /// Shows a new screen of a push route; it is dropped when there is nowhere to show it.
    [[nodiscard]] bool push(std::unique_ptr<Screen> screen, bool animated);
    /// Shows a held screen, bringing it back where it is shown already.
    [[nodiscard]] bool showKept(const QString& url, Screen* screen, bool animated);
    /// Brings back a held screen that a stack or a container holds; false for one
    /// that nothing holds yet.
    [[nodiscard]] static bool showWherePlaced(Screen* screen, bool animated);
    [[nodiscard]] bool present(std::unique_ptr<Screen> screen, bool animated);
    /// Puts `screen` in the window's slot, which owns it unless it is held.
    void setRoot(Screen* screen);
    void watchOwner(const QObject* owner);
    void reportMiss(const QString& url);

    QPointer<Window> m_window;
    std::vector<Entry> m_entries;
    QHash<const QObject*, QMetaObject::Connection> m_owners;
    QHash<QString, QPointer<Screen>> m_held;
    QStringList m_warmedKeys; // held screens of the last warm-up, its own first; not shown yet
    QSet<QString> m_reportedMisses; // URLs without a route, already logged
    QPointer<Screen> m_root;
    QString m_currentUrl;
    ScreenReloader m_reloader;
    bool m_shakeToReload = false;
};
