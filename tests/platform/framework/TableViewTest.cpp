/*
 * Tests TableView through a fixture that builds a fresh 320 by 460 table for each test, attaches a
 * recording delegate and resets the CountingCell tallies. Each test fills the table from a list,
 * sectioned or custom data source through show, then drives it with content offsets, synthetic
 * touches, wheel events or a FakeClock. It checks cell reuse, selection and highlight, scroll
 * bounds, pinned headers, header view ownership, and where the offset comes to rest when the rows
 * shrink. Tests that watch motion set the animator time scale back to 1 and advance the clock
 * frame by frame; the others run with the scale at 0.
 */
#include "platform/framework/table/TableView.h"

#include "FrameworkTestSupport.h"
#include "TableTestSupport.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/framework/table/TableHeaderView.h"
#include "platform/framework/table/TableLinkedItemCell.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Scroller.h"
#include "platform/kit/TouchArbiter.h"

#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

using namespace tabletest;

namespace {

// Row rects and grouped insets are checked against this width, e.g. a grouped row is 320 - 20 =
// 300 wide.
constexpr int kTableWidth = 320;
// With the 44-point rows the tests assume, 460 points show ceil(460 / 44) = 11 rows, and 50 rows
// scroll at most 50 * 44 - 460 = 1740.
constexpr int kHeight = 460;

class TableViewTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the framework is up before any widget is built.
        FrameworkTest::SetUp();
        // Time scale 0 is the default for these tests; the ones that follow real motion set it to
        // 1 and step a FakeClock.
        Animator::setTimeScale(0);
        // The counters are static, so they are zeroed per test or one test's cells would count in
        // the next.
        CountingCell::resetCounts();
        table = std::make_unique<TableView>();
        table->resize(kTableWidth, kHeight);
        // The delegate is set before any data source, so the first reload already reports to it.
        table->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The table is destroyed before the time scale is restored and before the base teardown
        // runs.
        table.reset();
        Animator::setTimeScale(1);
        FrameworkTest::TearDown();
    }

    void show(TableDataSource* source)
    {
        // The table only points at the source, and each test keeps it on the stack; the looping
        // tests clear it with setDataSource(nullptr) before each local source dies.
        table->setDataSource(source);
        table->reloadData();
    }

    // Every TableCell child of the table, visible or not, so it also counts cells that are
    // scrolled out of view but kept.
    [[nodiscard]] QList<TableCell*> allCells() const { return table->findChildren<TableCell*>(); }

    // Records selected index paths, drags begun and the offset at each drag end, which the tests
    // read back.
    RecordingDelegate delegate;
    std::unique_ptr<TableView> table;
};

TEST_F(TableViewTest, OnlyTheVisibleRowsOfALongListHaveCells)
{
    // 1000 rows give 44000 points of content, far more than fit, so cells must be recycled.
    CountingDataSource source(textItems(1000));
    show(&source);
    // 460 / 44 is about 10.45, so 11 rows are at least partly on screen at offset 0.
    const int visible = int(std::ceil(kHeight / TableView::kDefaultRowHeight));
    EXPECT_EQ(table->visibleCells().size(), visible);
    EXPECT_EQ(table->layout().contentHeight(), 1000 * TableView::kDefaultRowHeight);

    // Scroll through everything, a little at a time and in big jumps.
    for (qreal y = 0; y <= table->maximumContentOffsetY(); y += 17)
        table->setContentOffset(QPointF(0, y));
    // A jump of thousands of rows at once must reuse the same cells as the small steps did.
    table->setContentOffset(QPointF(0, 30000));
    table->setContentOffset(QPointF(0, 0));

    // A cell per visible row, plus the one half-shown row a band can straddle.
    EXPECT_LE(CountingCell::created, visible + 1);
    EXPECT_EQ(CountingCell::alive, CountingCell::created);
    EXPECT_EQ(allCells().size(), CountingCell::created);
    // Over 43,000 points of scrolling, far more rows came into view than cells exist, so nearly
    // every one was a reuse.
    EXPECT_GT(CountingCell::reused, 900);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({ 0, 0 })), QStringLiteral("row 0"));
}

TEST_F(TableViewTest, AReusedCellShowsOnlyItsNewRow)
{
    // Half the rows lead somewhere, half do not: a reused cell must not keep the
    // disclosure mark, the highlight or the text of the row it showed before.
    QList<TableItemPtr> items;
    // Even rows carry a link string and odd rows an empty one, so the accessory must change with
    // the row a cell shows.
    for (int i = 0; i < 200; ++i) {
        items.append(TableTextItem::itemWithText(QStringLiteral("row %1").arg(i),
            i % 2 == 0 ? QStringLiteral("qx://row/%1").arg(i) : QString()));
    }
    ListDataSource source(items);
    show(&source);
    TableCell* first = table->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accessoryType(), TableCell::AccessoryType::DisclosureIndicator);
    // Selection is made through the table and the highlight on the cell, so the test can check
    // that both are dropped on reuse.
    table->selectRowAtIndexPath({ 0, 0 });
    first->setHighlighted(true);
    ASSERT_TRUE(first->isSelected());

    // 45 * 44 = 1980 points down puts row 0 far above the view, so its cell must be handed to a
    // new row.
    table->setContentOffset(QPointF(0, 45 * TableView::kDefaultRowHeight));
    // value(0) returns a default IndexPath instead of failing when no row is visible.
    const IndexPath now = table->indexPathsForVisibleRows().value(0);
    QList<TableCell*> cells = table->visibleCells();
    ASSERT_TRUE(cells.contains(first)) << "the first cell was not reused";
    const IndexPath shown = first->indexPath();
    EXPECT_GE(shown.row, now.row);
    EXPECT_EQ(textOf(first), QStringLiteral("row %1").arg(shown.row));
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_FALSE(first->isSelected());
    // The reused cell's accessory follows its new row's parity, not row 0's disclosure mark.
    EXPECT_EQ(first->accessoryType(),
        shown.row % 2 == 0 ? TableCell::AccessoryType::DisclosureIndicator
                           : TableCell::AccessoryType::None);
    // Back at the top, row 0 is still the selected one.
    table->setContentOffset(QPointF(0, 0));
    // The selection belongs to the table, not the cell, so row 0 is selected again once it comes
    // back into view.
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 0 })->isSelected());
}

