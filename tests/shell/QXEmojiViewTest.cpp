/*
 * Checks the emoji pane, a grid of seven columns across the view's width where each cell shows an
 * image and stands for one code point. Touching a cell shows a bubble over it, sliding moves the
 * touch to the cell under the finger, and lifting reports the last touched symbol to the delegate
 * once. The fixture puts a 320×200 pane at the bottom of a 320×480 window with a recording
 * delegate. Other tests cover the pure hit-test and frame helpers, cancelling by call, by hiding,
 * or by a surrounding TouchArbiter that takes a horizontal drag. They also cover delegates that
 * ignore the message or are destroyed.
 */
#include "shell/widgets/QXEmojiView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/TouchArbiter.h"
#include "shell/widgets/QXEmojiViewDelegate.h"
#include "shell/widgets/QXEmojiViewLayer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingDelegate final : public QXEmojiViewDelegate
{
public:
    QStringList emoji;
    // Keeps every reported symbol in order, so tests can check both which emoji came and how many
    // reports there were.
    void didTouchEmojiView(QXEmojiView*, const QString& touched) override { emoji.append(touched); }
};

// A delegate that does not take the message.
class SilentDelegate final : public QXEmojiViewDelegate
{
};

class QXEmojiViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        window.resize(320, 480);
        // Parented to the window, which is where the bubble's pad layer is later placed, above the
        // pane.
        view = new QXEmojiView(QRect(0, 280, 320, 200), &window);
        view->setDelegate(&delegate);
        window.show();
    }
    void TearDown() override
    {
        // Deleted explicitly here; members are destroyed in reverse order, so the delegate goes
        // before the window would otherwise delete the pane.
        delete view;
        Animator::setTimeScale(1);
    }

    [[nodiscard]] QPoint cellCentre(int index) const
    {
        // Centre of the cell frame that emojiFrame computes for the index at the pane's current
        // width, rounded to whole pixels for QTest.
        return QXEmojiView::emojiFrame(index, view->width()).center().toPoint();
    }

    QWidget window;
    QXEmojiView* view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(QXEmojiViewTest, EveryEmojiHasItsImageAndOneCodePoint)
{
    ASSERT_EQ(view->emojiArray().size(), QXEmojiView::kEmojiCount);
    ASSERT_EQ(view->symbolArray().size(), QXEmojiView::kEmojiCount);
    EXPECT_EQ(view->emojiArray().first(), QStringLiteral("emo_001.png"));
    EXPECT_EQ(view->emojiArray().last(), QStringLiteral("emo_028.png"));
    EXPECT_EQ(view->symbolArray().at(3), QString(QChar(0x263A)));
    for (int i = 0; i < QXEmojiView::kEmojiCount; ++i) {
        EXPECT_EQ(view->symbolArray().at(i).toUcs4().size(), 1) << i;
        EXPECT_TRUE(ImageLoader::shared().contains(view->emojiArray().at(i))) << i;
        EXPECT_EQ(ImageLoader::shared().pointSize(view->emojiArray().at(i)), QSizeF(45, 45)) << i;
    }
    EXPECT_EQ(ImageLoader::shared().pointSize(QString::fromLatin1(QXEmojiViewLayer::kBubbleImage)),
        QSizeF(QXEmojiViewLayer::kWidth, QXEmojiViewLayer::kHeight));
}

TEST_F(QXEmojiViewTest, HitTestClampsToTheGrid)
{
    // Each cell is 320 / 7 ≈ 45.71 points, and index = row × 7 + column, so (side·6+1, side·3+1)
    // is row 3, column 6, index 27. x is clamped into columns 0..6 and negative y into row 0, so
    // −5 and 330 fall in the first and last column. A y past the fourth row gives −1.
    const qreal side = 320.0 / 7;
    struct Case
    {
        QPointF point;
        int index;
    };
    const QList<Case> cases {
        { { 1, 1 }, 0 },
        { { side * 6 + 1, side * 3 + 1 }, 27 },
        { { -30, -30 }, 0 }, // left of and above the view
        { { -5, side * 2 + 1 }, 14 },
        { { 330, 1 }, 6 }, // past the right edge: last column, not the next row
        { { 500, side * 3 + 1 }, 27 },
        { { 1, side * 4 + 1 }, -1 }, // below the fourth row
        { { 1e9, 1e9 }, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXEmojiView::indexAt(c.point, 320), c.index) << c.point.x() << "," << c.point.y();
    // A zero width leaves no grid, so even a point near the origin hits nothing.
    EXPECT_EQ(QXEmojiView::indexAt({ 1, 1 }, 0), -1);
}

TEST_F(QXEmojiViewTest, TapsReportTheFirstAndLastEmoji)
{
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(0));
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(27));
    EXPECT_EQ(delegate.emoji,
        (QStringList { QString::fromUcs4(U"\U0001F604"), QString::fromUcs4(U"\U0001F631") }));
    EXPECT_EQ(view->touchedIndex(), -1);
}

