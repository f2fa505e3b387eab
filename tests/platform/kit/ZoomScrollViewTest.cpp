/*
 * Checks how ZoomScrollView clamps, zooms and pans a 960 x 720 picture shown in a 320 x 320 frame,
 * cut from a 320 x 460 view by top and bottom content insets. Each test starts at the least zoom,
 * where the picture is exactly frame-high, and reads results back through contentOffset, zoomScale
 * and imageRect. Input comes as touch drags through touch::flick, wheel events, a native pinch
 * gesture and QTest touch sequences, all sent straight to the view.
 */
#include "platform/kit/ZoomScrollView.h"

#include "TouchTestSupport.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A 960 x 720 picture under a 320 x 320 frame 44 below the top of a 320 x 460 view.
constexpr QMarginsF kInsets(0, 44, 0, 96);
// This is the scale at which the 720-high picture is exactly as tall as the 320-high frame (460
// minus insets 44 and 96), about 0.444. The 960 width then becomes about 426.7, leaving about
// 106.7 of sideways play.
constexpr qreal kMinimum = 320.0 / 720;

void turnWheel(ZoomScrollView* view, const QPointF& at, int delta,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Sends a vertical angle delta with an empty pixel delta. sendEvent delivers it synchronously,
    // so the view's state can be checked right after the call.
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

class ZoomScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits are set before the scale so that kMinimum lies within the allowed range when
        // it is applied.
        m_view.resize(320, 460);
        QImage image(960, 720, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        m_view.setImage(image);
        m_view.setContentInsets(kInsets);
        m_view.setZoomScaleLimits(kMinimum, 2);
        m_view.setZoomScale(kMinimum);
    }

    // The picture point shown at `at` of the view.
    [[nodiscard]] QPointF pictureAt(const QPointF& at) const
    {
        // This inverts the view's mapping: the view point plus the content offset gives content
        // coordinates, and dividing by the scale gives picture pixels. At the start, offset (0,
        // -44) and scale 0.444 map view point (0, 44) to picture point (0, 0).
        return (at + m_view.contentOffset()) / m_view.zoomScale();
    }

    ZoomScrollView m_view;
};

TEST_F(ZoomScrollViewTest, EveryEdgeReachesItsInsetLineAndNoFurther)
{
    // 320 / 720 = 0.4444.
    EXPECT_NEAR(m_view.zoomScale(), 0.444, 0.001);
    // The full height just fills the frame: no vertical play at all.
    EXPECT_DOUBLE_EQ(m_view.minimumContentOffset().y(), -44);
    EXPECT_DOUBLE_EQ(m_view.maximumContentOffset().y(), -44);
    EXPECT_DOUBLE_EQ(m_view.minimumContentOffset().x(), 0);
    // Horizontal play is the scaled width minus the frame width: 960 x 0.444 - 320, about 106.7.
    EXPECT_NEAR(m_view.maximumContentOffset().x(), 960 * kMinimum - 320, 1e-9);

    // Dragged far to the left: the right edge stops at the frame's right edge.
    touch::flick(&m_view, { 300, 200 }, { 20, 200 }, 4, 0, 0);
    EXPECT_NEAR(m_view.imageRect().right(), 320, 1e-9);
    // This drag also goes 50 down, but with no vertical play the top stays on the 44 inset.
    touch::flick(&m_view, { 300, 200 }, { 100, 250 }, 4, 0, 0);
    EXPECT_NEAR(m_view.imageRect().right(), 320, 1e-9);
    EXPECT_DOUBLE_EQ(m_view.imageRect().top(), 44);

    // And to the right: the left edge stops at the frame's left edge.
    touch::flick(&m_view, { 20, 200 }, { 300, 100 }, 4, 0, 0);
    EXPECT_DOUBLE_EQ(m_view.imageRect().left(), 0);
}

TEST_F(ZoomScrollViewTest, ZoomedInTheTopAndBottomEdgesStopAtTheFrame)
{
    // At scale 1 the picture is 960 x 720, so offset y ranges from -44 to 720 - 320 - 44 = 356.
    // The bottom edge then sits at 44 + 320 = 364, the frame's lower line.
    m_view.setZoomScale(1);
    touch::flick(&m_view, { 160, 100 }, { 160, 440 }, 6, 0, 0);
    EXPECT_DOUBLE_EQ(m_view.imageRect().top(), 44);
    // Each upward drag of 430 exceeds the 400 of vertical play.
    touch::flick(&m_view, { 160, 440 }, { 160, 10 }, 6, 0, 0);
    touch::flick(&m_view, { 160, 440 }, { 160, 10 }, 6, 0, 0);
    EXPECT_DOUBLE_EQ(m_view.imageRect().bottom(), 364);
}

