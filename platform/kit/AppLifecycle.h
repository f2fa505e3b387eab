#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <functional>

class MemoryPressure;
class QGuiApplication;
class Timer;

// The application's life cycle as the phone has it: active / resigning active,
// termination, memory warnings, URLs handed over from outside, background tasks
// with a time limit, the icon badge and the status bar style. On the desktop the
// window system's application state drives it (attach()); tests drive it directly.
class AppLifecycle final : public QObject
{
    Q_OBJECT

public:
    using TaskId = int;
    static constexpr TaskId kInvalidTask = 0;
    /// Time a background task may run before its expiry handler is called.
    static constexpr int kDefaultBackgroundTimeMs = 600'000;

    [[nodiscard]] static AppLifecycle& shared();
    /// A fresh instance: no tasks, inactive, default limits (tests).
    static void resetForTests();

    /// Follows the application's state (Active / not) and its quitting. After
    /// launch the application becomes active once even where the window system
    /// reports no state (offscreen). Memory pressure from the kernel becomes the
    /// memory warning (watchMemoryPressure()).
    void attach(QGuiApplication* application);

    /// Turns the kernel's memory pressure reported on `path` into memory warnings;
    /// false where there is no such report (then none ever comes).
    bool watchMemoryPressure(const QString& path);
    [[nodiscard]] MemoryPressure* memoryPressure() const { return m_memoryPressure; }

    [[nodiscard]] bool isActive() const { return m_active; }

    // Events; each is delivered once per change (a second resignActive() in a row is ignored).
    void becomeActive();
    void resignActive();
    void terminate();
    void receiveMemoryWarning();
    void openUrl(const QUrl& url);

    /// Ends the application with `status` (after willTerminate). Tests replace the
    /// exit so the process lives on; the default leaves the main loop.
    void quit(int status = 0);
    void setExitHandlerForTests(std::function<void(int status)> handler)
    {
        m_exitHandler = std::move(handler);
    }

    /// Starts a background task; `expiry` runs when its time is up, after which the
    /// task is ended anyway.
    TaskId beginBackgroundTask(std::function<void()> expiry);
    void endBackgroundTask(TaskId task);
    [[nodiscard]] int backgroundTaskCount() const { return static_cast<int>(m_tasks.size()); }
    [[nodiscard]] bool isBackgroundTaskRunning(TaskId task) const { return m_tasks.contains(task); }
    void setBackgroundTimeLimitMs(int ms) { m_backgroundLimitMs = ms; }

    void setApplicationIconBadgeNumber(int number);
    [[nodiscard]] int applicationIconBadgeNumber() const { return m_badge; }
    void setStatusBarStyle(int style);
    [[nodiscard]] int statusBarStyle() const { return m_statusBarStyle; }

signals:
    void didBecomeActive();
    void willResignActive();
    void willTerminate();
    void didReceiveMemoryWarning();
    void openUrlRequested(const QUrl& url);
    void applicationIconBadgeNumberChanged(int number);
    void statusBarStyleChanged(int style);

private:
    AppLifecycle() = default;

    struct Task
    {
        std::function<void()> expiry;
        Timer* timer = nullptr;
    };

    void expire(TaskId task);

    std::function<void(int)> m_exitHandler;
    MemoryPressure* m_memoryPressure = nullptr;
    QHash<TaskId, Task> m_tasks;
    TaskId m_nextTask = 1;
    int m_backgroundLimitMs = kDefaultBackgroundTimeMs;
    int m_badge = 0;
    int m_statusBarStyle = 2; // black, opaque
    bool m_active = false;
    bool m_terminated = false;
};