TEST_F(TableViewTest, ATapSelectsTheRowUnderTheFinger)
{
    ListDataSource source(textItems(30));
    show(&source);
    // y = 3 * 44 + 20 = 152 lies in row 3, which spans 132 to 176.
    touch::tap(table.get(), QPointF(100, 3 * 44 + 20));
    // Exactly one delegate call: the tap does not select twice.
    ASSERT_EQ(delegate.selected.size(), 1);
    EXPECT_EQ(delegate.selected.first(), (IndexPath { 0, 3 }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 3 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 3 })->isSelected());

    table->deselectRowAtIndexPath({ 0, 3 });
    // Once deselected, the table reports an invalid index path as the selected row.
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 3 })->isSelected());
}

TEST_F(TableViewTest, ARowIsHighlightedOnlyWhileTheFingerRestsOnIt)
{
    ListDataSource source(textItems(30));
    show(&source);
    TableCell* cell = table->cellForRowAtIndexPath({ 0, 1 });
    // y = 60 is inside row 1, spanning 44 to 88, so the pressed row lights up.
    touch::press(table.get(), QPointF(100, 60));
    EXPECT_TRUE(cell->isHighlighted());
    // The finger starts to drag: no highlight, no selection.
    touch::move(table.get(), QPointF(100, 40));
    EXPECT_FALSE(cell->isHighlighted());
    touch::release(table.get(), QPointF(100, 40));
    // The release ends a drag, not a tap, so no row is selected and one drag begin is recorded.
    EXPECT_TRUE(delegate.selected.isEmpty());
    EXPECT_EQ(delegate.dragsBegun, 1);
}

TEST_F(TableViewTest, ADragScrollsAndSettlesWithinTheContent)
{
    ListDataSource source(textItems(50));
    show(&source);
    // Dragging the finger 300 points up moves the content 300 points down the list.
    drag(table.get(), QPointF(100, 400), QPointF(100, 100));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300);
    // int(300 / 44) = 6, so row 6 (264 to 308) is the first one partly in view.
    EXPECT_EQ(table->indexPathsForVisibleRows().first(), (IndexPath { 0, 6 }));

    // Past the top the content follows the finger half as far, then comes back.
    table->setContentOffset(QPointF(0, 0));
    // A 200-point pull from the top would put the offset at -200; the drag end is recorded at
    // -100, half as far, and with time scale 0 it is back at 0 at once.
    drag(table.get(), QPointF(100, 100), QPointF(100, 300));
    // Two drag ends: the first drag of this test and this one.
    ASSERT_EQ(delegate.dragEndOffsets.size(), 2);
    EXPECT_DOUBLE_EQ(delegate.dragEndOffsets.last(), -100);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // Past the bottom as well.
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    // Six 300-point drags would move 1800 points, past the 1740 limit, so each one that goes past
    // comes back and the offset ends on the maximum.
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    drag(table.get(), QPointF(100, 400), QPointF(100, 0));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->maximumContentOffsetY());
    // 50 * 44 - 460 = 1740: the content height minus the view height.
    EXPECT_DOUBLE_EQ(table->maximumContentOffsetY(), 50 * 44 - kHeight);
}

TEST_F(TableViewTest, AButtonInARowTapsButADragThatStartsOnItScrollsTheList)
{
    // The button has no parent of its own; the row holds it and the table becomes its ancestor
    // through the cell.
    auto* button = new Button;
    button->setTitle(QStringLiteral("关注"));
    QList<TableItemPtr> items = textItems(50);
    // Row 1 shows a caption and the button instead of text.
    items[1] = TableControlItem::itemWithCaption(QStringLiteral("好友"), button);
    ListDataSource source(items);
    show(&source);
    ASSERT_TRUE(table->isAncestorOf(button));
    int taps = 0;
    int cancels = 0;
    QObject::connect(button, &Control::touchUpInside, [&] { ++taps; });
    QObject::connect(button, &Control::touchCancel, [&] { ++cancels; });
    const QPointF on = button->rect().center(); // whole points: no rounding on the way

    // A plain tap, then a press that moves exactly kSlop before lifting: both count as taps, so a
    // move of exactly the slop does not cancel the button.
    touch::tap(button, on);
    touch::press(button, on);
    touch::move(button, on + QPointF(0, TouchArbiter::kSlop));
    touch::release(button, on + QPointF(0, TouchArbiter::kSlop));
    EXPECT_EQ(taps, 2);
    // The button consumes the touch, so neither the row is selected nor a drag started.
    EXPECT_TRUE(delegate.selected.isEmpty()) << "the button's tap is not the row's";
    EXPECT_EQ(delegate.dragsBegun, 0);

    // Up past the slop: the list scrolls from where the finger went down, the button
    // is cancelled and reports nothing, wherever the finger lifts.
    const QPointF start = button->mapTo(table.get(), on);
    // 200 points up is well past the slop, so the table takes the touch over and scrolls exactly
    // 200 points, measured from where the finger went down.
    dragFrom(button, table.get(), start, start - QPointF(0, 200));
    EXPECT_EQ(taps, 2);
    // The button hears one cancel and no new tap, and drops its highlight.
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(delegate.dragsBegun, 1);
    ASSERT_EQ(delegate.dragEndOffsets.size(), 1);
    EXPECT_DOUBLE_EQ(delegate.dragEndOffsets.last(), 200);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 200);
    EXPECT_TRUE(delegate.selected.isEmpty());
}

