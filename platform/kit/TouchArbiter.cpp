/*
 * Arbitrates drags inside a container from an application-wide event filter, so it sees presses
 * before the widgets under the touch do. A left press inside the container moves it from Idle to
 * Watching. A move past kSlop along its axis makes it Dragging. It then resets every other live
 * arbiter and sends a cancel event up the pressed widget chain. After that it consumes moves and
 * the release, reporting them through began, moved and ended. A release while still Watching only
 * resets and passes through, so a tap reaches its widget. The list of live arbiters is filled by
 * the constructor and emptied by the destructor.
 */
#include "platform/kit/TouchArbiter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace {

// Every arbiter alive: the one that takes a touch makes the others let it go.
QList<TouchArbiter*>& arbiters()
{
    static QList<TouchArbiter*> all;
    return all;
}

} // namespace

// Movement since the previous event along one axis.
qreal TouchArbiter::Touch::delta(Axis axis) const
{
    const QPointF moved = position - previous;
    return axis == Axis::Vertical ? moved.y() : moved.x();
}

QEvent::Type TouchArbiter::cancelEventType()
{
    // Registered once; every call answers the same type, so widgets can recognise the cancel
    // event.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TouchArbiter::TouchArbiter(QWidget* container, Axis axis)
    : QObject(container)
    , m_container(container)
    , m_axis(axis)
{
    Q_ASSERT(container);
    // Presses go to the deepest widget first: only the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
    arbiters().append(this);
}

TouchArbiter::~TouchArbiter()
{
    arbiters().removeOne(this);
    // The application may already be gone when the arbiter is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void TouchArbiter::setEnabled(bool enabled)
{
    // Disabling drops any touch being watched or dragged.
    if (!enabled)
        reset();
    m_enabled = enabled;
}

void TouchArbiter::setDragHandlers(Handler began, Handler moved, Handler ended)
{
    m_began = std::move(began);
    m_moved = std::move(moved);
    m_ended = std::move(ended);
}

void TouchArbiter::reset()
{
    m_state = State::Idle;
    m_pressed = nullptr;
}

bool TouchArbiter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (m_enabled && mouse->button() == Qt::LeftButton && owns(watched))
            watch(static_cast<QWidget*>(watched), mouse);
        // Presses are never consumed, so the widget under the touch still gets them.
        return false;
    }
    case QEvent::MouseMove:
        if (m_state == State::Idle)
            return false;
        return onMove(watched, static_cast<const QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        if (m_state == State::Idle)
            return false;
        return onRelease(static_cast<const QMouseEvent*>(event));
    default:
        return false;
    }
}

bool TouchArbiter::owns(QObject* object) const
{
    // The container is checked first because it may already be gone.
    if (!m_container || !object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    return widget == m_container || m_container->isAncestorOf(widget);
}

QPointF TouchArbiter::local(const QMouseEvent* event) const
{
    // Maps from global coordinates so every position is in the container's space, whichever child
    // got the event.
    return m_container->mapFromGlobal(event->globalPosition());
}

qreal TouchArbiter::along(const QPointF& vector) const
{
    return m_axis == Axis::Vertical ? vector.y() : vector.x();
}

void TouchArbiter::watch(QWidget* pressed, const QMouseEvent* event)
{
    // An ignored press travels on to each parent: it is still the same touch.
    if (m_state == State::Watching && event->globalPosition() == m_globalStart)
        return;
    if (m_state == State::Dragging)
        release(); // its release was lost: that touch is over
    m_state = State::Watching;
    m_pressed = pressed;
    m_globalStart = event->globalPosition();
    // Each touch starts fresh, with start, previous and position all at the press point.
    m_touch = Touch();
    m_touch.start = local(event);
    m_touch.previous = m_touch.start;
    m_touch.position = m_touch.start;
    m_touch.timestamp = qint64(event->timestamp());
    if (m_pressedHandler)
        m_pressedHandler(m_touch);
}

bool TouchArbiter::onMove(QObject* watched, const QMouseEvent* event)
{
    if (!m_container || !owns(watched))
        return false;
    if (m_state == State::Watching) {
        // Only motion along the axis counts. A vertical arbiter ignores any sideways move, and a
        // move of exactly kSlop still watches.
        if (std::abs(along(event->globalPosition() - m_globalStart)) <= kSlop)
            return false;
        take(event);
        // Consumes the move that started the drag, so the widget under the touch does not see it.
        return true;
    }
    m_touch.previous = m_touch.position;
    m_touch.position = local(event);
    m_touch.timestamp = qint64(event->timestamp());
    if (m_moved)
        m_moved(m_touch);
    return true;
}

bool TouchArbiter::onRelease(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // No drag happened: the release goes through as part of a tap.
    if (m_state == State::Watching) {
        reset();
        return false;
    }
    m_touch.previous = m_touch.position;
    // If the container is gone, the last known position stands.
    m_touch.position = m_container ? local(event) : m_touch.position;
    m_touch.timestamp = qint64(event->timestamp());
    release();
    return true;
}

void TouchArbiter::take(const QMouseEvent* event)
{
    m_state = State::Dragging;
    // Only one arbiter drags a touch; nested arbiters that were watching it drop it.
    for (TouchArbiter* other : std::as_const(arbiters())) {
        if (other != this)
            other->reset();
    }
    cancelChildren();
    // The drag begins where and when the touch went down.
    const QPointer<TouchArbiter> self(this);
    if (m_began)
        m_began(m_touch);
    // The began handler may destroy or reset this arbiter; then the crossing move is not
    // delivered.
    if (!self || m_state != State::Dragging)
        return;
    // The move that crossed the slop comes after began, so moved sees the first jump from the
    // start point.
    m_touch.previous = m_touch.position;
    m_touch.position = local(event);
    m_touch.timestamp = qint64(event->timestamp());
    if (m_moved)
        m_moved(m_touch);
}

void TouchArbiter::cancelChildren()
{
    // Collects the chain first, with guarded pointers, since a cancel handler may delete widgets.
    // It stops below the container, so the container itself is not cancelled.
    QList<QPointer<QWidget>> chain;
    for (QWidget* widget = m_pressed; widget && widget != m_container;
         widget = widget->parentWidget())
        chain.append(widget);
    for (const QPointer<QWidget>& widget : std::as_const(chain)) {
        if (!widget)
            continue;
        QEvent cancel(cancelEventType());
        QCoreApplication::sendEvent(widget, &cancel);
    }
    m_pressed = nullptr;
}

void TouchArbiter::release()
{
    // State is idle before ended runs, and the handler gets a copy that stays valid even if it
    // destroys the arbiter.
    const Touch touch = m_touch;
    reset();
    if (m_ended)
        m_ended(touch);
}
