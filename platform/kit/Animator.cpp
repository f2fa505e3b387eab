/*
 * Implements Animator by building a Qt animation parented to the widget it moves and passing it to
 * run(). run() first jumps any running animation of the same kind on that widget to its end, then
 * scales the duration by the global time scale. It then either starts the animation, which deletes
 * itself when stopped, or at zero duration deletes it, applies the end state and posts the
 * completion. A kind tag on each started animation lets finishAll and isAnimating pick these out
 * from the widget's other direct children. Fades share one QGraphicsOpacityEffect per widget; a
 * fly-out hides the widget and animates a snapshot in a sibling overlay instead.
 */
#include "platform/kit/Animator.h"

#include "platform/kit/MainQueue.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

namespace {

// Process-wide; setTimeScale clamps it to 0 or more, so a scaled duration is never negative.
double g_timeScale = 1.0;
// Set on each animation that actually starts; its value, the kind, decides which running animation
// a new call of that kind finishes first.
const char* const kKindProperty = "duvAnimationKind";
const char* const kOpacityKind = "opacity";

// The snapshot that flies out in place of the real widget.
class FlyOutView final : public QWidget
{
public:
    // The pixmap is captured once. Mouse events pass through, so the raised overlay does not take
    // taps while it flies.
    FlyOutView(QWidget* parent, const QPixmap& snapshot)
        : QWidget(parent)
        , m_snapshot(snapshot)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Takes progress in [0, 1] from flyOut's animation; each change repaints.
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(std::max<qreal>(0.0, 1.0 - m_progress));
        // At progress 0.5 the snapshot draws at opacity 0.5 and scale 1.3: a 100x50 view gets a
        // 130x65 image centred at (-15, -7.5), and the painter clips the part outside the view.
        const qreal scale = 1.0 + 0.6 * m_progress;
        const QSizeF size = QSizeF(width(), height()) * scale;
        const QRectF target(
            QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawPixmap(target, m_snapshot, QRectF(m_snapshot.rect()));
    }

private:
    QPixmap m_snapshot;
    qreal m_progress = 0;
};

// Negative input counts as 0. For example, 300 ms at scale 0.5 gives 150, at scale 0 gives 0 (the
// immediate path in run()), and 1 ms at 0.5 rounds half away to 1.
int scaledDuration(int ms)
{
    return static_cast<int>(std::lround(std::max(ms, 0) * g_timeScale));
}

// Looks only at direct children in the Running state, so a paused animation of that kind is not
// replaced.
QAbstractAnimation* runningOfKind(const QWidget* widget, const char* kind)
{
    for (QAbstractAnimation* a :
        widget->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (a->property(kKindProperty).toByteArray() == kind
            && a->state() == QAbstractAnimation::Running)
            return a;
    }
    return nullptr;
}

// Jumping to the total duration makes the animation emit its end value and stop, which emits
// finished (running the connected completion) and, with DeleteWhenStopped, deletes it.
void finish(QAbstractAnimation* animation)
{
    animation->setCurrentTime(animation->totalDuration());
}

void finishRunning(QWidget* widget, const char* kind)
{
    if (QAbstractAnimation* previous = runningOfKind(widget, kind))
        finish(previous);
}

// Starts `animation` (already parented to `widget`) or, at time scale 0, applies
// `applyEnd` at once and queues the completion.
void run(QWidget* widget, QVariantAnimation* animation, const char* kind,
    const std::function<void()>& applyEnd, AnimationOptions options)
{
    // This comes before the started callback, so the replaced animation's completion always runs
    // before the new one's started.
    finishRunning(widget, kind);

    const int duration = scaledDuration(options.durationMs);
    // Runs on both paths, before any end state is applied.
    if (options.started)
        options.started();
    if (duration <= 0) {
        // The animation was never started, so it is deleted here and never tagged; finishAll and
        // isAnimating never see it.
        delete animation;
        applyEnd();
        // Posted, not called, so the completion comes on a later turn of the main loop, as it
        // would after a real animation.
        if (options.completion)
            MainQueue::post(widget, std::move(options.completion));
        return;
    }
    animation->setProperty(kKindProperty, QByteArray(kind));
    animation->setDuration(duration);
    animation->setEasingCurve(options.easing);
    if (options.completion)
        QObject::connect(
            animation, &QAbstractAnimation::finished, widget, std::move(options.completion));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QGraphicsOpacityEffect* opacityEffect(QWidget* widget)
{
    // Reuses the widget's opacity effect. Otherwise it installs a new one at opacity 1, and
    // setGraphicsEffect deletes any other effect the widget had.
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        return effect;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(1.0);
    widget->setGraphicsEffect(effect);
    return effect;
}

} // namespace

void Animator::setTimeScale(double scale)
{
    g_timeScale = std::max(scale, 0.0);
}

double Animator::timeScale()
{
    return g_timeScale;
}

void Animator::moveTo(QWidget* widget, const QPoint& to, AnimationOptions options)
{
    Q_ASSERT(widget);
    auto* animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setEndValue(to);
    run(
        widget, animation, "pos", [widget, to] { widget->move(to); }, std::move(options));
}

void Animator::setGeometry(QWidget* widget, const QRect& to, AnimationOptions options)
{
    Q_ASSERT(widget);
    auto* animation = new QPropertyAnimation(widget, "geometry", widget);
    animation->setEndValue(to);
    run(
        widget, animation, "geometry", [widget, to] { widget->setGeometry(to); },
        std::move(options));
}

void Animator::fadeTo(QWidget* widget, qreal opacity, AnimationOptions options)
{
    Q_ASSERT(widget);
    // The fade running now ends first: its completion may drop or replace the effect.
    finishRunning(widget, kOpacityKind);
    QGraphicsOpacityEffect* effect = opacityEffect(widget);
    auto* animation = new QVariantAnimation(widget);
    // Starts from the effect's current value, so a fade that replaced an unfinished one continues
    // from where that one was jumped to.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(opacity);
    // The effect is the context, so updates stop once it is destroyed.
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
    // An effect replaced, dropped or deleted meanwhile ends the fade. Queued: when the
    // widget itself dies, its children go first and take the fade and the call along.
    QObject::connect(effect, &QObject::destroyed, animation, [animation] {
        MainQueue::post(animation, [animation] {
            if (animation->state() == QAbstractAnimation::Running)
                finish(animation);
        });
    });
    // Guarded because the end state may be applied after the effect is gone; it then sets nothing.
    const QPointer<QGraphicsOpacityEffect> end(effect);
    run(
        widget, animation, kOpacityKind,
        [end, opacity] {
            if (end)
                end->setOpacity(opacity);
        },
        std::move(options));
}

void Animator::flyOut(QWidget* widget, AnimationOptions options)
{
    Q_ASSERT(widget);
    // Stays null without a parent, when the widget is not visible, or at zero scaled duration; the
    // animation then only times the completion.
    QPointer<FlyOutView> view;
    if (QWidget* parent = widget->parentWidget();
        parent && widget->isVisible() && scaledDuration(options.durationMs) > 0) {
        view = new FlyOutView(parent, widget->grab());
        // Same parent and geometry, so the snapshot covers exactly where the widget was before it
        // is hidden.
        view->setGeometry(widget->geometry());
        view->show();
        view->raise();
    }
    // The widget is hidden at once on every path; from here only the overlay moves.
    widget->hide();

    auto* animation = new QVariantAnimation(widget);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, widget, [view](const QVariant& v) {
            if (view)
                view->setProgress(v.toReal());
        });
    auto completion = std::move(options.completion);
    // Wraps the caller's completion so the overlay is deleted first; deleting a null QPointer's
    // data does nothing.
    options.completion = [view, completion] {
        delete view.data();
        if (completion)
            completion();
    };
    run(
        widget, animation, "flyOut", [view] { delete view.data(); }, std::move(options));
}

