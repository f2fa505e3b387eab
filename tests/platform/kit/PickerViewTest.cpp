#include "platform/kit/PickerView.h"

#include "TouchTestSupport.h"
#include "platform/kit/Animator.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

constexpr int kRow = PickerView::kRowHeight;

QStringList numbered(const QString& prefix, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(prefix + QString::number(i));
    return rows;
}

// A touch whose events carry times, as a real pointer's do.
void timedEvent(QWidget* widget, QEvent::Type type, const QPointF& point, quint64 ms)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(
        type, point, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    event.setTimestamp(ms);
    QApplication::sendEvent(widget, &event);
}

class PickerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        picker.resize(320, PickerView::kDefaultHeight);
        picker.setNumberOfComponents(2);
        picker.setRows(0, numbered(QStringLiteral("p"), 10));
        picker.setRows(1, numbered(QStringLiteral("c"), 3));
    }
    void TearDown() override { Animator::setTimeScale(1); }

    // The middle of the band in a wheel's column.
    QPointF bandCentre(int component) const
    {
        return QRectF(picker.componentRect(component)).center();
    }

    // Drags a wheel by `dy` (negative: upwards, towards later rows) in small steps.
    void drag(int component, double dy)
    {
        const QPointF start = bandCentre(component);
        touch::press(&picker, start);
        for (int i = 1; i <= 4; ++i)
            touch::move(&picker, start + QPointF(0, dy * i / 4));
        touch::release(&picker, start + QPointF(0, dy));
    }

    PickerView picker;
    QSignalSpy selected { &picker, &PickerView::rowSelected };
};

TEST_F(PickerViewTest, RowsAndSelectionFollowTheData)
{
    EXPECT_EQ(picker.numberOfComponents(), 2);
    EXPECT_EQ(picker.numberOfRows(0), 10);
    EXPECT_EQ(picker.selectedRow(0), 0);
    EXPECT_EQ(picker.selectedTitle(1), QStringLiteral("c0"));

    picker.selectRow(7, 0);
    EXPECT_EQ(picker.selectedRow(0), 7);
    EXPECT_EQ(picker.rectForRow(7, 0).center().y(), picker.selectionBand().center().y());
    picker.selectRow(42, 0);
    EXPECT_EQ(picker.selectedRow(0), 9) << "clamped to the last row";

    // New rows keep a selection that still exists, else start at the first row.
    picker.setRows(0, numbered(QStringLiteral("q"), 12));
    EXPECT_EQ(picker.selectedRow(0), 9);
    picker.setRows(0, numbered(QStringLiteral("r"), 4));
    EXPECT_EQ(picker.selectedRow(0), 0);
    picker.setRows(1, {});
    EXPECT_EQ(picker.selectedRow(1), -1);
    EXPECT_TRUE(picker.selectedTitle(1).isEmpty());
    picker.selectRow(0, 1);
    EXPECT_EQ(picker.selectedRow(1), -1);

    EXPECT_EQ(selected.count(), 0) << "changes made by code are not reported";

    picker.setNumberOfComponents(1);
    EXPECT_EQ(picker.numberOfComponents(), 1);
    EXPECT_EQ(picker.selectedRow(1), -1);
}

TEST_F(PickerViewTest, ComponentWidthsShareTheWidth)
{
    EXPECT_EQ(picker.componentRect(0), QRect(0, 0, 160, PickerView::kDefaultHeight));
    EXPECT_EQ(picker.componentRect(1), QRect(160, 0, 160, PickerView::kDefaultHeight));
    picker.setComponentWidths({ 3, 1 });
    EXPECT_EQ(picker.componentRect(0).width(), 240);
    EXPECT_EQ(picker.componentRect(1), QRect(240, 0, 80, PickerView::kDefaultHeight));
}

