#include "platform/kit/IdleMemoryTrim.h"

#include "platform/base/SingletonResets.h"
#include "platform/kit/Clock.h"
#include "platform/kit/MappedFilePages.h"
#include "platform/kit/Timer.h"

#include <QCoreApplication>
#include <QEvent>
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
    int quietMs = 0;
    QPointer<Timer> timer; // the application owns it: it goes before the event loop
    QPointer<QObject> paintWatch;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> releases;
    // Drawing after a trim arms the next one, which waits for the drawing to stop.
    bool trimmedSinceChange = false;
    bool armedByPainting = false;
    qint64 lastPaintMs = 0;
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

// A repaint after the trim (a grab of the window, the clock's next minute, a list
// scrolled) maps font pages and fills the heap again without any screen changing.
void paintedOnIdleTrim()
{
    State& s = state();
    if (!s.timer)
        return;
    if (s.timer->isActive()) {
        if (s.armedByPainting)
            s.lastPaintMs = Clock::nowMs();
        return;
    }
    if (!s.trimmedSinceChange)
        return;
    s.trimmedSinceChange = false;
    s.armedByPainting = true;
    s.lastPaintMs = Clock::nowMs();
    s.timer->start(s.quietMs);
}

class IdleTrimPaintWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paintedOnIdleTrim();
        return QObject::eventFilter(watched, event);
    }
};

void idleTrimAfterQuiet()
{
    State& s = state();
    if (s.armedByPainting) {
        const qint64 quiet = Clock::nowMs() - s.lastPaintMs;
        if (quiet < s.quietMs) {
            s.timer->start(int(s.quietMs - quiet));
            return;
        }
    }
    s.armedByPainting = false;
    std::erase_if(s.releases, [](const auto& entry) { return entry.first.isNull(); });
    for (const auto& entry : std::vector(s.releases))
        entry.second();
    if (s.trim)
        s.trim();
    s.trimmedSinceChange = true;
    // Watched from the first trim on: the start-up's events pass no filter.
    if (!s.paintWatch) {
        s.paintWatch = new IdleTrimPaintWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s.paintWatch);
    }
}

} // namespace

void IdleMemoryTrim::enable(int quietMs, Trim trim)
{
    SingletonResets::addOnce<&IdleMemoryTrim::resetForTests>();
    State& s = state();
    s.trim = trim ? std::move(trim) : Trim(trimMemory);
    s.quietMs = quietMs;
    s.trimmedSinceChange = false;
    s.armedByPainting = false;
    delete s.timer.data();
    s.timer = new Timer(QCoreApplication::instance());
    s.timer->setSingleShot(true);
    s.timer->setCallback(&idleTrimAfterQuiet);
    // The first screen counts as a change too.
    s.timer->start(quietMs);
}

void IdleMemoryTrim::addRelease(QObject* context, std::function<void()> release)
{
    state().releases.emplace_back(context, std::move(release));
}

void IdleMemoryTrim::disable()
{
    State& s = state();
    delete s.timer.data();
    delete s.paintWatch.data();
    s.trim = {};
}

bool IdleMemoryTrim::isEnabled()
{
    return state().timer != nullptr;
}

void IdleMemoryTrim::screensChanged()
{
    State& s = state();
    if (!s.timer)
        return;
    s.armedByPainting = false;
    s.trimmedSinceChange = false;
    s.timer->start(s.quietMs);
}
