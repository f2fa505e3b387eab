/*
 * Checks how TouchArbiter decides whether a touch stays with the widget under the finger or
 * becomes its container's drag. Container installs an arbiter on itself and records presses, drag
 * begin and end positions in its own coordinates, and the movement summed along its axis. The
 * fixture places a Button inside a row inside a vertical Container, as in a list cell. Movement
 * within kSlop leaves the tap to the button; movement past it along the container's axis starts a
 * drag and cancels the button. Nested containers each claim only their own axis.
 */
#include "platform/kit/TouchArbiter.h"

#include "platform/kit/Button.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A scroll container stand-in: records what its arbiter hands it.
class Container final : public QWidget
{
public:
    // Each Container owns an arbiter on its own axis; moved sums touch.delta along that axis over
    // every drag update.
    Container(TouchArbiter::Axis axis, QWidget* parent = nullptr)
        : QWidget(parent)
        , arbiter(new TouchArbiter(this, axis))
    {
        resize(320, 480);
        arbiter->setPressHandler([this](const TouchArbiter::Touch&) { ++presses; });
        arbiter->setDragHandlers(
            [this](const TouchArbiter::Touch& touch) {
                // Begin logs touch.start, the point where the finger went down, not the point
                // where the slop was crossed.
                log << QStringLiteral("began %1").arg(touch.start.y());
            },
            [this, axis](const TouchArbiter::Touch& touch) { moved += touch.delta(axis); },
            [this](const TouchArbiter::Touch& touch) {
                log << QStringLiteral("ended %1").arg(touch.position.y());
            });
    }

    TouchArbiter* arbiter;
    QStringList log;
    qreal moved = 0;
    int presses = 0;
};

using Events = touch::ControlEventLog;

class TouchArbiterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A row's button, two levels down as in a list cell.
        row = new QWidget(&list);
        row->setGeometry(0, 100, 320, 44);
        button = new Button(row);
        button->setGeometry(200, 5, 100, 34);
        list.show();
    }

    // Sized 320x480 by its constructor. The row sits at y 100 and the button at y 5 within it, so
    // the button point (50, 17) is y 122 in the list.
    Container list { TouchArbiter::Axis::Vertical };
    QWidget* row = nullptr;
    Button* button = nullptr;
};

TEST_F(TouchArbiterTest, ATouchWithinTheSlopStaysTheButtonsTap)
{
    Events events(button);
    struct Case
    {
        const char* name;
        QPointF wobble;
    };
    // Exactly kSlop along the axis is still a tap, and so is 40 across it, since only the
    // container's axis counts.
    const Case cases[] = {
        { "still", { 0, 0 } },
        { "up to the slop", { 0, TouchArbiter::kSlop } },
        { "down to the slop", { 0, -TouchArbiter::kSlop } },
        { "sideways, across the list's axis", { 40, 2 } },
    };
    int taps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF at(50, 17);
        touch::press(button, at);
        touch::move(button, at + c.wobble);
        touch::release(button, at + c.wobble);
        EXPECT_EQ(events.count(ControlEvent::TouchUpInside), ++taps);
        EXPECT_EQ(events.count(ControlEvent::TouchCancel), 0);
        EXPECT_TRUE(list.log.isEmpty());
        EXPECT_FALSE(list.arbiter->isDragging());
    }
    // Every touch reaches the container's press handler, even those that end as the button's tap.
    EXPECT_EQ(list.presses, 4) << "the container hears of every touch inside it";
}

TEST_F(TouchArbiterTest, ATouchMovingPastTheSlopIsTheContainersAndTheButtonIsCancelled)
{
    Events events(button);
    const QPointF at(50, 17);
    touch::press(button, at);
    EXPECT_TRUE(button->isHighlighted());
    touch::move(button, at + QPointF(0, 3));
    touch::move(button, at + QPointF(0, 12));
    EXPECT_TRUE(list.arbiter->isDragging());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTouchDown());
    // The drag starts where the finger went down, with all it moved so far.
    EXPECT_EQ(list.log, QStringList { QStringLiteral("began %1").arg(100 + 5 + 17) });
    // moved already holds the full 12, including the part within the slop, so the drag loses no
    // distance.
    EXPECT_DOUBLE_EQ(list.moved, 12);
    touch::move(button, at + QPointF(0, 60));
    touch::move(button, at + QPointF(0, 2)); // back on the button: still the list's
    touch::release(button, at + QPointF(0, 2));
    // The finger went forward 60 then back to 2, so the deltas sum to the final offset of 2.
    EXPECT_DOUBLE_EQ(list.moved, 2);
    // 122 + 2 = 124, the release point in list coordinates.
    EXPECT_EQ(list.log.last(), QStringLiteral("ended %1").arg(100 + 5 + 17 + 2));
    EXPECT_FALSE(list.arbiter->isDragging());
    // The button saw only down, one drag inside and then cancel, with no up-inside.
    EXPECT_EQ(events.events,
        (QList<ControlEvent> {
            ControlEvent::TouchDown, ControlEvent::TouchDragInside, ControlEvent::TouchCancel }));

    // The next touch is the button's again.
    touch::tap(button);
    EXPECT_EQ(events.count(ControlEvent::TouchUpInside), 1);
}