TEST_F(TableViewTest, AFlickCoastsSlowsDownAndRestsWithinTheContent)
{
    // The fake clock drives the animator while it exists; the scale of 1 lets motion take real
    // clock time.
    FakeClock clock;
    Animator::setTimeScale(1);
    ListDataSource source(textItems(1000));
    show(&source);

    // 100 points up in 50 ms: 2 points a millisecond.
    touch::flick(table.get(), QPointF(100, 400), QPointF(100, 300), 5, 1000, 10);
    EXPECT_DOUBLE_EQ(delegate.dragEndOffsets.last(), 100);
    EXPECT_TRUE(table->isScrollAnimating());
    QList<qreal> offsets;
    // The 500-frame cap keeps a scroll that never stops from hanging the test.
    while (table->isScrollAnimating() && offsets.size() < 500) {
        clock.advance(Scroller::kFrameMs);
        offsets.append(table->contentOffset().y());
    }
    EXPECT_FALSE(table->isScrollAnimating());
    // Under constant deceleration a, the coast covers v * v / (2 * a), so the rest is 100 + 4 / (2
    // * kDeceleration), within one point.
    EXPECT_NEAR(table->contentOffset().y(), 100 + 2.0 * 2.0 / (2 * Scroller::kDeceleration), 1);
    // Each frame moves no further than the one before it (plus 1e-9 for rounding), so the flick
    // only slows down.
    for (int i = 2; i < offsets.size(); ++i)
        EXPECT_LE(offsets[i] - offsets[i - 1], offsets[i - 1] - offsets[i - 2] + 1e-9);
    // The first visible row is the one under the offset, e.g. offset 767 gives int(767 / 44) = 17.
    EXPECT_EQ(table->indexPathsForVisibleRows().first().row,
        int(table->contentOffset().y() / TableView::kDefaultRowHeight));

    // A finger going down stops it where it is, even on a row.
    touch::flick(table.get(), QPointF(100, 400), QPointF(100, 300), 5, 5000, 10);
    clock.advance(5 * Scroller::kFrameMs);
    const qreal caught = table->contentOffset().y();
    touch::press(table.get(), QPointF(100, 200));
    // A whole second with the finger held down does not move the content.
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), caught);
    touch::release(table.get(), QPointF(100, 200));

    // Flicked past the end it comes back to the end and stays there.
    const qreal max = table->maximumContentOffsetY();
    // Starting 150 points before the end, a flick at this speed runs past the maximum.
    table->setContentOffset(QPointF(0, max - 150));
    touch::flick(table.get(), QPointF(100, 400), QPointF(100, 300), 5, 9000, 10);
    // furthest starts at 0, below max, so EXPECT_GT only passes if some frame went beyond the end.
    qreal furthest = 0;
    while (table->isScrollAnimating()) {
        clock.advance(Scroller::kFrameMs);
        furthest = std::max(furthest, table->contentOffset().y());
    }
    EXPECT_GT(furthest, max);
    // The overshoot is bounded by kMaxOvershoot, allowing one point of rounding.
    EXPECT_LE(furthest, max + Scroller::kMaxOvershoot + 1);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), max);
    // Another second after it settles shows it does not drift away from the end.
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), max);
}

TEST_F(TableViewTest, TheWheelScrollsWithinTheContent)
{
    ListDataSource source(textItems(50));
    show(&source);
    const QPointF at(100, 100);
    // An angle delta of -240 is two standard 120-unit notches toward the user, scrolling down by
    // two wheel steps.
    QWheelEvent down(at, table->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table.get(), &down);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 2 * TableView::kWheelStep);
    // 2400 is twenty notches up, far more than the current offset, so the offset stops at 0
    // instead of going negative.
    QWheelEvent up(at, table->mapToGlobal(at), QPoint(), QPoint(0, 2400), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table.get(), &up);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableViewTest, WithScrollingOffNeitherADragNorTheWheelMovesItButRowsTap)
{
    ListDataSource source(textItems(50));
    show(&source);
    // Turning scrolling off must make both drags and the wheel leave the offset at 0 and begin no
    // drag.
    table->setScrollEnabled(false);
    EXPECT_FALSE(table->isScrollEnabled());
    drag(table.get(), QPointF(100, 400), QPointF(100, 100));
    drag(table.get(), QPointF(100, 100), QPointF(100, 300));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(delegate.dragsBegun, 0);
    QWheelEvent down(QPointF(100, 100), table->mapToGlobal(QPointF(100, 100)), QPoint(),
        QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table.get(), &down);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // A finger that wanders a little on a row still selects it.
    touch::press(table.get(), QPointF(100, 3 * 44 + 10));
    touch::move(table.get(), QPointF(100, 3 * 44 + 30));
    touch::release(table.get(), QPointF(100, 3 * 44 + 30));
    ASSERT_EQ(delegate.selected.size(), 1);
    EXPECT_EQ(delegate.selected.first(), (IndexPath { 0, 3 }));

    // A button in a row keeps a touch that moves past the slop.
    auto* button = new Button;
    button->setTitle(QStringLiteral("关注"));
    QList<TableItemPtr> items = textItems(50);
    items[1] = TableControlItem::itemWithCaption(QStringLiteral("好友"), button);
    ListDataSource withButton(items);
    // The button row is swapped in with the table already built, so it is set up again through a
    // plain reload.
    table->setDataSource(&withButton);
    table->reloadData();
    int taps = 0;
    QObject::connect(button, &Control::touchUpInside, [&] { ++taps; });
    const QPointF on = button->rect().center();
    const QPointF start = button->mapTo(table.get(), on);
    // A 3-point move stays under the slop and counts as a tap.
    dragFrom(button, table.get(), start, start + QPointF(0, 3));
    EXPECT_EQ(taps, 1);
    // With scrolling off, a 200-point drag on the button does not hand the touch to the table, so
    // the offset stays 0.
    dragFrom(button, table.get(), start, start - QPointF(0, 200));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // Back on, a drag scrolls again.
    table->setScrollEnabled(true);
    // Enabling scrolling again restores the 300-point drag from the first test.
    drag(table.get(), QPointF(100, 400), QPointF(100, 100));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300);
}

