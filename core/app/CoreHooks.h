#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QXLocation;
class Screen;

// The seams through which core reaches subsystems built after it. Each subsystem
// registers its implementation at start-up; until then every hook is the empty
// base below, so a call does nothing (or returns the neutral value) and never fails.
//
//   CoreHooks::location().pause();
//   CoreHooks::setLocationService(std::make_unique<MyLocationHook>());
//
// Main thread only. Registered hooks are owned here and live until replaced.
class CoreHooks final
{
public:
    // The global named style sheet.
    class StyleSheet
    {
    public:
        virtual ~StyleSheet() = default;
        virtual void install() { }
    };

    // The window's first screen and its start-up flow.
    class Splash
    {
    public:
        virtual ~Splash() = default;
        /// Default: a plain cover with the product name.
        [[nodiscard]] virtual std::unique_ptr<Screen> createRootScreen();
        /// Runs the start-up check on the root screen.
        virtual void startup(Screen* root) { }
    };

    // The help pages shown at the first start of a client version.
    class HelpPages
    {
    public:
        virtual ~HelpPages() = default;
        /// A screen that calls `finished` at its end; null when there are none.
        [[nodiscard]] virtual std::unique_ptr<Screen> createHelpScreen(
            std::function<void()> finished);
    };

    // The route table and the navigator.
    class Navigator
    {
    public:
        virtual ~Navigator() = default;
        virtual void loadMap() { }
        /// Whether a screen has been opened through the navigator yet.
        [[nodiscard]] virtual bool hasCurrentUrl() const { return false; }
        virtual void openUrl(const QString& url) { }
    };

    // The one-time migration of data older versions saved.
    class Migration
    {
    public:
        virtual ~Migration() = default;
        virtual void migrate() { }
        virtual void migrateMessages(qint64 userId) { }
    };

    // The chat manager of the signed-in member.
    class ChatManager
    {
    public:
        virtual ~ChatManager() = default;
        /// A member's start, once the sign-in is out: the chat opens its store as the
        /// answer comes (the notification bar reads it), so the store's library can set
        /// itself up in the background meanwhile.
        virtual void prepareStore() { }
        /// A member's start, once the first screen is up: the chat connects a turn
        /// later, so its TLS library can load in the background meanwhile. Not sooner:
        /// on a busy or small machine that load takes the first screen's CPU.
        virtual void prepareToConnect() { }
        virtual void cleanup() { }
        virtual void initCoreData() { }
        /// False when connecting cannot even start.
        [[nodiscard]] virtual bool connect() { return false; }
        virtual void removeAllDelegates() { }
        virtual void disconnect() { }
    };

    // Counts, badges and the drop-down notification bar.
    class NotificationCenter
    {
    public:
        virtual ~NotificationCenter() = default;
        [[nodiscard]] virtual int checkNotificationCount() { return 0; }
        virtual void hideNotificationBar() { }
        virtual void refreshNotificationBar() { }
        virtual void setIsMessageListDirty(bool dirty) { }
        virtual void cleanup() { }
    };

    // The process-wide location service.
    class LocationService
    {
    public:
        virtual ~LocationService() = default;
        virtual void startWithUpdateOnce() { }
        virtual void pause() { }
        virtual void resume() { }
        virtual void stop() { }
        /// Whether the latest position is usable (a fix or a chosen city).
        [[nodiscard]] virtual bool isLatestLocationAvailable() const { return false; }
        /// Uploads the latest position for the signed-in member now.
        virtual void updateLocationToServerImmediately() { }
        /// Takes a copy of `location` as the latest position and saves it.
        virtual void adoptLatestLocation(const QXLocation& location) { }
    };

    // The in-memory user cache.
    class UserCache
    {
    public:
        virtual ~UserCache() = default;
        virtual void cleanupCache() { }
    };

    // Reports whether the app runs in the foreground (0) or not (1).
    class KeepAlive
    {
    public:
        using Finished = std::function<void(int runningType, bool succeeded)>;
        virtual ~KeepAlive() = default;
        /// Sends one report; `finished` gets that report's own running type. Returns
        /// false when nothing was sent (then `finished` is never called).
        [[nodiscard]] virtual bool updateSession(int runningType, Finished finished)
        {
            return false;
        }
    };

    // Usage statistics.
    class Analytics
    {
    public:
        virtual ~Analytics() = default;
        virtual void start(const QString& appKey, int reportPolicy, const QString& channel) { }
        virtual void updateOnlineConfig() { }
        virtual void event(const QString& name, const QString& label = {}) { }
    };

    // Remote-notification registration.
    class PushRegistration
    {
    public:
        using TokenReceived = std::function<void(const QByteArray& token)>;
        using Failed = std::function<void(const QString& error)>;
        virtual ~PushRegistration() = default;
        /// Whether the user allows any notification type; default no.
        [[nodiscard]] virtual bool anyTypeEnabled() const { return false; }
        /// Exactly one of the two callbacks follows, later.
        virtual void registerForRemoteNotifications(
            int types, TokenReceived received, Failed failed)
        { }
    };

    CoreHooks() = delete;

    [[nodiscard]] static StyleSheet& styleSheet();
    [[nodiscard]] static Splash& splash();
    [[nodiscard]] static HelpPages& helpPages();
    [[nodiscard]] static Navigator& navigator();
    [[nodiscard]] static Migration& migration();
    [[nodiscard]] static ChatManager& chatManager();
    [[nodiscard]] static NotificationCenter& notificationCenter();
    [[nodiscard]] static LocationService& location();
    [[nodiscard]] static UserCache& userCache();
    [[nodiscard]] static KeepAlive& keepAlive();
    [[nodiscard]] static Analytics& analytics();
    [[nodiscard]] static PushRegistration& push();

    // A null hook puts the empty one back.
    static void setStyleSheet(std::unique_ptr<StyleSheet> hook);
    static void setSplash(std::unique_ptr<Splash> hook);
    static void setHelpPages(std::unique_ptr<HelpPages> hook);
    static void setNavigator(std::unique_ptr<Navigator> hook);
    static void setMigration(std::unique_ptr<Migration> hook);
    static void setChatManager(std::unique_ptr<ChatManager> hook);
    static void setNotificationCenter(std::unique_ptr<NotificationCenter> hook);
    static void setLocationService(std::unique_ptr<LocationService> hook);
    static void setUserCache(std::unique_ptr<UserCache> hook);
    static void setKeepAlive(std::unique_ptr<KeepAlive> hook);
    static void setAnalytics(std::unique_ptr<Analytics> hook);
    static void setPush(std::unique_ptr<PushRegistration> hook);

    /// Every hook back to its empty default (tests).
    static void resetForTests();
};