TEST_F(QXEmojiViewTest, BubbleStandsOverTheTouchedEmoji)
{
    QTest::mousePress(view, Qt::LeftButton, {}, cellCentre(9));
    EXPECT_EQ(view->touchedIndex(), 9);
    const qreal side = 320.0 / 7;
    // Worked for index 9 (row 1, column 2): side ≈ 45.71 and the 45-point image is inset ≈ 0.36.
    // So the 82×111 bubble sits at x ≈ 91.43 + 0.36 − 18 ≈ 73.79 and y ≈ 45.71 + 0.36 − 66 ≈
    // −19.93.
    const qreal inset = (side - 45) / 2;
    EXPECT_EQ(view->bubbleFrame(), QRectF(side * 2 + inset - 18, side + inset - 66, 82, 111));
    EXPECT_EQ(view->bubbleOpacity(), 1);
    // The bubble of the top row stands above the view: it is not cut by it.
    QTest::mouseMove(view, cellCentre(2));
    EXPECT_LT(view->bubbleFrame().top(), 0);
    // Because the frame reaches above the pane, the pad layer lives on the window, at the bubble
    // frame's top-left mapped into window coordinates.
    const QRect onWindow = view->emojiPadLayer()->geometry();
    EXPECT_EQ(view->emojiPadLayer()->parentWidget(), &window);
    EXPECT_EQ(
        onWindow.topLeft(), view->mapTo(&window, view->bubbleFrame().toAlignedRect().topLeft()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cellCentre(2));
    // After release the bubble fades out over time, hence the wait rather than an immediate check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->bubbleOpacity() == 0; }, 2000));
}

TEST_F(QXEmojiViewTest, SlidingReportsOnlyTheLastEmojiOnce)
{
    QTest::mousePress(view, Qt::LeftButton, {}, cellCentre(0));
    // Each move hands the touch to the cell under the finger at once: 1 and 2 along row 0, then 9
    // and 16 down column 2.
    for (int index : { 1, 2, 9, 16 }) {
        QTest::mouseMove(view, cellCentre(index));
        EXPECT_EQ(view->touchedIndex(), index);
    }
    // Onto no emoji (below the grid): the last emoji stays.
    QTest::mouseMove(view, QPoint(10, 195));
    // y 195 is below four rows (4 × 45.71 ≈ 182.86), so indexAt gives −1 and the touch keeps 16.
    EXPECT_EQ(view->touchedIndex(), 16);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 195));
    EXPECT_EQ(delegate.emoji, QStringList { view->symbolArray().at(16) });
}

TEST_F(QXEmojiViewTest, SlidingPastTheRightEdgeKeepsTheRow)
{
    QTest::mousePress(view, Qt::LeftButton, {}, cellCentre(6));
    // x 330 is past the 320 width; clamping keeps column 6 of row 0 rather than wrapping into the
    // next row.
    QTest::mouseMove(view, QPoint(330, cellCentre(6).y()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(330, cellCentre(6).y()));
    EXPECT_EQ(delegate.emoji, QStringList { view->symbolArray().at(6) });
}

TEST_F(QXEmojiViewTest, TouchBelowTheGridShowsAndReportsNothing)
{
    // Also as the very first touch of the view.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 195));
    // A press outside the grid starts no touch and shows no bubble, and there is no earlier index
    // for it to fall back to.
    EXPECT_EQ(view->touchedIndex(), -1);
    EXPECT_EQ(view->bubbleOpacity(), 0);
    QTest::mouseMove(view, cellCentre(3)); // sliding up onto the grid starts nothing
    QTest::mouseRelease(view, Qt::LeftButton, {}, cellCentre(3));
    EXPECT_TRUE(delegate.emoji.isEmpty());
}

TEST_F(QXEmojiViewTest, CancelledTouchReportsNothingLater)
{
    QTest::mousePress(view, Qt::LeftButton, {}, cellCentre(5));
    view->cancelTouch();
    EXPECT_EQ(view->touchedIndex(), -1);
    EXPECT_EQ(view->bubbleOpacity(), 0);
    // A later touch off the grid must not report the stale emoji.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 195));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 195));
    EXPECT_TRUE(delegate.emoji.isEmpty());

    // Hiding the pane cancels too.
    QTest::mousePress(view, Qt::LeftButton, {}, cellCentre(5));
    // hide() ends the touch, so the release after show() reports nothing.
    view->hide();
    EXPECT_EQ(view->touchedIndex(), -1);
    view->show();
    QTest::mouseRelease(view, Qt::LeftButton, {}, cellCentre(5));
    EXPECT_TRUE(delegate.emoji.isEmpty());
}

TEST_F(QXEmojiViewTest, APagerAroundThePaneTakingTheTouchCancelsIt)
{
    // A horizontal TouchArbiter on the window, the pane's parent, takes part in the same touch.
    auto* pager = new TouchArbiter(&window, TouchArbiter::Axis::Horizontal);
    int drags = 0;
    pager->setDragHandlers([&](const TouchArbiter::Touch&) { ++drags; }, nullptr, nullptr);
    const QPoint start = cellCentre(5);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // Moving more than kSlop sideways lets the arbiter claim the drag: its drag handler runs once
    // and the pane's touch is cancelled.
    QTest::mouseMove(view, start + QPoint(int(TouchArbiter::kSlop) + 30, 0));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(view->touchedIndex(), -1);
    EXPECT_EQ(view->bubbleOpacity(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(int(TouchArbiter::kSlop) + 30, 0));
    EXPECT_TRUE(delegate.emoji.isEmpty());
    // With the arbiter deleted, the next slide stays with the pane and picks cell 6.
    delete pager;

    // Without a container the same slide picks the emoji under the finger.
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, cellCentre(6));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cellCentre(6));
    EXPECT_EQ(delegate.emoji.size(), 1);
}

TEST_F(QXEmojiViewTest, DelegatesThatDeclineOrGoAwayGetNothing)
{
    {
        // SilentDelegate does not override didTouchEmojiView, so the tap goes to the base class's
        // method and nothing is recorded.
        SilentDelegate silent;
        view->setDelegate(&silent);
        QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->bubbleOpacity() == 0; }, 2000))
            << "the bubble still goes";
    }
    EXPECT_EQ(view->delegate(), nullptr) << "a dying delegate detaches itself";
    // The recording delegate was replaced by setDelegate above and the silent one is gone, so this
    // tap reaches no delegate.
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(1));
    EXPECT_TRUE(delegate.emoji.isEmpty());
}

} // namespace
