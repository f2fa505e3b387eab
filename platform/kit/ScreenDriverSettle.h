#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// When a window is settled for a script's next step: no animation or scroll running on
// it, no one-off kit Timer of it due within a second, nothing a registered probe reports
// busy (the app's requests in flight), and the event loop keeping up (the driver's looks
// come on time). The kit knows nothing of the network: the app registers what else it
// waits on. What moves by its own clock (a banner that rotates while the user reads)
// is marked self-paced and never counts; a keyboard slide or a screen transition does.
class ScreenDriverSettle final
{
public:
    /// What the app is still doing, empty when idle.
    using Probe = std::function<QString()>;

    ScreenDriverSettle() = delete;

    /// Adds or replaces the probe `name`; an empty probe removes it.
    static void registerProbe(const QString& name, Probe probe);
    /// `object` and the animations and timers it owns run by their own clock: none of
    /// them keeps a window from settling.
    static void setSelfPaced(QObject* object);
    /// A self-paced animation runs on `window` (a picture waits for its end).
    [[nodiscard]] static bool selfPacedMoving(QWidget* window);
    /// What keeps `window` from being settled now; empty when nothing does.
    [[nodiscard]] static QString busyWith(QWidget* window);
};