TEST_F(TableViewTest, TitledSectionsGetHeadersThatStayOnTopOfTheirRows)
{
    // Three sections: "A" with 10 rows, an untitled one with 2 and "C" with 10; titled sections
    // get a 22-point header.
    SectionDataSource source({ { QStringLiteral("A"), textItems(10, QStringLiteral("a")) },
        { QString(), textItems(2, QStringLiteral("b")) },
        { QStringLiteral("C"), textItems(10, QStringLiteral("c")) } });
    show(&source);
    EXPECT_EQ(table->numberOfSections(), 3);
    // Row 0 of section 0 starts below its 22-point header.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }).top(), 22);
    // Section 1 has no header, so its first row starts right after section 0's ten rows: 22 + 440
    // = 462.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 0 }).top(), 22 + 440);
    // Section 2 starts after section 1's two rows (88) and its own header: 462 + 88 + 22 = 572.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 2, 0 }).top(), 22 + 440 + 88 + 22);

    auto* a = qobject_cast<TableHeaderView*>(table->headerViewForSection(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), QStringLiteral("A"));
    EXPECT_EQ(a->y(), 0);
    EXPECT_FALSE(table->headerViewForSection(1)) << "an untitled section has no header";

    // Scrolled into section 0, its header stays pinned at the top...
    table->setContentOffset(QPointF(0, 100));
    EXPECT_EQ(a->y(), 0);
    // ... until the end of its rows pushes it up.
    table->setContentOffset(QPointF(0, 450));
    // The header's bottom sits on that end: 462 - 22 - 450 = -10, so it is pushed 10 points above
    // the top.
    EXPECT_EQ(a->y(), 462 - 22 - 450);
    // A tap on the pinned header selects nothing.
    table->setContentOffset(QPointF(0, 100));
    // y = 10 is over the pinned header (0 to 22), not over a row, so no selection is made.
    touch::tap(table.get(), QPointF(100, 10));
    EXPECT_TRUE(delegate.selected.isEmpty());
}

// A header pinned below a top inset (the loading header of a refresh) comes back to its
// rows once the inset goes, though the content has not moved.
TEST_F(TableViewTest, APinnedHeaderFollowsTheTopInsetWhenTheOffsetStays)
{
    SectionDataSource source({ { QStringLiteral("A"), textItems(10, QStringLiteral("a")) } });
    show(&source);
    auto* a = qobject_cast<TableHeaderView*>(table->headerViewForSection(0));
    ASSERT_TRUE(a);
    // A 60-point top inset, set without animation, leaves the offset at 0 and pins the header 60
    // points down.
    table->setContentInset(QMarginsF(0, 60, 0, 0), false);
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(a->y(), 60);
    // Removing the inset, animated but with time scale 0, brings the header back to y 0 with no
    // change of offset.
    table->setContentInset(QMarginsF(), true);
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(a->y(), 0);
}

// Gives every section the same header view.
class SharedHeaderDelegate final : public TableViewDelegate
{
public:
    // The nullptr argument is passed straight to the TableViewDelegate base.
    SharedHeaderDelegate()
        : TableViewDelegate(nullptr)
    { }
    // A QPointer, so the tests can see when the table has deleted the view.
    QPointer<QWidget> shared;
    QWidget* viewForHeaderInSection(TableView*, int) override
    {
        // The view is created once on first request and the same one is returned for every
        // section.
        if (!shared)
            shared = new QWidget();
        return shared;
    }
    // Every section asks for a 30-point header.
    qreal heightForHeaderInSection(TableView*, int) override { return 30; }
};

TEST_F(TableViewTest, AHeaderViewGivenForTwoSectionsStandsInOnePlace)
{
    SharedHeaderDelegate headers;
    table->setDelegate(&headers);
    SectionDataSource source(
        { { QStringLiteral("x"), textItems(1) }, { QStringLiteral("x"), textItems(1) } });
    show(&source);
    ASSERT_TRUE(headers.shared);
    // The table takes the view as its own child and puts it at y 0, section 0's place.
    EXPECT_EQ(headers.shared->parentWidget(), table.get());
    EXPECT_EQ(headers.shared->y(), 0);
    EXPECT_EQ(table->headerViewForSection(0), headers.shared.data());

    // A view no section asks for any more is deleted after the next reloads.
    table->setDelegate(&delegate);
    // After switching back to a delegate that gives no such view, two reloads leave it unrequested
    // and it is scheduled for deletion.
    table->reloadData();
    table->reloadData();
    // DeferredDelete events are posted, so they are sent by hand until the QPointer goes null, for
    // up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return headers.shared.isNull();
        },
        2000));
}

