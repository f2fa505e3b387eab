#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <functional>

class Timer;

// Kinetic scrolling along one axis, for any container: a list, a picker wheel, a pager.
// The container hands the scroller the finger's movement (dragBy) and shows position();
// the scroller keeps it between minimum() and maximum() at rest:
//   - dragging past an edge moves the content only by the resistance (rubber band);
//   - a release with speed flings on, slowing down at kDeceleration; a fling that runs
//     past an edge is braked hard there (never more than kMaxOvershoot past it);
//   - whatever rests past an edge goes back to it (bounce), in kBounceMs.
// With a snap (a picker's rows), a release goes to snap(where the fling would rest)
// instead, in a time that grows with the speed.
//
// Frames come from a kit Timer every kFrameMs and the motion follows Clock, so a test's
// FakeClock drives it step by step; the Animator time scale speeds it up, and at scale 0
// every motion ends at once. Positions grow as the content moves towards its end
// (a list's content offset); the finger's movement is handed over as such a delta.
class Scroller final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameMs = 16;
    /// Points per square millisecond.
    static constexpr qreal kDeceleration = 0.003;
    /// A release slower than this (points per millisecond) does not fling.
    static constexpr qreal kMinFlingSpeed = 0.05;
    static constexpr qreal kMaxOvershoot = 40;
    static constexpr int kBounceMs = 300;
    /// Only the last part of a drag counts for its speed.
    static constexpr qint64 kSpeedWindowMs = 100;

    enum class State { Idle, Dragging, Flinging, Animating };

    struct Snap
    {
        std::function<qreal(qreal restingPosition)> target;
        int minMs = 250;
        int maxMs = 900;
    };

    explicit Scroller(QObject* parent = nullptr);
    ~Scroller() override;

    [[nodiscard]] qreal position() const { return m_position; }
    /// Moves at once and stops any motion (no stopped() callback).
    void setPosition(qreal position);
    /// Moves at once like setPosition(), but a drag goes on: the finger's next move
    /// carries the content on from the new position.
    void jumpTo(qreal position);
    [[nodiscard]] qreal minimum() const { return m_minimum; }
    [[nodiscard]] qreal maximum() const { return m_maximum; }
    /// A maximum below the minimum counts as the minimum. Nothing moves until asked.
    void setBounds(qreal minimum, qreal maximum);
    /// How far past an edge the content follows a dragging finger (0..1).
    void setOverscrollResistance(qreal resistance) { m_resistance = resistance; }
    void setSnap(Snap snap) { m_snap = std::move(snap); }

    /// Called with each new position (not for setPosition()).
    void setMovedHandler(std::function<void(qreal position)> moved);
    /// Called when a fling, bounce or animation comes to rest (not when stopped by a
    /// drag, stop() or setPosition()).
    void setStoppedHandler(std::function<void()> stopped);

    [[nodiscard]] State state() const { return m_state; }
    /// Where a running scrollTo() is heading (meaningful while Animating).
    [[nodiscard]] qreal animationTarget() const { return m_to; }
    [[nodiscard]] bool isDragging() const { return m_state == State::Dragging; }
    [[nodiscard]] bool isMoving() const
    {
        return m_state == State::Flinging || m_state == State::Animating;
    }

    /// The finger goes down: the content stops where it is.
    void beginDrag(qint64 timestampMs = 0);
    /// The finger moved the content by `delta`; returns how far the content moved
    /// (less past an edge). Timestamps of 0 (synthetic touches) give no speed.
    qreal dragBy(qreal delta, qint64 timestampMs = 0);
    /// The finger lifted: flings with the drag's last speed, snaps, or bounces back.
    void endDrag(qint64 timestampMs = 0);
    /// The speed the drag ends with now, in points per millisecond.
    [[nodiscard]] qreal releaseSpeed() const;

    /// Flings from the current position at `speed` points per millisecond.
    void fling(qreal speed);
    /// Goes to `target` easing out in `durationMs` (0: at once).
    void scrollTo(qreal target, int durationMs);
    /// Goes back within the bounds when past an edge.
    void settle(bool animated = true);
    void stop();

    /// Where a fling at `speed` from here comes to rest, bounce included.
    [[nodiscard]] qreal restingPosition(qreal speed) const;

private:
    void startFrames();
    void frame();
    void step(qreal ms);
    void stepFling(qreal ms);
    void stepAnimation(qreal ms);
    void moveTo(qreal position);
    void finish();
    [[nodiscard]] qreal clamped(qreal position) const;
    [[nodiscard]] qreal rubberBand(qreal unresisted) const;
    [[nodiscard]] qreal unresisted(qreal position) const;

    qreal m_position = 0;
    qreal m_minimum = 0;
    qreal m_maximum = 0;
    qreal m_resistance = 0.5;
    Snap m_snap;
    State m_state = State::Idle;
    std::function<void(qreal)> m_moved;
    std::function<void()> m_stopped;
    Timer* m_timer;
    qint64 m_lastFrameMs = 0;

    // Flinging.
    qreal m_speed = 0;
    qreal m_edgeBraking = 0;
    // Animating.
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_elapsed = 0;
    qreal m_duration = 0;
    // Dragging: (timestamp, finger travel) samples for the release speed.
    qreal m_travel = 0;
    QList<QPair<qint64, qreal>> m_samples;
};
