#pragma once

#include <functional>

class QObject;

// Gives memory the idle app no longer needs back to the system once screens have been
// still for a while: the heap glibc keeps for reuse after screens come and go (the
// idle app would otherwise keep the peak of the last change), and the pages of font
// files and ICU's data that drawing left mapped (MappedFilePages), and the pooled
// threads that have nothing to do (their stacks and font caches), after the caches
// that asked have dropped what no screen shows. Off until the app
// turns it on; screens tell it when they appear or go. Main thread only.
class IdleMemoryTrim final
{
public:
    using Trim = std::function<void()>;

    IdleMemoryTrim() = delete;

    /// Trims `quietMs` after the last screen change; `trim` replaces the default
    /// (tests). A second call starts over with the new settings.
    static void enable(int quietMs, Trim trim = {});
    static void disable();
    [[nodiscard]] static bool isEnabled();
    /// `release` runs at every trim, before the default, for as long as `context`
    /// lives: caches give back what no screen holds.
    static void addRelease(QObject* context, std::function<void()> release);
    /// A screen appeared or went: the quiet time starts over. Drawing after a trim
    /// (a grab, the clock's minute, a scroll) brings a trim again once nothing has
    /// been drawn for the quiet time.
    static void screensChanged();
    static void resetForTests() { disable(); }
};