TEST_F(TableViewTest, AHeaderViewLetGoGoesWithTheTableWithoutReachingIt)
{
    SharedHeaderDelegate headers;
    table->setDelegate(&headers);
    SectionDataSource source({ { QStringLiteral("x"), textItems(1) } });
    show(&source);
    ASSERT_TRUE(headers.shared);
    const QPointer<QWidget> header = headers.shared;
    table->setDelegate(&delegate);
    table->reloadData();
    table->reloadData();
    // Two reloads only schedule the deletion, so the view is still alive and still under the
    // table.
    ASSERT_TRUE(header) << "deleted later: still the table's child meanwhile";
    // disconnect returns false because no connection from the view's destroyed signal to the table
    // remains.
    EXPECT_FALSE(QObject::disconnect(header, &QObject::destroyed, table.get(), nullptr))
        << "its end is no longer the table's business";
    // The table goes before the deferred delete: the header goes with it.
    table.reset();
    EXPECT_FALSE(header);
}

// Rows as high as their cell class says for the item.
class TallCell final : public TableCell
{
public:
    static qreal rowHeightForObject(const TableView*, const TableItemPtr& object)
    {
        // Text items get 50 plus their text length, e.g. "abcd" gives 54; any other item gets 10.
        const auto* text = dynamic_cast<const TableTextItem*>(object.get());
        return text ? 50 + text->text().size() : 10;
    }
};

class TallDataSource final : public ListDataSource
{
public:
    using ListDataSource::ListDataSource;
    // Every item is drawn with TallCell, so every row height comes from
    // TallCell::rowHeightForObject.
    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<TallCell>();
    }
};

TEST_F(TableViewTest, AVariableHeightDelegateAsksTheCellClassPerItem)
{
    // With this delegate row heights come from the cell class rather than the default height.
    TableViewVarHeightDelegate varHeight(nullptr);
    table->setDelegate(&varHeight);
    TallDataSource source({ TableTextItem::itemWithText(QStringLiteral("a")),
        TableTextItem::itemWithText(QStringLiteral("abcd")), std::make_shared<TableItem>() });
    show(&source);
    // Row 0 ("a") is 51 high, so row 1 ("abcd") starts at y 51 and is 54 high, spanning the full
    // 320 width.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }), QRectF(0, 51, kTableWidth, 54));
    // The third item is a plain TableItem, not a text item, so its row is 10 high.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 2 }).height(), 10);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 })->height(), 54);
}

TEST_F(TableViewTest, ReloadShowsTheNewRowsAndForgetsTheSelection)
{
    ListDataSource source(textItems(3));
    show(&source);
    table->selectRowAtIndexPath({ 0, 1 });
    // The source now holds five rows, but the table only sees them after reloadData.
    source.setItems(textItems(5, QStringLiteral("new ")));
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({ 0, 4 })), QStringLiteral("new 4"));
    // A reload drops the selection; row 1 of the new rows is not selected even though it exists.
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    for (TableCell* cell : table->visibleCells())
        EXPECT_FALSE(cell->isSelected());

    // An empty source leaves no visible cells and zero content height.
    source.setItems({});
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().isEmpty());
    EXPECT_EQ(table->layout().contentHeight(), 0);
}

// Hears where the table scrolled to, and which rows it showed by then.
class ScrollRecordingDelegate final : public RecordingDelegate
{
public:
    // Offsets heard in each scrollViewDidScroll call, in order.
    QList<qreal> scrolledTo;
    // The visible cell count at each call, which shows whether the rows were laid out before the
    // call.
    QList<int> rowsShownWhenScrolled;
    void scrollViewDidScroll(TableView* tableView) override
    {
        scrolledTo.append(tableView->contentOffset().y());
        rowsShownWhenScrolled.append(int(tableView->visibleCells().size()));
    }
};

