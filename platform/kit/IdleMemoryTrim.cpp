#include "platform/kit/IdleMemoryTrim.h"

#include "platform/base/SingletonResets.h"
#include "platform/kit/MappedFilePages.h"
#include "platform/kit/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct State
{
    IdleMemoryTrim::Trim trim;
    QPointer<Timer> timer; // the application owns it: it goes before the event loop
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> releases;
};

State& state()
{
    static State s;
    return s;
}

// Pooled threads live on idle for half a minute after their last work (the pictures
// decoded for the screens just shown), each with its stack and its own font caches. With
// nothing queued or running the pool lets them all go now, and starts new ones for the
// next work; otherwise it keeps them for that work.
void endIdlePooledThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->activeThreadCount() == 0)
        pool->waitForDone(0);
}

void trimMemory()
{
    endIdlePooledThreads();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    MappedFilePages::dropDataFilePages();
}

} // namespace

void IdleMemoryTrim::enable(int quietMs, Trim trim)
{
    SingletonResets::addOnce<&IdleMemoryTrim::resetForTests>();
    State& s = state();
    s.trim = trim ? std::move(trim) : Trim(trimMemory);
    delete s.timer.data();
    s.timer = new Timer(QCoreApplication::instance());
    s.timer->setSingleShot(true);
    s.timer->setInterval(quietMs);
    s.timer->setCallback([] {
        auto& releases = state().releases;
        std::erase_if(releases, [](const auto& entry) { return entry.first.isNull(); });
        for (const auto& entry : std::vector(releases))
            entry.second();
        if (state().trim)
            state().trim();
    });
    // The first screen counts as a change too.
    s.timer->start();
}

void IdleMemoryTrim::addRelease(QObject* context, std::function<void()> release)
{
    state().releases.emplace_back(context, std::move(release));
}

void IdleMemoryTrim::disable()
{
    State& s = state();
    delete s.timer.data();
    s.trim = {};
}

bool IdleMemoryTrim::isEnabled()
{
    return state().timer != nullptr;
}

void IdleMemoryTrim::screensChanged()
{
    State& s = state();
    if (s.timer)
        s.timer->start();
}
