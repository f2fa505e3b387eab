#pragma once

#include "platform/kit/Control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// One-finger touches sent straight to a widget, as Qt delivers them while the widget
// holds the mouse grab (moves and the release arrive even outside its bounds).
namespace touch {

// `ms`: the event's time; 0, as synthetic events have, gives a touch no speed.
inline void send(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons,
    quint64 ms = 0)
{
    const QPointF global = widget->mapToGlobal(point);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, point, global, button, buttons, Qt::NoModifier);
    event.setTimestamp(ms);
    QApplication::sendEvent(widget, &event);
}

// A finger moving from `from` to `to` in `steps` moves `stepMs` apart, from time `startMs`.
inline void flick(
    QWidget* widget, QPointF from, QPointF to, int steps, quint64 startMs, quint64 stepMs)
{
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, startMs);
    for (int i = 1; i <= steps; ++i) {
        send(widget, QEvent::MouseMove, from + (to - from) * (qreal(i) / steps), Qt::LeftButton,
            startMs + i * stepMs);
    }
    send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, startMs + steps * stepMs);
}

inline void press(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
}

inline void move(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseMove, point, Qt::LeftButton);
}

inline void release(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

inline void tap(QWidget* widget, const QPointF& point)
{
    press(widget, point);
    release(widget, point);
}

inline void tap(QWidget* widget)
{
    tap(widget, QRectF(widget->rect()).center());
}

// The control events a control sends, in order.
struct ControlEventLog
{
    explicit ControlEventLog(Control* control)
    {
        QObject::connect(control, &Control::controlEvent, control,
            [this](ControlEvent event) { events.append(event); });
    }
    [[nodiscard]] int count(ControlEvent event) const { return int(events.count(event)); }
    QList<ControlEvent> events;
};

} // namespace touch