TEST_F(TableViewTest, AListThatGetsShorterAtRestComesToRestAtItsNewEnd)
{
    ScrollRecordingDelegate scrolls;
    table->setDelegate(&scrolls);
    // 50 * 44 - 460 = 1740, the last offset the 50 rows allow.
    const qreal end50 = 50 * 44 - kHeight;
    const struct
    {
        const char* name;
        qreal offset; ///< where the 50 rows rest
        int rows; ///< how many replace them
        bool byRows; ///< reloadRowsAtIndexPaths instead of reloadData
        qreal expected;
    } cases[] = {
        { "at the end, fewer rows than fill the table", end50, 3, false, 0 },
        { "at the end, fewer rows that still fill it", end50, 20, false, 20 * 44 - kHeight },
        { "at the end, rows refreshed one by one", end50, 20, true, 20 * 44 - kHeight },
        { "inside the new content", 100, 20, false, 100 },
        { "pulled above the top", -60, 3, false, -60 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDataSource source(textItems(50));
        show(&source);
        table->setContentOffset(QPointF(0, c.offset));
        // The recordings are cleared after setting the start offset, so they hold only what the
        // reload caused.
        scrolls.scrolledTo.clear();
        scrolls.rowsShownWhenScrolled.clear();
        source.setItems(textItems(c.rows, QStringLiteral("new ")));
        if (c.byRows)
            table->reloadRowsAtIndexPaths({ { 0, 49 } });
        else
            table->reloadData();
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.expected);
        // The row at the top edge at rest, e.g. int(420 / 44) = 9; negative offsets give row 0.
        const int first = std::max(0, int(c.expected / 44));
        TableCell* cell = table->cellForRowAtIndexPath({ 0, first });
        EXPECT_TRUE(cell && table->rect().intersects(cell->geometry())) << "row " << first;
        EXPECT_EQ(textOf(cell), QStringLiteral("new %1").arg(first));
        // When the reload moves the offset, exactly one scroll callback comes, with the new offset
        // and as many visible cells as the table ends up with; when it does not move, none comes.
        if (c.expected != c.offset) {
            // Heard once the rows stand in their new place.
            EXPECT_EQ(scrolls.scrolledTo.size(), 1);
            EXPECT_DOUBLE_EQ(scrolls.scrolledTo.value(0, qQNaN()), c.expected);
            EXPECT_EQ(scrolls.rowsShownWhenScrolled.value(0, -1), table->visibleCells().size());
        } else {
            EXPECT_TRUE(scrolls.scrolledTo.isEmpty());
        }
        // Detaching the source before it is destroyed at the end of the loop body, since the table
        // only points at it.
        table->setDataSource(nullptr);
    }
}

TEST_F(TableViewTest, AListThatGetsShorterWhileMovingIsLeftToItsMotion)
{
    FakeClock clock;
    Animator::setTimeScale(1);
    ListDataSource source(textItems(1000));
    show(&source);
    touch::flick(table.get(), QPointF(100, 400), QPointF(100, 300), 5, 1000, 10);
    ASSERT_TRUE(table->isScrollAnimating());
    // One frame into the coast, the offset is recorded just before the rows shrink.
    clock.advance(Scroller::kFrameMs);
    const qreal flying = table->contentOffset().y();
    source.setItems(textItems(3));
    table->reloadData();
    // Shrinking to 3 rows while coasting leaves the offset where it was at once.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), flying) << "no jump while it coasts";
    clock.advance(2000);
    EXPECT_FALSE(table->isScrollAnimating());
    // 3 rows allow no scrolling, so after two seconds the motion has ended at 0.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0) << "it comes to rest within the rows";
}

TEST_F(TableViewTest, AListThatGetsShorterUnderAFingerComesToRestWhenItLifts)
{
    FakeClock clock;
    Animator::setTimeScale(1);
    ListDataSource source(textItems(50));
    show(&source);
    table->setContentOffset(QPointF(0, 50 * 44 - kHeight));
    // The finger goes down at the end of the 50 rows and moves 50 points up 100 ms later, starting
    // a drag.
    touch::send(table.get(), QEvent::MouseButtonPress, QPointF(100, 300), Qt::LeftButton, 1000);
    touch::send(table.get(), QEvent::MouseMove, QPointF(100, 250), Qt::LeftButton, 1100);
    ASSERT_TRUE(table->isDragging());
    source.setItems(textItems(3, QStringLiteral("new ")));
    table->reloadData();
    // The finger goes on moving the content, then lifts without a fling.
    touch::send(table.get(), QEvent::MouseMove, QPointF(100, 240), Qt::LeftButton, 1200);
    // The release comes 700 ms after the last move, so it does not fling.
    touch::send(table.get(), QEvent::MouseButtonRelease, QPointF(100, 240), Qt::NoButton, 1900);
    EXPECT_FALSE(table->isDragging());
    clock.advance(2000);
    EXPECT_FALSE(table->isScrollAnimating());
    // After the finger lifts, the offset moves back within the 3 new rows, whose maximum is 0, and
    // row 0 shows new text.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({ 0, 0 })), QStringLiteral("new 0"));
}

// How the table moves when its 50 rows are replaced.
enum class Motion {
    FingerDown, ///< a finger holds the content pulled past the end, then lifts slowly
    FingerFlicks, ///< a finger holds it past the end, then flicks on
    Fling, ///< coasting towards the end
    ShortFling, ///< coasting from the top, to rest 767 points down
    Bounce, ///< coming back from past the end
    AnimatedScroll, ///< moving to the end as code asked
    AnimatedPull, ///< moving above the top as code asked (a refresh header coming into view)
};

