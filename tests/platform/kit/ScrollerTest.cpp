/*
 * Tests how Scroller moves: flings that slow at a constant deceleration, braking and bouncing back
 * at the bounds, resistance when dragging past an edge, fling speed taken from the end of a drag,
 * jumps, snapping, and Animator's time scale. The fixture sets bounds of 0 to 600, records each
 * moved position and counts stops through the handlers. Tests drive frames by advancing the
 * FakeClock one kFrameMs at a time until the state is Idle. Each test then checks the recorded
 * positions, the stop count and the time taken.
 */
#include "platform/kit/Scroller.h"

#include "platform/kit/Animator.h"
#include "platform/kit/FakeClock.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A list of 1,000 points of content scrolled in a 400-point window: rest between 0
// and 600. Frames come from the fake clock, one every Scroller::kFrameMs.
class ScrollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time scale is set through a static call, so it outlives a test; setting it here and
        // again in TearDown means every test starts at 1 whatever the last one left.
        Animator::setTimeScale(1);
        scroller.setBounds(0, kMax);
        // Every frame appends here, so tests can check the shape of a motion frame by frame.
        scroller.setMovedHandler([this](qreal position) { positions.append(position); });
        scroller.setStoppedHandler([this] { ++stops; });
    }
    void TearDown() override { Animator::setTimeScale(1); }

    // Runs frames until the scroller rests (or `limitMs` passes); returns the time taken.
    int runUntilRest(int limitMs = 10000)
    {
        int elapsed = 0;
        // The limit keeps a scroller that never rests from hanging the test, and the elapsed time
        // counts whole frames, so it is rounded up to a multiple of kFrameMs.
        while (scroller.state() != Scroller::State::Idle && elapsed < limitMs) {
            clock.advance(Scroller::kFrameMs);
            elapsed += Scroller::kFrameMs;
        }
        return elapsed;
    }

    // A finger moving the content by `total` in steps of `step` points, one every `ms`.
    void drag(qreal total, qreal step, qint64 ms)
    {
        // The timestamps are explicit because the scroller takes its speed from them: drag(100,
        // 10, 5) moves 10 points at 1005, 1010, and so on to 1050, which is 2 points a
        // millisecond.
        qint64 time = 1000;
        scroller.beginDrag(time);
        // The loop compares absolute values so that negative totals work; a step that does not
        // divide the total overshoots it by up to one step.
        for (qreal moved = 0; std::abs(moved) < std::abs(total); moved += step) {
            time += ms;
            scroller.dragBy(step, time);
        }
        scroller.endDrag(time);
    }

    static constexpr qreal kMax = 600;
    FakeClock clock;
    Scroller scroller;
    QList<qreal> positions;
    int stops = 0;
};

TEST_F(ScrollerTest, AFlingSlowsDownFrameByFrameAndRestsWhereItsSpeedRunsOut)
{
    scroller.setPosition(100);
    scroller.fling(1.2); // 1.2 points a millisecond: 240 points to rest
    EXPECT_TRUE(scroller.isMoving());
    const int took = runUntilRest();
    EXPECT_EQ(scroller.state(), Scroller::State::Idle);
    EXPECT_EQ(stops, 1);
    // The rest lies v²/(2·kDeceleration) ahead and is reached after v/kDeceleration ms, give or
    // take two frames.
    EXPECT_NEAR(scroller.position(), 100 + 1.2 * 1.2 / (2 * Scroller::kDeceleration), 1);
    EXPECT_NEAR(took, 1.2 / Scroller::kDeceleration, 2 * Scroller::kFrameMs);

    // Each frame moves less than the one before.
    ASSERT_GT(positions.size(), 10);
    for (int i = 2; i < positions.size(); ++i) {
        SCOPED_TRACE(i);
        // The 1e-9 allows for rounding when two frames move the same amount.
        EXPECT_LE(positions[i] - positions[i - 1], positions[i - 1] - positions[i - 2] + 1e-9);
        EXPECT_GT(positions[i], positions[i - 1]);
    }

    // Twice the speed runs four times as far.
    scroller.setPosition(0);
    scroller.fling(0.6);
    runUntilRest();
    const qreal slow = scroller.position();
    scroller.setPosition(0);
    scroller.fling(-0.6);
    runUntilRest();
    EXPECT_DOUBLE_EQ(scroller.position(), 0) << "braked past the start, back to it";
    scroller.setPosition(0);
    scroller.fling(1.2);
    runUntilRest();
    // Distance grows with the square of speed: 1.2 is twice 0.6, so it runs about 4 times as far.
    EXPECT_NEAR(scroller.position() / slow, 4, 0.05);
}