TEST_F(PickerViewTest, TappingARowTurnsItIntoTheBand)
{
    const QPointF twoBelow = bandCentre(0) + QPointF(0, 2 * kRow);
    touch::tap(&picker, twoBelow);
    EXPECT_EQ(picker.selectedRow(0), 2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selected.at(0).at(1).toInt(), 0);

    // The selected row itself, and the empty space above the first row: nothing changes.
    touch::tap(&picker, bandCentre(0));
    picker.selectRow(0, 0);
    touch::tap(&picker, bandCentre(0) - QPointF(0, 2 * kRow));
    EXPECT_EQ(picker.selectedRow(0), 0);
    EXPECT_EQ(selected.count(), 1);

    // A touch that wobbles less than the slop is still a tap.
    const QPointF oneBelow = bandCentre(1) + QPointF(0, kRow);
    touch::press(&picker, oneBelow);
    touch::move(&picker, oneBelow + QPointF(0, PickerView::kTapSlop - 2));
    touch::release(&picker, oneBelow + QPointF(0, PickerView::kTapSlop - 2));
    EXPECT_EQ(picker.selectedRow(1), 1);
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(PickerViewTest, DraggingSnapsToTheNearestRowWithinTheEnds)
{
    struct Case
    {
        const char* name;
        int startRow;
        double dy;
        int expected;
    };
    const Case cases[] = {
        { "two rows up", 0, -2.0 * kRow, 2 },
        { "a little less than two rows", 0, -1.6 * kRow, 2 },
        { "a little more than one row", 0, -1.3 * kRow, 1 },
        { "back down", 5, 3.0 * kRow, 2 },
        { "past the last row", 6, -8.0 * kRow, 9 },
        { "past the first row", 1, 5.0 * kRow, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker.selectRow(c.startRow, 0);
        selected.clear();
        drag(0, c.dy);
        EXPECT_EQ(picker.selectedRow(0), c.expected);
        EXPECT_FALSE(picker.isMoving(0));
        EXPECT_EQ(selected.count(), c.expected == c.startRow ? 0 : 1);
        EXPECT_EQ(picker.rectForRow(c.expected, 0).top(), picker.selectionBand().top());
    }
    EXPECT_EQ(picker.selectedRow(1), 0) << "the other wheel never moved";
}

TEST_F(PickerViewTest, AFlickRunsOnBeyondTheDrag)
{
    const QPointF start = bandCentre(0);
    timedEvent(&picker, QEvent::MouseButtonPress, start, 1000);
    timedEvent(&picker, QEvent::MouseMove, start + QPointF(0, -20), 1010);
    timedEvent(&picker, QEvent::MouseMove, start + QPointF(0, -40), 1020);
    timedEvent(&picker, QEvent::MouseButtonRelease, start + QPointF(0, -50), 1025);
    // 50 px alone would be one row; at 2 px/ms the wheel coasts several more.
    EXPECT_GT(picker.selectedRow(0), 3);
    EXPECT_EQ(selected.count(), 1);

    // A slow drag of the same length does not coast.
    picker.selectRow(0, 0);
    timedEvent(&picker, QEvent::MouseButtonPress, start, 2000);
    timedEvent(&picker, QEvent::MouseMove, start + QPointF(0, -25), 2400);
    timedEvent(&picker, QEvent::MouseMove, start + QPointF(0, -45), 2800);
    timedEvent(&picker, QEvent::MouseButtonRelease, start + QPointF(0, -45), 3200);
    EXPECT_EQ(picker.selectedRow(0), 1);
}

TEST_F(PickerViewTest, SelectionIsReportedOnceTheWheelComesToRest)
{
    Animator::setTimeScale(1);
    touch::tap(&picker, bandCentre(0) + QPointF(0, 3 * kRow));
    EXPECT_TRUE(picker.isMoving(0));
    EXPECT_EQ(selected.count(), 0);
    ASSERT_TRUE(selected.wait(2000));
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(picker.isMoving(0));

    // A touch catches a turning wheel; new rows stop it without a report.
    touch::tap(&picker, bandCentre(0) + QPointF(0, 2 * kRow));
    EXPECT_TRUE(picker.isMoving(0));
    picker.setRows(0, numbered(QStringLiteral("x"), 2));
    EXPECT_FALSE(picker.isMoving(0));
    EXPECT_EQ(picker.selectedRow(0), 0);
    // A turn started now reports after the stopped one would have: only it reports.
    touch::tap(&picker, bandCentre(0) + QPointF(0, kRow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.count() >= 2; }, 2000));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 1);
}

