/*
 * Moves one scroll position through four states: Idle, Dragging (the finger sets the position,
 * with resistance past the bounds), Flinging (the speed decays at kDeceleration, much harder past
 * an edge) and Animating (an ease-out from m_from to m_to). A kit Timer calls frame every
 * kFrameMs, and the Clock time elapsed, divided by the Animator time scale, is handed to stepFling
 * or stepAnimation. Every change of position goes through moveTo, which calls the moved handler. A
 * motion coming to rest calls finish and the stopped handler. Since a handler may stop the
 * scroller, start another motion or delete it, the steps check a QPointer to themselves and the
 * state after moveTo.
 */
#include "platform/kit/Scroller.h"

#include "platform/kit/Animator.h"
#include "platform/kit/Clock.h"
#include "platform/kit/Timer.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Past an edge a fling brakes at least this many times harder than inside.
constexpr qreal kEdgeBrakingFactor = 20;
// A drag keeps this many recent samples for its speed.
constexpr int kMaxSamples = 16;

// Fast at first, slow at the end: at progress 0.5 the rest is 0.5, which cubed is 0.125, so 87.5%
// of the way is covered.
qreal easeOutCubic(qreal progress)
{
    const qreal rest = 1 - progress;
    return 1 - rest * rest * rest;
}

} // namespace

Scroller::Scroller(QObject* parent)
    : QObject(parent)
    , m_timer(new Timer(this))
{
    // The timer only starts in startFrames, so an idle scroller takes no frames.
    m_timer->setInterval(kFrameMs);
    m_timer->setCallback([this] { frame(); });
}

Scroller::~Scroller() = default;

void Scroller::setPosition(qreal position)
{
    stop();
    m_position = position;
}

void Scroller::jumpTo(qreal position)
{
    // During a drag the state stays Dragging with its samples, so the next dragBy carries on from
    // the new position.
    if (m_state != State::Dragging)
        stop();
    m_position = position;
}

void Scroller::setBounds(qreal minimum, qreal maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum collapses to it, so clamped() always gets a valid range; bounds
    // (0, -50) become (0, 0).
    m_maximum = std::max(minimum, maximum);
}

void Scroller::setMovedHandler(std::function<void(qreal)> moved)
{
    m_moved = std::move(moved);
}

void Scroller::setStoppedHandler(std::function<void()> stopped)
{
    m_stopped = std::move(stopped);
}

void Scroller::beginDrag(qint64 timestampMs)
{
    stop();
    m_state = State::Dragging;
    m_travel = 0;
    // Travel and samples restart at zero at the touch time, so the release speed counts only this
    // drag.
    m_samples = { { timestampMs, 0 } };
}

qreal Scroller::dragBy(qreal delta, qint64 timestampMs)
{
    // A move without a prior beginDrag starts one, stopping any fling.
    if (m_state != State::Dragging)
        beginDrag(timestampMs);
    const qreal before = m_position;
    m_travel += delta;
    m_samples.append({ timestampMs, m_travel });
    while (m_samples.size() > kMaxSamples)
        m_samples.removeFirst();
    // A position past an edge is first turned back into where the finger alone would have put it,
    // then resisted again. With resistance 0.5 and minimum 0, a position of -10 stands for -20; a
    // delta of -10 makes -30, which is shown at -15.
    moveTo(rubberBand(unresisted(m_position) + delta));
    return m_position - before;
}

void Scroller::endDrag(qint64 timestampMs)
{
    if (m_state != State::Dragging)
        return;
    m_samples.append({ timestampMs, m_travel });
    const qreal speed = releaseSpeed();
    m_samples.clear();
    m_state = State::Idle;
    const bool flung = std::abs(speed) > kMinFlingSpeed;
    // With a snap, the fling's rest point is projected as v²/(2·kDeceleration). At 1 point/ms that
    // is about 167 points, and its time of v/kDeceleration, about 333 ms, is kept between minMs
    // and maxMs.
    if (m_snap.target) {
        // The snapped place of where a fling would rest, reached in the fling's time.
        const qreal projected = flung
            ? m_position + std::copysign(speed * speed / (2 * kDeceleration), speed)
            : m_position;
        const qreal duration = flung
            ? std::clamp(std::abs(speed) / kDeceleration, qreal(m_snap.minMs), qreal(m_snap.maxMs))
            : m_snap.minMs;
        scrollTo(m_snap.target(projected), int(duration));
    } else if (flung) {
        fling(speed);
    } else {
        // A slow release inside the bounds leaves settle nothing to do, so no stopped handler is
        // called.
        settle(true);
    }
}

qreal Scroller::releaseSpeed() const
{
    if (m_samples.size() < 2)
        return 0;
    const auto& last = m_samples.last();
    auto first = m_samples.first();
    // Takes the oldest sample within kSpeedWindowMs of the last one. With samples at 0, 50, 120
    // and 180 ms, the sample at 120 is chosen and the speed is taken over 60 ms; the last sample
    // always qualifies, so at worst elapsed is 0.
    for (const auto& sample : m_samples) {
        if (last.first - sample.first <= kSpeedWindowMs) {
            first = sample;
            break;
        }
    }
    const qint64 elapsed = last.first - first.first;
    if (elapsed <= 0)
        return 0; // touches without times (synthetic) do not fling
    return (last.second - first.second) / qreal(elapsed);
}

void Scroller::fling(qreal speed)
{
    stop();
    // At time scale 0 the fling ends at once at its clamped rest point, and the stopped handler
    // runs.
    if (Animator::timeScale() <= 0) {
        moveTo(restingPosition(speed));
        finish();
        return;
    }
    m_state = State::Flinging;
    m_speed = speed;
    m_edgeBraking = 0;
    startFrames();
}