TEST_F(ScrollerTest, AFlingPastAnEdgeIsBrakedThereAndComesBackToIt)
{
    struct Case
    {
        const char* name;
        qreal start;
        qreal speed;
        qreal edge;
    };
    const Case cases[] = {
        { "past the end", 500, 3, kMax },
        { "past the start", 100, -3, 0 },
        { "a gentle one past the end", 590, 0.4, kMax },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        positions.clear();
        stops = 0;
        scroller.setPosition(c.start);
        scroller.fling(c.speed);
        runUntilRest();
        EXPECT_EQ(scroller.state(), Scroller::State::Idle);
        EXPECT_DOUBLE_EQ(scroller.position(), c.edge);
        EXPECT_EQ(stops, 1);
        // The overshoot is measured beyond the edge in the fling's direction, starting from 0, so
        // positions inside the content count for nothing.
        qreal furthest = 0;
        for (const qreal p : std::as_const(positions))
            furthest = std::max(furthest, c.speed > 0 ? p - c.edge : c.edge - p);
        EXPECT_GT(furthest, 0) << "it does run past the edge";
        EXPECT_LE(furthest, Scroller::kMaxOvershoot + 1);
        // Coming back it does not run past the edge the other way.
        const auto peak = c.speed > 0 ? std::max_element(positions.cbegin(), positions.cend())
                                      : std::min_element(positions.cbegin(), positions.cend());
        // From the furthest point on, every frame stays at or outside the edge.
        for (auto it = peak; it != positions.cend(); ++it)
            EXPECT_GE(c.speed > 0 ? *it - c.edge : c.edge - *it, -1e-9);
        // Resting, later frames change nothing.
        clock.advance(1000);
        EXPECT_DOUBLE_EQ(scroller.position(), c.edge);
    }
}

TEST_F(ScrollerTest, DraggingPastAnEdgeIsHeldBackAndBouncesBackOnRelease)
{
    scroller.setPosition(0);
    scroller.beginDrag();
    // dragBy returns how far the content actually moved; past the start, the default resistance
    // halves the finger's 40 points to 20.
    EXPECT_DOUBLE_EQ(scroller.dragBy(-40), -20) << "half as far past the start";
    EXPECT_DOUBLE_EQ(scroller.dragBy(-40), -20);
    EXPECT_DOUBLE_EQ(scroller.position(), -40);
    // From -40, the first 80 points of the finger bring the content back to 0 at half rate, and
    // the last 20 move it one to one: 60 moved, ending at 20.
    EXPECT_DOUBLE_EQ(scroller.dragBy(100), 60) << "the finger's way back out, then one to one";
    EXPECT_DOUBLE_EQ(scroller.position(), 20);
    scroller.setOverscrollResistance(0.25);
    // At 0.25, 20 points reach the edge and the remaining 80 move only 20 past it, ending at -20.
    scroller.dragBy(-100);
    EXPECT_DOUBLE_EQ(scroller.position(), -20);
    positions.clear();
    scroller.endDrag(); // untimed touches: no speed, no fling
    EXPECT_EQ(scroller.state(), Scroller::State::Animating);
    const int took = runUntilRest();
    EXPECT_DOUBLE_EQ(scroller.position(), 0);
    // The bounce lasts at most kBounceMs, plus one frame because runUntilRest counts whole frames.
    EXPECT_LE(took, Scroller::kBounceMs + Scroller::kFrameMs);
    for (const qreal p : std::as_const(positions))
        EXPECT_LE(p, 0) << "the bounce does not run past the edge";
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollerTest, ADragFlingsWithTheSpeedOfItsLastPart)
{
    // Wider bounds keep the fling's rest from being braked at an edge.
    scroller.setBounds(0, 5000);
    // 10 points every 5 ms: 2 points a millisecond.
    drag(100, 10, 5);
    EXPECT_EQ(scroller.state(), Scroller::State::Flinging);
    runUntilRest();
    EXPECT_NEAR(scroller.position(), 100 + 2.0 * 2.0 / (2 * Scroller::kDeceleration), 2);

    // A drag that stopped before it lifted does not fling.
    scroller.setPosition(0);
    scroller.beginDrag(0);
    scroller.dragBy(50, 10);
    // The finger is still for the last 390 ms, so the speed at release is zero.
    scroller.dragBy(0, 400);
    scroller.endDrag(400);
    EXPECT_EQ(scroller.state(), Scroller::State::Idle);
    EXPECT_DOUBLE_EQ(scroller.position(), 50);

    // A finger going down catches a fling where it is.
    scroller.fling(2);
    clock.advance(5 * Scroller::kFrameMs);
    const qreal caught = scroller.position();
    // Beginning a drag stops the fling, and later frames leave the position where it was caught.
    scroller.beginDrag(500);
    clock.advance(500);
    EXPECT_DOUBLE_EQ(scroller.position(), caught);
    EXPECT_TRUE(scroller.isDragging());
}