TEST_F(PickerViewTest, MouseWheelStepsOneRowPerNotch)
{
    const QPointF at = bandCentre(1);
    QWheelEvent down(at, picker.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picker, &down);
    EXPECT_EQ(picker.selectedRow(1), 1);
    QApplication::sendEvent(&picker, &down);
    QApplication::sendEvent(&picker, &down);
    EXPECT_EQ(picker.selectedRow(1), 2) << "stops at the last row";
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(PickerViewTest, VisibleRowsAreTextTargets)
{
    picker.selectRow(4, 0);
    const auto targets = picker.textTargets();
    QStringList texts;
    for (const auto& target : targets)
        texts.append(target.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("p4")));
    EXPECT_TRUE(texts.contains(QStringLiteral("p6")));
    EXPECT_FALSE(texts.contains(QStringLiteral("p0"))) << "scrolled out of sight";
    EXPECT_TRUE(texts.contains(QStringLiteral("c2")));

    for (const auto& target : targets) {
        if (target.text == QStringLiteral("p6"))
            touch::tap(&picker, QRectF(target.rect).center());
    }
    EXPECT_EQ(picker.selectedRow(0), 6);
}

// Rows drawn as views of their own: as high as the view, the title where its label
// lies in the view centred in the column; the wheel turns and snaps by that height.
TEST_F(PickerViewTest, ARowViewSetsTheRowsHeightAndWhereTheTitleLies)
{
    picker.setNumberOfComponents(1);
    picker.setRows(0, numbered(QStringLiteral("w"), 10));
    picker.selectRow(2, 0);
    EXPECT_EQ(picker.titleRectForRow(2, 0), picker.rectForRow(2, 0).adjusted(6, 0, -6, 0));

    picker.setRowView({ QSize(300, 40), QRect(35, 0, 280, 40), QFont() });
    EXPECT_EQ(picker.rowHeight(), 40);
    EXPECT_EQ(picker.selectedRow(0), 2);
    EXPECT_EQ(picker.rectForRow(2, 0), picker.selectionBand());
    EXPECT_EQ(picker.selectionBand().height(), 40);
    EXPECT_EQ(picker.rectForRow(3, 0).top(), picker.rectForRow(2, 0).top() + 40);
    EXPECT_EQ(picker.titleRectForRow(2, 0), QRect(10 + 35, picker.rectForRow(2, 0).top(), 280, 40));

    touch::tap(&picker, bandCentre(0) + QPointF(0, 40));
    EXPECT_EQ(picker.selectedRow(0), 3);
    // 2.48 rows of 40 (2.75 of the default height): two rows on.
    drag(0, -99);
    EXPECT_EQ(picker.selectedRow(0), 5);
    EXPECT_EQ(picker.rectForRow(5, 0), picker.selectionBand());
}

// Plain rows of another height: still the column's width with the title centred in
// them, the band as high, and the wheel turns and snaps by that height.
TEST_F(PickerViewTest, PlainRowsTakeTheHeightTheyAreGiven)
{
    picker.setNumberOfComponents(1);
    picker.setRows(0, numbered(QStringLiteral("h"), 10));
    picker.selectRow(2, 0);

    picker.setRowHeight(44);
    EXPECT_EQ(picker.rowHeight(), 44);
    EXPECT_EQ(picker.selectedRow(0), 2);
    EXPECT_EQ(picker.selectionBand(), QRect(0, (PickerView::kDefaultHeight - 44) / 2, 320, 44));
    EXPECT_EQ(picker.rectForRow(2, 0), picker.selectionBand());
    EXPECT_EQ(picker.rectForRow(3, 0).top(), picker.rectForRow(2, 0).top() + 44);
    EXPECT_EQ(picker.titleRectForRow(2, 0), picker.rectForRow(2, 0).adjusted(6, 0, -6, 0));

    touch::tap(&picker, bandCentre(0) + QPointF(0, 44));
    EXPECT_EQ(picker.selectedRow(0), 3);
    // 2.25 rows of 44 (2.75 of the default height): two rows on.
    drag(0, -99);
    EXPECT_EQ(picker.selectedRow(0), 5);
    EXPECT_EQ(picker.rectForRow(5, 0), picker.selectionBand());
}

} // namespace
