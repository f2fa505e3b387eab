#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QMouseEvent;
class QWidget;

// The kit's one touch rule for scroll containers. A container (a list, a picker, a
// photo pager) makes an arbiter for itself and one axis. The arbiter watches every
// touch (the left mouse button) that goes down on the container or on any widget inside
// it, whoever takes the press. While the touch stays within kSlop of where it went down
// along the axis, it belongs to the widget that took it: a button highlights and taps,
// a link is drawn pressed. Once it moves further, the container takes it:
//   - every widget between the one pressed and the container gets a cancel event
//     (cancelEventType()): a Control ends its touch with touchCancel and reports no tap,
//     a styled-text link stops being pressed; nothing else is sent to them;
//   - the rest of the touch (moves and the release) goes to the container's handlers
//     and no longer reaches any widget.
// So a button or a link in a row needs no code of its own to let the list scroll.
//
// Nested containers: the first arbiter whose axis passes the slop takes the touch (the
// one made last is asked first, usually the inner one); the others drop it. Positions handed to the
// handlers are in the container's coordinates; times are the events' timestamps (0 for synthetic
// events, which therefore never fling).
class TouchArbiter final : public QObject
{
    Q_OBJECT

public:
    /// How far a touch may move along a container's axis and still be a tap (points).
    static constexpr qreal kSlop = 5;

    enum class Axis { Vertical, Horizontal };

    struct Touch
    {
        QPointF start; // where it went down
        QPointF previous; // the position before this one
        QPointF position;
        qint64 timestamp = 0;

        /// Movement since the previous position along `axis`.
        [[nodiscard]] qreal delta(Axis axis) const;
    };
    using Handler = std::function<void(const Touch& touch)>;

    /// The event type of the cancel sent to a widget whose touch a container took.
    [[nodiscard]] static QEvent::Type cancelEventType();

    TouchArbiter(QWidget* container, Axis axis);
    ~TouchArbiter() override;

    [[nodiscard]] Axis axis() const { return m_axis; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    /// Any touch going down on the container or inside it (a list stops coasting).
    void setPressHandler(Handler pressed) { m_pressedHandler = std::move(pressed); }
    /// The container took the touch: `began` with the touch as it went down, then `moved`
    /// with the move that passed the slop, ... and `ended` with the release.
    void setDragHandlers(Handler began, Handler moved, Handler ended);

    /// Whether the container holds a touch now.
    [[nodiscard]] bool isDragging() const { return m_state == State::Dragging; }
    /// Forgets the touch in progress without calling the end handler (the container hid).
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Watching, Dragging };

    [[nodiscard]] bool owns(QObject* object) const;
    [[nodiscard]] QPointF local(const QMouseEvent* event) const;
    [[nodiscard]] qreal along(const QPointF& vector) const;
    void watch(QWidget* pressed, const QMouseEvent* event);
    bool onMove(QObject* watched, const QMouseEvent* event);
    bool onRelease(const QMouseEvent* event);
    void take(const QMouseEvent* event);
    void cancelChildren();
    void release();

    QPointer<QWidget> m_container;
    Axis m_axis;
    bool m_enabled = true;
    State m_state = State::Idle;
    QPointer<QWidget> m_pressed; // the deepest widget the press went to
    QPointF m_globalStart;
    Touch m_touch;
    Handler m_pressedHandler;
    Handler m_began;
    Handler m_moved;
    Handler m_ended;
};
