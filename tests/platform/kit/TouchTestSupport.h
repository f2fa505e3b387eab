#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// One-finger touches sent straight to a widget, as Qt delivers them while the widget
// holds the mouse grab (moves and the release arrive even outside its bounds).
namespace touch {

inline void send(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(point);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, point, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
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

} // namespace touch
