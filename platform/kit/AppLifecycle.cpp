/*
 * Holds one lazily created AppLifecycle whose flags turn repeated or late events into nothing, so
 * each signal fires once per real change. attach() wires it to the application's state and quit
 * signals and to memory pressure. Each background task is stored by id with its own single-shot
 * timer. A task leaves the map when the caller ends it, or after its expiry handler runs.
 */
#include "platform/kit/AppLifecycle.h"

#include "platform/kit/MainQueue.h"
#include "platform/kit/MemoryPressure.h"
#include "platform/base/SingletonResets.h"
#include "platform/kit/Timer.h"

#include <QGuiApplication>

namespace {
AppLifecycle* g_instance = nullptr;
}

AppLifecycle& AppLifecycle::shared()
{
    // Registers the reset once, so a test reset deletes the instance and the next shared() builds
    // a fresh one.
    SingletonResets::addOnce<&AppLifecycle::resetForTests>();
    if (!g_instance)
        g_instance = new AppLifecycle;
    return *g_instance;
}

void AppLifecycle::resetForTests()
{
    delete g_instance;
    g_instance = nullptr;
}

void AppLifecycle::attach(QGuiApplication* application)
{
    Q_ASSERT(application);
    connect(application, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                becomeActive();
            else
                resignActive();
        });
    connect(application, &QCoreApplication::aboutToQuit, this, &AppLifecycle::terminate);
    // The result is ignored: without a pressure report there are simply no warnings.
    watchMemoryPressure(MemoryPressure::kDefaultPath);
    // The launch ends with the application active, as on the phone.
    MainQueue::post(this, [this] { becomeActive(); });
}

bool AppLifecycle::watchMemoryPressure(const QString& path)
{
    // The watcher and its connection are made only once; a later call reuses them and does not add
    // a duplicate signal.
    if (!m_memoryPressure) {
        m_memoryPressure = new MemoryPressure(this);
        connect(m_memoryPressure, &MemoryPressure::pressure, this,
            &AppLifecycle::receiveMemoryWarning);
    }
    return m_memoryPressure->watch(path);
}

void AppLifecycle::becomeActive()
{
    // After terminate, neither activation nor resignation is reported again.
    if (m_active || m_terminated)
        return;
    m_active = true;
    emit didBecomeActive();
}

void AppLifecycle::resignActive()
{
    if (!m_active || m_terminated)
        return;
    m_active = false;
    emit willResignActive();
}

void AppLifecycle::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Active is cleared without emitting willResignActive.
    m_active = false;
    emit willTerminate();
}

void AppLifecycle::receiveMemoryWarning()
{
    emit didReceiveMemoryWarning();
}

void AppLifecycle::openUrl(const QUrl& url)
{
    emit openUrlRequested(url);
}

void AppLifecycle::quit(int status)
{
    terminate();
    if (m_exitHandler)
        m_exitHandler(status);
    else
        QCoreApplication::exit(status);
}

AppLifecycle::TaskId AppLifecycle::beginBackgroundTask(std::function<void()> expiry)
{
    // Ids start at 1 and only grow, so kInvalidTask (0) is never handed out.
    const TaskId id = m_nextTask++;
    Task task;
    task.expiry = std::move(expiry);
    task.timer = Timer::singleShot(m_backgroundLimitMs, this, [this, id] { expire(id); });
    m_tasks.insert(id, std::move(task));
    return id;
}

void AppLifecycle::endBackgroundTask(TaskId task)
{
    const auto it = m_tasks.find(task);
    if (it == m_tasks.end())
        return;
    // Null once expire() has run for this task.
    if (it->timer) {
        it->timer->stop();
        it->timer->deleteLater();
    }
    m_tasks.erase(it);
}

void AppLifecycle::expire(TaskId task)
{
    const auto it = m_tasks.find(task);
    if (it == m_tasks.end())
        return;
    it->timer = nullptr; // deletes itself after firing
    // Copied out because the handler may call endBackgroundTask on this id, which erases the entry
    // that holds it; the remove below then finds nothing.
    const std::function<void()> expiry = it->expiry;
    if (expiry)
        expiry();
    // The phone ends a task whose handler did not; so do we.
    m_tasks.remove(task);
}

void AppLifecycle::setApplicationIconBadgeNumber(int number)
{
    // An unchanged value emits nothing.
    if (m_badge == number)
        return;
    m_badge = number;
    emit applicationIconBadgeNumberChanged(number);
}

void AppLifecycle::setStatusBarStyle(int style)
{
    if (m_statusBarStyle == style)
        return;
    m_statusBarStyle = style;
    emit statusBarStyleChanged(style);
}
