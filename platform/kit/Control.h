#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

// Control states as bit flags; a style name ending in ":" is asked for with one of them.
struct ControlState
{
    static constexpr int Normal = 0;
    static constexpr int Highlighted = 1;
    static constexpr int Disabled = 2;
    static constexpr int Selected = 4;
};

enum class ControlEvent {
    TouchDown,
    TouchDragInside,
    TouchDragOutside,
    TouchDragEnter,
    TouchDragExit,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
};

// A widget that tracks one touch (the left mouse button) from press to release: it is
// highlighted while the touch is inside, and a release inside is a tap (touch up inside).
// Subclasses follow the touch through the tracking hooks. A touch is cancelled when the
// control is disabled or hidden while it is down, or when a scroll container around it
// takes the touch (TouchArbiter's cancel event).
class Control : public QWidget
{
    Q_OBJECT

public:
    explicit Control(QWidget* parent = nullptr);
    ~Control() override;

    /// Combination of ControlState flags.
    [[nodiscard]] int state() const;

    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    [[nodiscard]] bool isTracking() const { return m_tracking; }
    [[nodiscard]] bool isTouchDown() const { return m_touchDown; }
    /// Whether the current (or last) touch is inside the control's bounds grown by the slop.
    [[nodiscard]] bool isTouchInside() const { return m_touchInside; }

    /// How far outside its bounds a moving touch still counts as inside (points).
    [[nodiscard]] qreal touchSlop() const { return m_touchSlop; }
    void setTouchSlop(qreal slop) { m_touchSlop = slop; }

    /// Emits the signal of `event` (and controlEvent()).
    void sendActions(ControlEvent event);

    /// Calls `action` on `event` for as long as both the control and `context` live.
    QMetaObject::Connection addAction(
        ControlEvent event, QObject* context, std::function<void()> action);

    /// Cancels a touch in progress, as a system interruption would.
    void cancelTouch();

signals:
    void touchDown();
    void touchDragInside();
    void touchDragOutside();
    void touchDragEnter();
    void touchDragExit();
    void touchUpInside();
    void touchUpOutside();
    void touchCancel();
    void valueChanged();
    void controlEvent(ControlEvent event);
    void stateChanged();

protected:
    /// A touch went down at `point`; return false to ignore its moves and its end.
    virtual bool beginTracking(const QPointF& point);
    /// The touch moved; return false to stop tracking it.
    virtual bool continueTracking(const QPointF& point);
    /// The touch ended at `point` (inside or outside: see isTouchInside()).
    virtual void endTracking(const QPointF& point);
    virtual void cancelTracking();
    /// The highlighted, selected or enabled state changed. Repaints by default.
    virtual void stateDidChange();

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] bool isInside(const QPointF& point) const;
    void notifyStateChanged();

    bool m_highlighted = false;
    bool m_selected = false;
    bool m_touchDown = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    qreal m_touchSlop = 0;
};
