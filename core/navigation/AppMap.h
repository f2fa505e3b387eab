#pragma once

#include "platform/framework/Navigator.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Screen;

// The app's route table: every qx:// URL a screen, link or menu entry can open, the
// screen class that answers it and how it is shown. The table is registered on the
// navigator once (loadMap); screen classes are registered separately by the
// subsystems that build them (registerScreen), so a route whose class has not landed
// yet simply opens nothing.
//
//   AppMap::map()->registerScreen("ProfileViewController", "initWithUserId:",
//       [](qint64 id) { return std::make_unique<ProfileViewController>(id); });
//   AppMap::map()->openUrl(QStringLiteral("qx://user/42"));
//
// URLs from other programs come in through openExternalUrl(), which opens only the
// routes marked Reach::Outside, and only for a signed-in member.
// One instance (map()); main thread only.
class AppMap final : public QObject
{
    Q_OBJECT

public:
    /// Makes a new screen and hands it over (null: none for this argument); `argument`
    /// is the URL's number for "(initXxx:)" routes, else 0.
    using ScreenFactory = std::function<std::unique_ptr<Screen>(qint64 argument)>;
    using Action = std::function<void()>;

    enum class Kind {
        Push,
        Shared,
        Modal,
        PushWithInitialiser, // pushed, made with the route's own initialiser
    };

    // Who may open a route.
    enum class Reach {
        Inside, // the app's own screens and links
        Outside, // also URLs handed over by other programs, for a signed-in member
        Never, // listed only: its screen is made directly, never through a URL
    };

    struct RouteEntry
    {
        QLatin1String pattern;
        Kind kind;
        QLatin1String className;
        QLatin1String initialiser; // Kind::PushWithInitialiser only
        Reach reach;
    };

    // Routes that screens add while they live.
    static constexpr QLatin1String kWelcomeDetailRoute { "qx://welcome/(initWithMediaId:)" };
    static constexpr QLatin1String kSinaSigninRoute { "qx://account/sina/signin" };
    static constexpr QLatin1String kTenrSigninRoute { "qx://account/tenr/signin" };
    static constexpr QLatin1String kWebPageClass { "WebPageScreen" };

    /// The instance, created on first call.
    [[nodiscard]] static AppMap* map();
    /// Deletes the instance (its held screens and routes) and the class registry.
    static void resetForTests();

    [[nodiscard]] Navigator* navigator() const { return m_navigator; }
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    /// Registers the route table on the navigator, once.
    void loadMap();
    /// Closes every screen and registers the table again.
    void reload();

    /// The table in the order it is registered.
    [[nodiscard]] static const QList<RouteEntry>& routeTable();
    /// The class routes screens add at run time (the sign-in's are actions).
    [[nodiscard]] static const QList<RouteEntry>& runtimeRoutes();
    /// Classes of routes whose screens are not part of the app yet: their routes open
    /// nothing by design, so the start-up check passes them over.
    [[nodiscard]] static const QStringList& unbuiltScreens();
    /// The table or run-time entry of this exact pattern.
    [[nodiscard]] static std::optional<RouteEntry> entry(const QString& pattern);

    /// Registers the factory of a screen class for its plain initialiser...
    void registerScreen(const QString& className, ScreenFactory factory);
    /// ...or for a named one ("initWithUserId:", "initWithMe"). A later call replaces.
    void registerScreen(
        const QString& className, const QString& initialiser, ScreenFactory factory);
    [[nodiscard]] bool hasScreen(const QString& className, const QString& initialiser = {}) const;
    /// A new screen of a registered class (rows that name the screen they open), or
    /// null when the class has no factory yet.
    [[nodiscard]] std::unique_ptr<Screen> createScreen(
        const QString& className, const QString& initialiser = {}, qint64 argument = 0) const;
    /// Routes (not made directly, not unbuilt) whose screen class and initialiser have
    /// no factory: "Class" or "Class initWithX:".
    [[nodiscard]] QStringList unregisteredScreens() const;
    /// Every registered factory, sorted: "Class" or "Class initWithX:" (what `push`
    /// of the driver accepts).
    [[nodiscard]] QStringList registeredScreens() const;
    /// The start-up check, once every subsystem has registered its screens: logs each
    /// unregistered screen by name and returns whether there were none.
    bool checkScreensRegistered() const;

    /// Adds one of runtimeRoutes() for as long as `owner` lives.
    bool addRoute(const QString& pattern, QObject* owner);
    /// Adds a route whose opening calls `action`, for as long as `owner` lives.
    bool addActionRoute(const QString& pattern, QObject* owner, Action action);
    void removeRoutes(QObject* owner);

    /// Opens a URL from inside the app. Returns the screen shown, or null.
    Screen* openUrl(const QString& url, bool animated = true);
    /// Opens a URL from inside the app once the first screen is up (at once when one
    /// is): the start-up flow must not be cut short. For the --open option: a guest
    /// opens only what a guest's own taps reach; `report` hears why nothing opened.
    void openAfterFirstScreen(
        const QString& url, std::function<void(const QString& why)> report = {});
    /// Whether the person signed in now may open `url` from inside the app: a member
    /// any route but the guest's welcome wall, a guest only the guest's own screens and
    /// web pages.
    [[nodiscard]] bool opensForCurrentAccount(const QString& url) const;
    /// Called with a URL openAfterFirstScreen() refused a guest (a member's screen):
    /// where a guest's own tap on it would lead, the prompt to sign in.
    void setGuestRefusedHandler(std::function<void(const QString& url)> handler)
    {
        m_guestRefused = std::move(handler);
    }
    /// Opens a URL another program handed over; false when refused or nothing opened.
    bool openExternalUrl(const QString& url);
    /// Whether openExternalUrl() would accept `url` now.
    [[nodiscard]] bool acceptsFromOutside(const QString& url) const;

private:
    explicit AppMap(QObject* parent = nullptr);
    ~AppMap() override;

    bool addClassRoute(const RouteEntry& entry, QObject* owner);
    void openPendingUrlsLater();
    void openWaitingUrls();

    Navigator* m_navigator = nullptr;
    QHash<QString, ScreenFactory> m_factories; // "class|initialiser"
    mutable QSet<QString> m_reportedMisses; // factory keys already logged
    QHash<QString, Reach> m_reach; // per pattern
    struct WaitingUrl
    {
        QString url;
        std::function<void(const QString&)> report;
    };
    QList<WaitingUrl> m_waitingUrls; // for the first screen
    std::function<void(const QString&)> m_guestRefused;
    bool m_isLoaded = false;
};
