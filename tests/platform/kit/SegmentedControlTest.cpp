/*
 * Tests a two-segment control that a helper builds 300 wide inside a parent widget. Each test
 * checks one behaviour: segment count and geometry, selection by tap or by code, the valueChanged
 * signal, and the text targets a driver reads. A QSignalSpy counts valueChanged, which tells
 * changes made by touch apart from changes made in code.
 */
#include "platform/kit/SegmentedControl.h"

#include "tests/platform/kit/TouchTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

SegmentedControl* makeControl(QWidget* parent)
{
    auto* control
        = new SegmentedControl({ QStringLiteral("帅哥"), QStringLiteral("美女") }, parent);
    // Two titles across 300 pixels give segments 150 wide, so segment 1 spans x 150 to 300. The
    // 10, 20 origin is in parent coordinates and never shows up in segmentRect.
    control->setGeometry(10, 20, 300, SegmentedControl::kDefaultHeight);
    return control;
}

} // namespace

TEST(SegmentedControlTest, StartsWithNoSegmentSelected)
{
    QWidget parent;
    SegmentedControl* control = makeControl(&parent);
    EXPECT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(control->titleForSegmentAtIndex(1), QStringLiteral("美女"));
    // Segment rects are in the control's own coordinates: 300 / 2 = 150 is both the start and the
    // width of segment 1.
    EXPECT_EQ(control->segmentRect(1), QRectF(150, 0, 150, SegmentedControl::kDefaultHeight));
}

TEST(SegmentedControlTest, ATapSelectsItsSegmentAndReportsOnlyAChange)
{
    QWidget parent;
    SegmentedControl* control = makeControl(&parent);
    QSignalSpy changed(control, &Control::valueChanged);
    // x 220 lies in segment 1 (150 to 300).
    touch::tap(control, QPointF(220, 20));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
    // x 260 is still segment 1, so selecting it again must not signal.
    touch::tap(control, QPointF(260, 10));
    EXPECT_EQ(changed.count(), 1) << "the same segment again";
    // x 30 lies in segment 0, a real change, so the count reaches 2.
    touch::tap(control, QPointF(30, 30));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST(SegmentedControlTest, ATouchLeavingTheControlSelectsNothing)
{
    QWidget parent;
    SegmentedControl* control = makeControl(&parent);
    QSignalSpy changed(control, &Control::valueChanged);
    touch::press(control, QPointF(220, 20));
    // The touch starts on segment 1 but moves out and is released outside, which the test expects
    // to count as no tap at all.
    touch::move(control, QPointF(220, 200));
    touch::release(control, QPointF(220, 200));
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(changed.count(), 0);
}

TEST(SegmentedControlTest, CodeSelectsQuietlyAndAnIndexOutsideSelectsNone)
{
    QWidget parent;
    SegmentedControl* control = makeControl(&parent);
    QSignalSpy changed(control, &Control::valueChanged);
    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // Only indexes 0 and 1 exist, so 2 clears the selection instead of leaving 0 selected.
    control->setSelectedSegmentIndex(2);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(changed.count(), 0);
}

TEST(SegmentedControlTest, TheDriverFindsEachTitleOnItsSegment)
{
    QWidget parent;
    SegmentedControl* control = makeControl(&parent);
    parent.show();
    const QList<TextTargetSource::Target> targets = control->textTargets();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].text, QStringLiteral("帅哥"));
    // A target's rect is the integer form of its segment's rect.
    EXPECT_EQ(targets[1].rect, control->segmentRect(1).toRect());
    control->setEnabled(false);
    // Once the control is disabled, it offers no targets.
    EXPECT_TRUE(control->textTargets().isEmpty());
}
