#pragma once

#include <QEasingCurve>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

struct AnimationOptions
{
    int durationMs = 300;
    QEasingCurve easing = QEasingCurve(QEasingCurve::InOutQuad);
    /// Runs when the animation begins (synchronously, before the first frame).
    std::function<void()> started;
    /// Runs once the end state is reached; never after the animated widget died.
    std::function<void()> completion;

    [[nodiscard]] static AnimationOptions lasting(int ms, std::function<void()> completion = {})
    {
        AnimationOptions options;
        options.durationMs = ms;
        options.completion = std::move(completion);
        return options;
    }
};

// View animations: frame, position, opacity and the splash's fly-out. Each animation
// is owned by the widget it moves. A second animation of the same kind on a widget
// first jumps the running one to its end (its completion runs). A global time
// scale lets tests run every animation instantly: at scale 0 the end state is
// applied at once and the completion is queued on the main loop.
class Animator final
{
public:
    Animator() = delete;

    static void setTimeScale(double scale);
    [[nodiscard]] static double timeScale();

    static void moveTo(QWidget* widget, const QPoint& to, AnimationOptions options = {});
    static void setGeometry(QWidget* widget, const QRect& to, AnimationOptions options = {});
    /// Fades to `opacity` in [0, 1] through a graphics opacity effect. The fade ends
    /// with its effect: one replaced, dropped or deleted meanwhile ends it on the next
    /// turn of the main loop; the completion runs, and the widget keeps the effect it has then.
    static void fadeTo(QWidget* widget, qreal opacity, AnimationOptions options = {});
    static constexpr int kFlyOutMs = 1000;
    /// The widget grows and fades away, then stays hidden.
    static void flyOut(
        QWidget* widget, AnimationOptions options = AnimationOptions::lasting(kFlyOutMs));

    /// Runs `step` with the progress from 0 to 1, for what a widget draws itself (a
    /// pin dropping onto a map); `step(1)` is always the last call.
    static void progress(
        QWidget* widget, std::function<void(qreal)> step, AnimationOptions options = {});

    /// Sets the opacity at once (1 removes nothing: the effect stays, drawn opaque).
    static void setOpacity(QWidget* widget, qreal opacity);
    [[nodiscard]] static qreal opacity(const QWidget* widget);

    /// Jumps every running animation of `widget` to its end; their completions run.
    static void finishAll(QWidget* widget);
    [[nodiscard]] static bool isAnimating(const QWidget* widget);
};