void Animator::progress(QWidget* widget, std::function<void(qreal)> step, AnimationOptions options)
{
    Q_ASSERT(widget && step);
    auto* animation = new QVariantAnimation(widget);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
        [step](const QVariant& value) { step(value.toReal()); });
    // On the immediate path, step(1) is the only call.
    run(
        widget, animation, "progress", [step] { step(1.0); }, std::move(options));
}

void Animator::setOpacity(QWidget* widget, qreal opacity)
{
    Q_ASSERT(widget);
    // Sets the value directly; a fade still running keeps writing its own values over it until it
    // ends.
    opacityEffect(widget)->setOpacity(opacity);
}

qreal Animator::opacity(const QWidget* widget)
{
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        return effect->opacity();
    // A widget with no opacity effect counts as fully opaque.
    return 1.0;
}

void Animator::finishAll(QWidget* widget)
{
    for (QAbstractAnimation* a :
        widget->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
        // Any tagged kind counts; animations made elsewhere and parented to the widget are left
        // alone.
        if (!a->property(kKindProperty).isNull() && a->state() == QAbstractAnimation::Running)
            a->setCurrentTime(a->totalDuration());
    }
}

bool Animator::isAnimating(const QWidget* widget)
{
    for (QAbstractAnimation* a :
        widget->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (!a->property(kKindProperty).isNull() && a->state() == QAbstractAnimation::Running)
            return true;
    }
    return false;
}