TEST_F(TableViewTest, AListThatGetsShorterWhileMovingComesToRestInsideIt)
{
    FakeClock clock;
    Animator::setTimeScale(1);
    // 50 * 44 - 460 = 1740, the end of the original 50 rows.
    const qreal end50 = 50 * 44 - kHeight;
    const struct
    {
        const char* name;
        Motion motion;
        int rows; ///< how many replace the 50
        // An empty rest means the case expects the new maximum offset, read after the reload.
        std::optional<qreal> rest; ///< where it comes to rest; none: the new end
    } cases[] = {
        { "a finger past the end, 3 rows", Motion::FingerDown, 3, {} },
        { "a finger past the end, 20 rows", Motion::FingerDown, 20, {} },
        { "a finger flicking past the end, 3 rows", Motion::FingerFlicks, 3, {} },
        { "a fling, 3 rows", Motion::Fling, 3, {} },
        { "a fling, 20 rows", Motion::Fling, 20, {} },
        { "a fling, no rows", Motion::Fling, 0, {} },
        { "the bounce back, 3 rows", Motion::Bounce, 3, {} },
        { "the bounce back, 20 rows", Motion::Bounce, 20, {} },
        { "the bounce back, no rows", Motion::Bounce, 0, {} },
        { "an animated scroll, 3 rows", Motion::AnimatedScroll, 3, {} },
        { "an animated scroll, 20 rows", Motion::AnimatedScroll, 20, {} },
        // Left to their motion: a fling that ends inside the new rows, a pull above the top.
        { "a fling that ends inside the new rows", Motion::ShortFling, 45,
            100 + 2.0 * 2.0 / (2 * Scroller::kDeceleration) },
        { "an animated pull above the top, 3 rows", Motion::AnimatedPull, 3, -60 },
    };
    // Each case adds 10000 ms, so touch times keep rising and no gesture is read as part of the
    // previous one.
    quint64 ms = 1000; // touch times, apart from case to case
    // A finger at height `y` on the table at time `at`.
    const auto finger = [this](QEvent::Type type, qreal y, quint64 at) {
        // A release is sent with no buttons held; presses and moves carry the left button.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        touch::send(table.get(), type, QPointF(100, y), buttons, at);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ms += 10000;
        ListDataSource source(textItems(50));
        show(&source);
        // Every case starts from the top of a fresh 50-row list.
        table->setContentOffset(QPointF(0, 0));
        switch (c.motion) {
        case Motion::FingerDown:
        case Motion::FingerFlicks:
            table->setContentOffset(QPointF(0, end50));
            // The finger pulls 200 points up from the end over 200 ms, so the content sits past
            // 1740 while dragging.
            finger(QEvent::MouseButtonPress, 400, ms);
            finger(QEvent::MouseMove, 300, ms + 100);
            finger(QEvent::MouseMove, 200, ms + 200);
            EXPECT_TRUE(table->isDragging());
            EXPECT_GT(table->contentOffset().y(), end50);
            break;
        case Motion::Fling:
        case Motion::ShortFling:
            // 100 points up in 50 ms: 2 points a millisecond, 667 points to go.
            if (c.motion == Motion::Fling)
                table->setContentOffset(QPointF(0, end50 - 400));
            touch::flick(table.get(), QPointF(100, 400), QPointF(100, 300), 5, ms, 10);
            clock.advance(Scroller::kFrameMs);
            // One frame later the scroller must be coasting, not dragging or already stopped.
            EXPECT_EQ(table->scroller()->state(), Scroller::State::Flinging);
            break;
        case Motion::Bounce:
            table->setContentOffset(QPointF(0, end50));
            // A 200-point drag past the end is let go, so the content comes back.
            drag(table.get(), QPointF(100, 400), QPointF(100, 200));
            clock.advance(Scroller::kFrameMs);
            EXPECT_EQ(table->scroller()->state(), Scroller::State::Animating);
            EXPECT_GT(table->contentOffset().y(), end50);
            break;
        case Motion::AnimatedScroll:
            // The animated scroll runs from 0 towards 1740; one frame in, it is still moving.
            table->setContentOffset(QPointF(0, end50), true);
            clock.advance(Scroller::kFrameMs);
            EXPECT_EQ(table->scroller()->state(), Scroller::State::Animating);
            break;
        case Motion::AnimatedPull:
            // The animated pull goes from 0 to -60 above the top.
            table->setContentOffset(QPointF(0, -60), true);
            clock.advance(Scroller::kFrameMs);
            EXPECT_EQ(table->scroller()->state(), Scroller::State::Animating);
            break;
        }
        source.setItems(textItems(c.rows, QStringLiteral("new ")));
        // The rows are replaced while the motion from the switch above is still going.
        table->reloadData();
        if (c.motion == Motion::FingerDown) {
            // The held finger moves 10 more points, then lifts 700 ms later, too slowly to fling.
            finger(QEvent::MouseMove, 190, ms + 300);
            finger(QEvent::MouseButtonRelease, 190, ms + 1000);
        } else if (c.motion == Motion::FingerFlicks) {
            // Two 50-point moves 10 ms apart and a release at the same time make the finger flick
            // on after the rows shrank.
            finger(QEvent::MouseMove, 150, ms + 210);
            finger(QEvent::MouseMove, 100, ms + 220);
            finger(QEvent::MouseButtonRelease, 100, ms + 220);
        }
        EXPECT_FALSE(table->isDragging());
        // The 1000-frame cap keeps a motion that never settles from hanging the test.
        for (int frame = 0; frame < 1000 && table->isScrollAnimating(); ++frame)
            clock.advance(Scroller::kFrameMs);
        EXPECT_FALSE(table->isScrollAnimating());
        // With no rest given, the expected rest is the new end: 0 for 3 or no rows, 420 for 20.
        const qreal rest = c.rest.value_or(table->maximumContentOffsetY());
        EXPECT_NEAR(table->contentOffset().y(), rest, 1);
        // A further second shows the offset stays put after the animation ends.
        clock.advance(1000);
        EXPECT_NEAR(table->contentOffset().y(), rest, 1) << "and stays there";
        if (c.rows > 0) {
            // The row at the table's top edge, or the first one when pulled above it.
            const int row = std::clamp(int(table->contentOffset().y() / 44), 0, c.rows - 1);
            TableCell* cell = table->cellForRowAtIndexPath({ 0, row });
            EXPECT_TRUE(cell && table->rect().intersects(cell->geometry())) << "row " << row;
            EXPECT_EQ(textOf(cell), QStringLiteral("new %1").arg(row));
        }
        table->setDataSource(nullptr);
    }
}

