#pragma once

#include <QObject>
#include <functional>

// Calls queued on the main loop, run after the current event has finished.
class MainQueue final
{
public:
    MainQueue() = delete;

    /// Queues `fn` on the main loop. The call is dropped when `context` dies first;
    /// a null context queues on the application object.
    static void post(QObject* context, std::function<void()> fn);
};
