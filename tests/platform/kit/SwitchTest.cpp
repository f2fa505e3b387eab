/*
 * Tests a toggle switch of fixed size, driven by taps, code and drags, with a QSignalSpy counting
 * valueChanged. The fixture sets the animator's time scale to 0 so the knob reaches its end within
 * each call, then restores the previous scale. Only changes made by touch are expected to signal.
 */
#include "platform/kit/Switch.h"

#include "platform/kit/Animator.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class SwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saves whatever scale was set rather than assuming 1.
        m_scale = Animator::timeScale();
        Animator::setTimeScale(0);
    }
    void TearDown() override { Animator::setTimeScale(m_scale); }

private:
    double m_scale = 1;
};

} // namespace

TEST_F(SwitchTest, StartsOffAtItsFixedSize)
{
    Switch control;
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(control.size(), QSize(Switch::kWidth, Switch::kHeight));
}

TEST_F(SwitchTest, TapFlipsAndSendsOneValueChanged)
{
    Switch control;
    QSignalSpy changed(&control, &Control::valueChanged);

    touch::tap(&control);
    EXPECT_TRUE(control.isOn());
    EXPECT_EQ(changed.count(), 1);
    // With animation at scale 0, the knob is already at its on end when the tap returns.
    EXPECT_DOUBLE_EQ(control.knobPosition(), 1.0);

    touch::tap(&control);
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SwitchTest, SetOnFromCodeSendsNothing)
{
    Switch control;
    QSignalSpy changed(&control, &Control::valueChanged);
    control.setOn(true);
    EXPECT_TRUE(control.isOn());
    EXPECT_DOUBLE_EQ(control.knobPosition(), 1.0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SwitchTest, ReleaseOutsideWithoutDragKeepsTheValue)
{
    Switch control;
    QSignalSpy changed(&control, &Control::valueChanged);
    touch::press(&control, { 10, 10 });
    // The touch leaves vertically without moving sideways, so the release outside changes nothing.
    touch::move(&control, { 10, 80 });
    touch::release(&control, { 10, 80 });
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SwitchTest, DragSetsTheValueByWhereTheKnobIsLetGo)
{
    struct Case
    {
        bool startOn;
        qreal from;
        qreal to;
        bool expectedOn;
        int expectedEvents;
    };
    // Each case moves through a midpoint before release. Whether the switch ends on or off depends
    // on where the knob is let go, not on where the touch ends.
    const Case cases[] = {
        { false, 10, 70, true, 1 }, // dragged across: on
        { false, 10, 25, false, 0 }, // dragged a little: back to off, no event
        { true, 70, 5, false, 1 }, // dragged back across: off
        { true, 70, 120, true, 0 }, // pushed further on, even outside: stays on
    };
    for (const Case& c : cases) {
        Switch control;
        // setOn runs before the spy exists, so only the drag can add to the count.
        control.setOn(c.startOn);
        QSignalSpy changed(&control, &Control::valueChanged);
        touch::press(&control, { c.from, 13 });
        touch::move(&control, { (c.from + c.to) / 2, 13 });
        touch::move(&control, { c.to, 13 });
        touch::release(&control, { c.to, 13 });
        EXPECT_EQ(control.isOn(), c.expectedOn) << c.from << " -> " << c.to;
        EXPECT_EQ(changed.count(), c.expectedEvents) << c.from << " -> " << c.to;
    }
}