TEST_F(TouchArbiterTest, ATouchOnTheContainerItselfIsWatchedTheSameWay)
{
    // Pressed at y 300 on the list itself. Moving 4 stays within the slop, so nothing is logged
    // yet.
    touch::press(&list, QPointF(10, 300));
    touch::move(&list, QPointF(10, 296));
    EXPECT_TRUE(list.log.isEmpty());
    touch::move(&list, QPointF(10, 250));
    touch::release(&list, QPointF(10, 240));
    EXPECT_EQ(list.log, (QStringList { QStringLiteral("began 300"), QStringLiteral("ended 240") }));
    // The moves sum 300 to 250 = -50; the last 10 to 240 arrive only as the end handler's
    // position.
    EXPECT_DOUBLE_EQ(list.moved, -50) << "the release's own move comes with the end";

    // A disabled arbiter lets every touch be.
    list.log.clear();
    // A disabled arbiter starts no drag, however far the finger goes.
    list.arbiter->setEnabled(false);
    touch::press(&list, QPointF(10, 300));
    touch::move(&list, QPointF(10, 200));
    touch::release(&list, QPointF(10, 200));
    EXPECT_TRUE(list.log.isEmpty());
}

TEST_F(TouchArbiterTest, NestedContainersEachTakeTheirOwnAxis)
{
    // A sideways pager inside the list, the button inside the pager.
    auto* pager = new Container(TouchArbiter::Axis::Horizontal, row);
    pager->setGeometry(0, 0, 320, 44);
    button->setParent(pager);
    button->show();
    pager->show();
    Events events(button);

    const QPointF at(50, 17);
    touch::press(button, at);
    touch::move(button, at + QPointF(30, 2));
    // The sideways 30 crosses the pager's slop first, so the pager drags, and the later vertical
    // 40 stays with it; its x deltas sum to 60.
    touch::move(button, at + QPointF(60, 40)); // the pager has it: the list stays out
    touch::release(button, at + QPointF(60, 40));
    EXPECT_EQ(pager->log.size(), 2);
    EXPECT_DOUBLE_EQ(pager->moved, 60);
    EXPECT_TRUE(list.log.isEmpty());
    EXPECT_EQ(events.count(ControlEvent::TouchCancel), 1);

    touch::press(button, at);
    // This time the vertical 30 crosses first, so the list drags and sums 60 in y. The pager's log
    // keeps its earlier two entries.
    touch::move(button, at + QPointF(2, 30));
    touch::move(button, at + QPointF(40, 60));
    touch::release(button, at + QPointF(40, 60));
    EXPECT_EQ(list.log.size(), 2);
    EXPECT_DOUBLE_EQ(list.moved, 60);
    EXPECT_EQ(pager->log.size(), 2) << "the pager let the list have it";
    EXPECT_EQ(events.count(ControlEvent::TouchCancel), 2);
    EXPECT_EQ(events.count(ControlEvent::TouchUpInside), 0);
}

TEST_F(TouchArbiterTest, AContainerGoneOrResetMidTouchLeavesNoTouchBehind)
{
    auto* inner = new Container(TouchArbiter::Axis::Vertical, row);
    inner->setGeometry(0, 0, 320, 44);
    QPointer<Container> guard(inner);
    touch::press(inner, QPointF(10, 10));
    touch::move(inner, QPointF(10, 30));
    ASSERT_TRUE(inner->arbiter->isDragging());
    // Deleting the inner container while it drags must not leave the list's arbiter unable to take
    // the next touch.
    delete inner;
    // The outer list is free to take the next touch.
    touch::press(&list, QPointF(10, 300));
    touch::move(&list, QPointF(10, 200));
    touch::release(&list, QPointF(10, 200));
    EXPECT_EQ(list.log.size(), 2);

    touch::press(&list, QPointF(10, 300));
    touch::move(&list, QPointF(10, 200));
    // reset drops the drag without calling the end handler, so only a new began is logged: 2 + 1 =
    // 3.
    list.arbiter->reset();
    touch::release(&list, QPointF(10, 200));
    EXPECT_EQ(list.log.size(), 3) << "a reset drag does not end";
}

} // namespace