TEST_F(TableViewTest, ScrollToRowPutsTheRowWhereAsked)
{
    ListDataSource source(textItems(100));
    show(&source);
    const struct
    {
        TableView::ScrollPosition position;
        int row;
        qreal offset;
    } cases[] = {
        { TableView::ScrollPosition::Top, 20, 20 * 44 },
        { TableView::ScrollPosition::Bottom, 20, 21 * 44 - kHeight },
        { TableView::ScrollPosition::Middle, 20, 20 * 44 + 22 - kHeight / 2.0 },
        { TableView::ScrollPosition::Top, 99, 100 * 44 - kHeight }, // clamped at the end
        { TableView::ScrollPosition::Top, 0, 0 },
    };
    for (const auto& c : cases) {
        table->scrollToRowAtIndexPath({ 0, c.row }, c.position);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.offset) << "row " << c.row;
        // Whatever the position, the row ends up with a cell after the scroll.
        EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, c.row }));
    }
    // Already in view: no move.
    table->scrollToRowAtIndexPath({ 0, 3 }, TableView::ScrollPosition::None);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableViewTest, AControlRowOnlyBorrowsItsControl)
{
    // The field starts without a parent; the QPointer tells whether it has been deleted.
    auto* field = new QLineEdit();
    QPointer<QLineEdit> watch(field);
    QList<TableItemPtr> items { TableControlItem::itemWithCaption(QStringLiteral("名字"), field) };
    items.append(textItems(100));
    {
        ListDataSource source(items);
        show(&source);
        field->setText(QStringLiteral("typed"));
        ASSERT_TRUE(table->cellForRowAtIndexPath({ 0, 0 })->isAncestorOf(field));
        // Scrolled away and back: the field and its text are still the row's.
        table->setContentOffset(QPointF(0, 2000));
        table->setContentOffset(QPointF(0, 0));
        ASSERT_TRUE(watch);
        EXPECT_EQ(field->text(), QStringLiteral("typed"));
        // Back at the top the same field, with the text typed into it, sits in row 0's cell again.
        EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 0 })->isAncestorOf(field));
        // The table goes; the item keeps its field.
        table.reset();
        ASSERT_TRUE(watch);
        EXPECT_FALSE(field->parent());
        // Dropping both the test's list and the source's items leaves no holder of the item, which
        // deletes its field.
        items.clear();
        source.setItems({});
    }
    EXPECT_FALSE(watch) << "the item deletes its control";
}

TEST_F(TableViewTest, GroupedRowsStandInsetWithoutALastSeparator)
{
    // A grouped table replaces the fixture's plain one and needs its size set again.
    table = std::make_unique<TableView>(TableView::Style::Grouped);
    table->resize(kTableWidth, kHeight);
    table->setSeparatorColor(Qt::gray);
    SectionDataSource source({ { QStringLiteral("G"), textItems(2) } });
    show(&source);
    // Grouped rows are inset 10 points on each side, 320 - 20 = 300 wide, and start below the
    // grouped title header.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }),
        QRectF(10, TableView::kGroupedTitleHeaderHeight, kTableWidth - 20, 44));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 })->geometry().x(), 10);
    auto* header = qobject_cast<TableHeaderView*>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isGrouped());
}

TEST_F(TableViewTest, TheLastGroupsBorderShowsAtTheEnd)
{
    table = std::make_unique<TableView>(TableView::Style::Grouped);
    table->resize(kTableWidth, kHeight);
    // Two untitled groups of 12 rows, enough to scroll.
    SectionDataSource source({ { QString(), textItems(12) }, { QString(), textItems(12) } });
    show(&source);
    // Scrolled to the very end, the border under the last row is inside the view, with
    // room to spare below it.
    table->setContentOffset(QPointF(0, table->maximumContentOffsetY()));
    const QRectF last = table->rectForRowAtIndexPath({ 1, 11 });
    // The last row's bottom in view coordinates, where its group's border is drawn.
    const qreal borderY = last.bottom() - table->contentOffset().y();
    // The grouped spacing still fits below that border at the maximum offset.
    EXPECT_LE(borderY + TableView::kGroupedSectionSpacing, table->height());
    const QImage shot = table->grab().toImage();
    // The pixel on the border line, half way across, must not be plain white.
    const QColor border = shot.pixelColor(kTableWidth / 2, int(borderY));
    EXPECT_NE(border, QColor(Qt::white)) << "the group's bottom border is drawn";
}

} // namespace

TEST_F(TableViewTest, AMoveTowardsAnInsetTakenBackEndsWithinTheNewBounds)
{
    // An empty list makes room for a header above it (as a first load does): the content
    // starts moving down to show it...
    FakeClock clock;
    Animator::setTimeScale(1);
    // The list starts empty, so there is nothing to scroll yet.
    ListDataSource source(textItems(0));
    show(&source);
    // An animated 60-point top inset starts moving the content to reveal the room above.
    table->setContentInset(QMarginsF(0, 60, 0, 0), true);
    EXPECT_TRUE(table->isScrollAnimating());
    // ...and the rows arrive and the room goes before the first frame.
    source.setItems(textItems(30));
    table->reloadData();
    // The rows arrive and the inset is taken back before any frame of the first animation.
    table->setContentInset(QMarginsF(), true);
    clock.advance(1000);
    EXPECT_FALSE(table->isScrollAnimating());
    // After a second the motion has ended and the list shows from its top, at offset 0.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0) << "the list shows from its top";
}
