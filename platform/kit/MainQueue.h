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
    /// The same one turn of the queue later: `fn` runs after the calls queued so far
    /// have run, and after whatever they did at once (a step that opens a screen), so
    /// it does not hold up what the current handler is setting on its way.
    static void postNextTurn(QObject* context, std::function<void()> fn);
};