void Scroller::scrollTo(qreal target, int durationMs)
{
    stop();
    // Adding 1 to both sides lets qFuzzyCompare handle a position of 0. A target already reached
    // ends at once with finish().
    if (durationMs <= 0 || Animator::timeScale() <= 0
        || qFuzzyCompare(target + 1, m_position + 1)) {
        moveTo(target);
        finish();
        return;
    }
    m_state = State::Animating;
    m_from = m_position;
    m_to = target;
    m_elapsed = 0;
    m_duration = durationMs;
    startFrames();
}

void Scroller::settle(bool animated)
{
    const qreal target = clamped(m_position);
    if (qFuzzyCompare(target + 1, m_position + 1))
        return;
    // An animated bounce takes kBounceMs; 0 makes scrollTo jump and finish at once.
    scrollTo(target, animated ? kBounceMs : 0);
}

void Scroller::stop()
{
    m_timer->stop();
    m_state = State::Idle;
    m_speed = 0;
}

qreal Scroller::restingPosition(qreal speed) const
{
    const qreal projected = m_position + std::copysign(speed * speed / (2 * kDeceleration), speed);
    // Braked past an edge, a fling always comes back to it.
    return clamped(projected);
}

void Scroller::startFrames()
{
    // The first frame measures from now, not from the last motion's final frame.
    m_lastFrameMs = Clock::nowMs();
    m_timer->start();
}

void Scroller::frame()
{
    const qint64 now = Clock::nowMs();
    const qreal elapsed = qreal(std::max<qint64>(now - m_lastFrameMs, 0));
    m_lastFrameMs = now;
    const double scale = Animator::timeScale();
    // Time is divided by the scale, so a scale of 0.5 runs motions twice as fast. At scale 0 or
    // below, a huge step ends any motion in this frame.
    step(scale > 0 ? elapsed / scale : 1e9);
}

void Scroller::step(qreal ms)
{
    if (m_state == State::Flinging)
        stepFling(ms);
    else if (m_state == State::Animating)
        stepAnimation(ms);
    else
        m_timer->stop();
}

void Scroller::stepFling(qreal ms)
{
    // Millisecond steps: the braking changes where the content crosses an edge.
    qreal position = m_position;
    qreal left = ms;
    while (left > 0 && m_speed != 0) {
        const qreal h = std::min<qreal>(left, 1);
        left -= h;
        const bool past = position < m_minimum || position > m_maximum;
        const bool outwards
            = (position < m_minimum && m_speed < 0) || (position > m_maximum && m_speed > 0);
        qreal braking = kDeceleration;
        if (past && outwards) {
            // The edge braking is fixed the first time the fling heads outward past an edge. At 3
            // points/ms, 9/80 = 0.1125 beats 0.003·20 = 0.06 and stops it exactly kMaxOvershoot
            // past the edge. At 2 points/ms, 0.06 wins and it stops about 33 points past.
            if (m_edgeBraking == 0) {
                m_edgeBraking = std::max(
                    kDeceleration * kEdgeBrakingFactor, m_speed * m_speed / (2 * kMaxOvershoot));
            }
            braking = m_edgeBraking;
        } else if (!past) {
            // Back inside the bounds, the edge braking is forgotten, so a later crossing computes
            // it anew.
            m_edgeBraking = 0;
        }
        qreal next = m_speed - std::copysign(braking * h, m_speed);
        // Braking never reverses direction: a step that would cross zero ends the fling.
        if (next * m_speed <= 0)
            next = 0;
        // Averages the speeds at both ends of the step, which gives the exact distance under
        // constant braking.
        position += (m_speed + next) / 2 * h;
        m_speed = next;
    }
    const QPointer<Scroller> self(this);
    moveTo(position);
    // The moved handler may have deleted the scroller or started another motion; in either case
    // this fling does not finish.
    if (!self || m_state != State::Flinging || m_speed != 0)
        return;
    // A fling that stopped past an edge bounces back in kBounceMs instead of finishing.
    if (position < m_minimum || position > m_maximum) {
        scrollTo(clamped(position), kBounceMs);
        return;
    }
    stop();
    finish();
}

void Scroller::stepAnimation(qreal ms)
{
    m_elapsed += ms;
    // The last frame lands exactly on m_to rather than on an eased value.
    if (m_elapsed >= m_duration) {
        const QPointer<Scroller> self(this);
        moveTo(m_to);
        if (!self || m_state != State::Animating)
            return;
        stop();
        finish();
        return;
    }
    moveTo(m_from + (m_to - m_from) * easeOutCubic(m_elapsed / m_duration));
}

void Scroller::moveTo(qreal position)
{
    // An unchanged position sends no moved callback.
    if (position == m_position)
        return;
    m_position = position;
    if (m_moved)
        m_moved(m_position);
}

void Scroller::finish()
{
    if (m_stopped)
        m_stopped();
}

qreal Scroller::clamped(qreal position) const
{
    return std::clamp(position, m_minimum, m_maximum);
}

qreal Scroller::rubberBand(qreal unresisted) const
{
    if (unresisted < m_minimum)
        return m_minimum - (m_minimum - unresisted) * m_resistance;
    if (unresisted > m_maximum)
        return m_maximum + (unresisted - m_maximum) * m_resistance;
    return unresisted;
}

qreal Scroller::unresisted(qreal position) const
{
    // The inverse of rubberBand. With zero resistance, rubberBand pins the content to the edge, so
    // the division is skipped.
    if (m_resistance <= 0)
        return position;
    if (position < m_minimum)
        return m_minimum - (m_minimum - position) / m_resistance;
    if (position > m_maximum)
        return m_maximum + (position - m_maximum) / m_resistance;
    return position;
}
