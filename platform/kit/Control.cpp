/*
 * Turns left-button mouse input into one touch at a time. A press marks the touch down, highlights
 * the control and sends TouchDown. Each move tests the point against the bounds grown by the slop,
 * sends enter or exit when that changes, then drag inside or outside. A release sends up inside or
 * outside. The subclass hooks run along the way, and m_tracking decides whether the later ones
 * run. state() combines highlight, selection and enabled. Every change of these goes through
 * notifyStateChanged(), which repaints and emits stateChanged().
 */
#include "platform/kit/Control.h"

#include "platform/kit/TouchArbiter.h"

#include <QMouseEvent>
#include <QPointer>

Control::Control(QWidget* parent)
    : QWidget(parent)
{ }

Control::~Control() = default;

int Control::state() const
{
    // Flags are OR-ed: a highlighted, selected and disabled control gives 1|2|4 = 7.
    int state = ControlState::Normal;
    if (m_highlighted)
        state |= ControlState::Highlighted;
    if (!isEnabled())
        state |= ControlState::Disabled;
    if (m_selected)
        state |= ControlState::Selected;
    return state;
}

void Control::setHighlighted(bool highlighted)
{
    // Returning early on an unchanged value keeps stateChanged() and the repaint to real changes.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    notifyStateChanged();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    notifyStateChanged();
}

void Control::sendActions(ControlEvent event)
{
    // A handler may delete the control (a tap that closes its screen).
    const QPointer<Control> guard(this);
    switch (event) {
    case ControlEvent::TouchDown:
        emit touchDown();
        break;
    case ControlEvent::TouchDragInside:
        emit touchDragInside();
        break;
    case ControlEvent::TouchDragOutside:
        emit touchDragOutside();
        break;
    case ControlEvent::TouchDragEnter:
        emit touchDragEnter();
        break;
    case ControlEvent::TouchDragExit:
        emit touchDragExit();
        break;
    case ControlEvent::TouchUpInside:
        emit touchUpInside();
        break;
    case ControlEvent::TouchUpOutside:
        emit touchUpOutside();
        break;
    case ControlEvent::TouchCancel:
        emit touchCancel();
        break;
    case ControlEvent::ValueChanged:
        emit valueChanged();
        break;
    }
    // The specific signal goes first. controlEvent(), which carries every addAction() callback, is
    // emitted only if that signal's handlers left the control alive.
    if (guard)
        emit controlEvent(event);
}

QMetaObject::Connection Control::addAction(
    ControlEvent event, QObject* context, std::function<void()> action)
{
    Q_ASSERT(context);
    // Every action listens to the one controlEvent() signal and filters by event. Because
    // `context` is the receiver, Qt drops the connection when either object is destroyed. An empty
    // action is skipped.
    return connect(this, &Control::controlEvent, context,
        [event, action = std::move(action)](ControlEvent sent) {
            if (sent == event && action)
                action();
        });
}

void Control::cancelTouch()
{
    if (!m_touchDown)
        return;
    // Both flags are cleared before the hooks and handlers run, so a cancelTouch() reached again
    // from them returns at the m_touchDown check.
    const bool wasTracking = m_tracking;
    m_touchDown = false;
    m_tracking = false;
    if (wasTracking)
        cancelTracking();
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

// By default a touch is always tracked, and the other hooks do nothing.
bool Control::beginTracking(const QPointF&)
{
    return true;
}

bool Control::continueTracking(const QPointF&)
{
    return true;
}

void Control::endTracking(const QPointF&)
{ }

void Control::cancelTracking()
{ }

void Control::stateDidChange()
{
    update();
}

bool Control::isInside(const QPointF& point) const
{
    // With slop 10, a 100x40 control accepts points from (-10,-10) to (110,50) inclusive.
    const QRectF bounds
        = QRectF(rect()).adjusted(-m_touchSlop, -m_touchSlop, m_touchSlop, m_touchSlop);
    return bounds.contains(point);
}

void Control::notifyStateChanged()
{
    stateDidChange();
    emit stateChanged();
}

bool Control::event(QEvent* event)
{
    // The arbiter's cancel event ends the touch here and is consumed, not passed to QWidget.
    if (event->type() == TouchArbiter::cancelEventType()) {
        cancelTouch();
        return true;
    }
    return QWidget::event(event);
}

void Control::mousePressEvent(QMouseEvent* event)
{
    // A second press during a touch, another button, or a press while disabled is left for the
    // parent.
    if (event->button() != Qt::LeftButton || !isEnabled() || m_touchDown) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    m_touchDown = true;
    m_touchInside = true;
    // beginTracking()'s answer decides whether continueTracking() and endTracking() are called for
    // this touch.
    m_tracking = beginTracking(point);
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_touchDown) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    const bool inside = isInside(point);
    const bool wasInside = m_touchInside;
    m_touchInside = inside;
    // Once continueTracking() returns false, tracking stays off for the rest of the touch, so
    // endTracking() is skipped.
    if (m_tracking && !continueTracking(point))
        m_tracking = false;
    setHighlighted(inside);
    const QPointer<Control> guard(this);
    // Enter and exit fire only when the boundary is crossed, while drag inside or outside fires on
    // every move.
    if (inside != wasInside)
        sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    // A handler may have cancelled the touch or deleted the control.
    if (guard && m_touchDown)
        sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_touchDown) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    // m_touchInside is set before endTracking() so the hook can read isTouchInside(). m_touchDown
    // is cleared so a cancelTouch() from a handler does nothing.
    m_touchInside = isInside(point);
    m_touchDown = false;
    if (m_tracking) {
        m_tracking = false;
        endTracking(point);
    }
    setHighlighted(false);
    sendActions(m_touchInside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap is another press, not a different gesture.
    mousePressEvent(event);
}

void Control::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Disabling during a touch cancels it. Either way the Disabled flag of state() changed, so
    // observers are told.
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            cancelTouch();
        notifyStateChanged();
    }
}

void Control::hideEvent(QHideEvent* event)
{
    // A hidden control cannot finish a touch. Without one down, cancelTouch() returns at once.
    cancelTouch();
    QWidget::hideEvent(event);
}