TEST_F(ScrollerTest, AJumpUnderAFingerKeepsTheDragGoingFromTheNewPlace)
{
    scroller.setPosition(500);
    scroller.beginDrag(1000);
    scroller.dragBy(50, 1010);
    scroller.jumpTo(0);
    EXPECT_TRUE(scroller.isDragging());
    // After the jump the drag goes on one to one from 0.
    EXPECT_DOUBLE_EQ(scroller.dragBy(30, 1020), 30);
    EXPECT_DOUBLE_EQ(scroller.position(), 30) << "on from the new place";
    scroller.endDrag(1500);
    EXPECT_EQ(scroller.state(), Scroller::State::Idle);
    EXPECT_DOUBLE_EQ(scroller.position(), 30);

    // Anything else stops where it jumped to.
    scroller.fling(2);
    clock.advance(Scroller::kFrameMs);
    // Outside a drag, jumpTo ends the motion and leaves the scroller Idle.
    scroller.jumpTo(200);
    EXPECT_EQ(scroller.state(), Scroller::State::Idle);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(scroller.position(), 200);
}

TEST_F(ScrollerTest, ASnapEndsOnTheSnappedPlaceOfTheFlingsRest)
{
    // The snap function moves the natural resting place to the nearest multiple of 36.
    scroller.setSnap({ [](qreal resting) { return std::round(resting / 36) * 36; }, 250, 900 });
    drag(50, 10, 5);
    // With a snap set, releasing a drag animates towards the snapped place rather than flinging.
    EXPECT_EQ(scroller.state(), Scroller::State::Animating);
    const int took = runUntilRest();
    const qreal rest = 50 + 2.0 * 2.0 / (2 * Scroller::kDeceleration);
    EXPECT_DOUBLE_EQ(scroller.position(), std::round(rest / 36) * 36);
    EXPECT_GE(took, 650);
    EXPECT_LE(took, 900 + Scroller::kFrameMs);
}

TEST_F(ScrollerTest, AtTimeScaleZeroEveryMotionEndsAtOnce)
{
    // At scale 0 each motion finishes inside the call that starts it, ending Idle with one stop.
    Animator::setTimeScale(0);
    scroller.setPosition(100);
    scroller.fling(1.2);
    EXPECT_EQ(scroller.state(), Scroller::State::Idle);
    EXPECT_DOUBLE_EQ(scroller.position(), 100 + 1.2 * 1.2 / (2 * Scroller::kDeceleration));
    scroller.fling(30);
    // A fast fling at scale 0 ends exactly on the bound.
    EXPECT_DOUBLE_EQ(scroller.position(), kMax);
    scroller.scrollTo(-50, 300);
    // scrollTo may end outside the bounds; settle() then brings the content back to 0.
    EXPECT_DOUBLE_EQ(scroller.position(), -50);
    scroller.settle();
    EXPECT_DOUBLE_EQ(scroller.position(), 0);
    // Each of the four motions reports one stop.
    EXPECT_EQ(stops, 4);

    // A faster scale takes proportionally less time.
    Animator::setTimeScale(0.5);
    scroller.scrollTo(300, 320);
    // At half scale, the 320 ms scroll takes 160 ms, plus up to one frame.
    EXPECT_LE(runUntilRest(), 160 + Scroller::kFrameMs);
    EXPECT_DOUBLE_EQ(scroller.position(), 300);
}

} // namespace
