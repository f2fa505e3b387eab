#include "platform/kit/IdleMemoryTrim.h"

#include "platform/kit/MappedFilePages.h"
#include "platform/kit/SingletonResets.h"
#include "platform/kit/Timer.h"

#include <QCoreApplication>
#include <QPointer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct State
{
    int quietMs = 0;
    IdleMemoryTrim::Trim trim;
    QPointer<Timer> timer; // the application owns it: it goes before the event loop
};

State& state()
{
    static State s;
    return s;
}

void trimMemory()
{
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
    s.quietMs = quietMs;
    s.trim = trim ? std::move(trim) : Trim(trimMemory);
    delete s.timer.data();
    s.timer = new Timer(QCoreApplication::instance());
    s.timer->setSingleShot(true);
    s.timer->setInterval(quietMs);
    s.timer->setCallback([] {
        if (state().trim)
            state().trim();
    });
    // The first screen counts as a change too.
    s.timer->start();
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
