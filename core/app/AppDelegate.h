#pragma once

#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Screen.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class Window;

// QXRunningType
enum QXRunningType : int {
    QXRunningTypeActive = 0,
    QXRunningTypeResignActive = 1,
};

// The application delegate: prepares the process in a fixed order at launch, hands
// over to the start-up flow once push registration has ended (at once when no
// notification type is enabled), and answers the life-cycle events: it reports to the
// server whether the app is in the foreground, holds a background task until the
// background report is through, pauses and resumes the location service, empties
// the user cache on a memory warning and opens qx:// URLs handed over from outside.
//
// Later subsystems are reached through CoreHooks. One instance per process
// (shared()); main thread only.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1String kAppleLanguagesKey { "AppleLanguages" };
    /// Setting for the analytics application key; its default is kDefaultAnalyticsAppKey.
    static constexpr QLatin1String kAnalyticsAppKeyKey { "analyticsAppKey" };
    static constexpr QLatin1String kDefaultAnalyticsAppKey { "4d7f2a9c01b3e5f6a8c0d2e4" };
    static constexpr int kAnalyticsReportPolicy = 1;
    static constexpr QLatin1String kChannel { "Website" };
    /// Badge, sound and alert.
    static constexpr int kRemoteNotificationTypes = 7;
    static constexpr qint64 kMaxReplyBytes = 524288;
    static constexpr int kStatusBarStyleBlackOpaque = 2;
    /// How long the window's first frame waits at most for a member's sign-in to go out.
    static constexpr int kFirstFrameHoldMs = 32;

    /// Writes the language list "zh_CN" to the user defaults.
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    /// The live delegate, or null.
    [[nodiscard]] static AppDelegate* shared();

    /// Follows the application's life-cycle events.
    void attach(AppLifecycle& lifecycle);

    bool applicationDidFinishLaunching();
    /// Opens a qx:// URL through the navigator; other schemes are refused (false).
    /// Until a first screen has been opened the URL waits (see openPendingUrls()).
    bool applicationHandleOpenURL(const QUrl& url);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    void applicationDidRegisterForRemoteNotifications(const QByteArray& token);
    void applicationDidFailToRegisterForRemoteNotifications(const QString& error);

    /// Reports the running type to the server; false when nothing was sent (no
    /// session yet, or no keep-alive sender).
    bool sendForRunningType(int runningType);
    /// Session report results, each with the running type of its own report.
    void requestHandlerDidFinishSessionRequest(int runningType);
    void requestHandlerDidFailSessionRequest(int runningType);

    /// Opens the URLs that arrived before the first screen; the navigator calls this
    /// once it has opened one (becoming active tries as well).
    void openPendingUrls();
    [[nodiscard]] QList<QUrl> pendingUrls() const { return m_pendingUrls; }

    [[nodiscard]] Window* window() const { return m_window.get(); }
    [[nodiscard]] Screen* rootViewController() const;
    [[nodiscard]] bool isNeedRestartDidBecomeActive() const
    {
        return m_isNeedRestartDidBecomeActive;
    }
    void setIsNeedRestartDidBecomeActive(bool value) { m_isNeedRestartDidBecomeActive = value; }
    [[nodiscard]] AppLifecycle::TaskId backgroundTask() const { return m_backgroundTask; }

private:
    void queueStartup();
    void endBackgroundTask();
    [[nodiscard]] QString analyticsAppKey() const;

    std::unique_ptr<Window> m_window;
    QPointer<Screen> m_rootViewController;
    QList<QUrl> m_pendingUrls;
    AppLifecycle::TaskId m_backgroundTask = AppLifecycle::kInvalidTask;
    bool m_isNeedRestartDidBecomeActive = false;
    bool m_startupQueued = false;
};