TEST_F(ZoomScrollViewTest, WheelZoomsAboutThePointerWithinTheLimits)
{
    // With offset (50, -44) at scale 0.444, the pointer (120, 200) sits over picture point (170 /
    // 0.444, 156 / 0.444), about (382.5, 351).
    m_view.setContentOffset({ 50, -44 });
    const QPointF pointer(120, 200);
    const QPointF before = pictureAt(pointer);
    // A delta of 120 is one wheel step. The scale is multiplied once by kWheelZoomStep, and the
    // offset moves so that the same picture point stays under the pointer.
    turnWheel(&m_view, pointer, 120);
    EXPECT_NEAR(m_view.zoomScale(), kMinimum * ZoomScrollView::kWheelZoomStep, 1e-9);
    EXPECT_NEAR(pictureAt(pointer).x(), before.x(), 1e-6);
    EXPECT_NEAR(pictureAt(pointer).y(), before.y(), 1e-6);

    // Twenty more steps, every other one with Ctrl held, end with the scale at the limit 2 and no
    // further.
    for (int i = 0; i < 20; ++i)
        turnWheel(&m_view, pointer, 120, i % 2 ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_DOUBLE_EQ(m_view.zoomScale(), 2);

    // Negative deltas zoom out; twenty double steps end at the lower limit, not below it.
    for (int i = 0; i < 20; ++i)
        turnWheel(&m_view, pointer, -240);
    EXPECT_DOUBLE_EQ(m_view.zoomScale(), kMinimum);
    // Back at the least zoom the picture sits within the frame again.
    EXPECT_DOUBLE_EQ(m_view.imageRect().top(), 44);
    // Sideways, the picture still covers the frame from x 0 to 320.
    EXPECT_LE(m_view.imageRect().left(), 0);
    EXPECT_GE(m_view.imageRect().right(), 320 - 1e-9);
}

TEST_F(ZoomScrollViewTest, ALimitBelowTheMinimumCountsAsTheMinimum)
{
    // The maximum 0.5 is below the minimum 0.8, so the maximum is expected to become 0.8 and the
    // current scale of 0.444 to be lifted into the range.
    m_view.setZoomScaleLimits(0.8, 0.5);
    EXPECT_DOUBLE_EQ(m_view.maximumZoomScale(), 0.8);
    EXPECT_DOUBLE_EQ(m_view.zoomScale(), 0.8);
}

TEST_F(ZoomScrollViewTest, NothingMovesWhileNotInteractive)
{
    // With interaction off, neither drags nor wheel turns change the offset or the scale; turning
    // it back on restores dragging.
    m_view.setInteractive(false);
    const QPointF offset = m_view.contentOffset();
    touch::flick(&m_view, { 300, 200 }, { 20, 200 }, 4, 0, 0);
    turnWheel(&m_view, { 100, 100 }, 360);
    EXPECT_EQ(m_view.contentOffset(), offset);
    EXPECT_DOUBLE_EQ(m_view.zoomScale(), kMinimum);

    m_view.setInteractive(true);
    touch::flick(&m_view, { 300, 200 }, { 20, 200 }, 4, 0, 0);
    EXPECT_NE(m_view.contentOffset(), offset);
}

TEST_F(ZoomScrollViewTest, TouchpadPinchZooms)
{
    const QPointF at(160, 204);
    // A native zoom gesture value of 0.5 scales by 1 + 0.5, so 0.444 becomes 0.667. The point
    // (160, 204) is the frame's centre, 44 + 160 down.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
        at, at, m_view.mapToGlobal(at), 0.5, QPointF());
    QApplication::sendEvent(&m_view, &pinch);
    EXPECT_NEAR(m_view.zoomScale(), kMinimum * 1.5, 1e-9);
}

TEST_F(ZoomScrollViewTest, TwoFingersPinchAndOneFingerMoves)
{
    // Touch events go to a shown window, so the test waits until the view is exposed before
    // sending them.
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(&m_view, device).press(0, QPoint(140, 200)).press(1, QPoint(180, 200));
    // The fingers go from 40 apart to 80 apart, a ratio of 2, so the scale doubles.
    QTest::touchEvent(&m_view, device).move(0, QPoint(120, 200)).move(1, QPoint(200, 200));
    EXPECT_NEAR(m_view.zoomScale(), kMinimum * 2, 1e-6);
    QTest::touchEvent(&m_view, device).release(0, QPoint(120, 200)).release(1, QPoint(200, 200));

    const QPointF offset = m_view.contentOffset();
    QTest::touchEvent(&m_view, device).press(0, QPoint(200, 200));
    // One finger moving by (-20, -10) pans: the content offset grows by (20, 10), so the content
    // follows the finger.
    QTest::touchEvent(&m_view, device).move(0, QPoint(180, 190));
    QTest::touchEvent(&m_view, device).release(0, QPoint(180, 190));
    EXPECT_NEAR(m_view.contentOffset().x(), offset.x() + 20, 1e-6);
    EXPECT_NEAR(m_view.contentOffset().y(), offset.y() + 10, 1e-6);
}

} // namespace
