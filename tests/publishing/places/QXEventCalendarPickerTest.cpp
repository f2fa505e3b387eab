/*
 * Tests the event pane's time choice: QXEventItem's default span and its strings,
 * QXLimitTimeDataSource's duration rows, and QXEventCalendarPicker with its start date wheel and
 * its duration wheel. A FakeClock fixed at kTen is installed as the clock after the places fixture
 * is set up, so every "now" the picker reads is 10:00. present shows the picker modally and
 * records, through a delegate, each start and end it reports when done.
 */
#include "publishing/event/QXEventCalendarPicker.h"

#include "platform/framework/StyledButton.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/PickerView.h"
#include "publishing/event/QXEventItem.h"
#include "publishing/event/QXLimitTimeDataSource.h"
#include "tests/publishing/places/PlacesTestSupport.h"

namespace {

class RecordingCalendarDelegate final : public QObject, public QXEventCalendarPickerDelegate
{
public:
    void calendarDidSelected(const QDateTime& start, const QDateTime& end) override
    {
        // Each call to calendarDidSelected appends one pair, so the size of the list counts how
        // often the picker reported.
        chosen.append({ start, end });
    }
    QList<QPair<QDateTime, QDateTime>> chosen;
};

class EventCalendarPickerTest : public PlacesTest
{
protected:
    void SetUp() override
    {
        PlacesTest::SetUp();
        clock.setNow(kTen);
        Clock::setForTests(&clock);
    }

    void TearDown() override
    {
        PlacesTest::TearDown();
        // The clock is removed only after the fixture teardown, which may still destroy screens
        // that read it.
        Clock::setForTests(nullptr);
    }

    QXEventCalendarPicker* present(const QDateTime& start, const QDateTime& end)
    {
        // The modal presenter takes ownership through the unique_ptr. The QPointer member turns
        // null once the presenter deletes the picker.
        picker = new QXEventCalendarPicker(start, end);
        picker->setDelegate(&delegate);
        ModalPresenter::forWindow(window.get())
            ->present(std::unique_ptr<Screen>(picker), { .animated = false });
        settle();
        return picker;
    }

    static inline const QDateTime kTen { QDate(2026, 6, 1), QTime(10, 0) };
    FakeClock clock;
    RecordingCalendarDelegate delegate;
    QPointer<QXEventCalendarPicker> picker;
};

} // namespace

TEST_F(EventCalendarPickerTest, ANewEventStartsInTwoHoursForSevenDays)
{
    // What the event pane proposes at 10:00.
    const QDateTime start = kTen.addSecs(7200);
    // 612000 = 7200 + 7 × 86400, so the end falls exactly seven days after the start.
    const QDateTime end = kTen.addSecs(612000);
    auto item = QXEventItem::itemWithLocation(QXLocation(), start, end);
    EXPECT_EQ(item->startTime.time(), QTime(12, 0));
    EXPECT_EQ(item->startTime.secsTo(item->endTime), 7 * 86400);
    EXPECT_EQ(item->getCalendarString(), QStringLiteral("6月1日 12:00开始 为期7天"));
    // With the end unset, the calendar string is empty.
    item->endTime = QDateTime();
    EXPECT_TRUE(item->getCalendarString().isEmpty());

    QXLocation location;
    location.setCity(QStringLiteral("北京"));
    // With no remark set, the item's remark comes from the city. Once a remark is set, the
    // location string shows it.
    EXPECT_EQ(QXEventItem::itemWithLocation(location, start, end)->remark, QStringLiteral("北京"));
    location.setRemark(QStringLiteral("后海"));
    EXPECT_EQ(QXEventItem::itemWithLocation(location, start, end)->getLocationString(),
        QStringLiteral("后海"));
}

TEST_F(EventCalendarPickerTest, DurationsAreTheWheelsRows)
{
    EXPECT_EQ(
        QXLimitTimeDataSource::titles(), QStringList({ "1天", "3天", "7天", "15天", "31天" }));
    struct Case
    {
        qint64 days;
        int row;
    };
    // 0 days maps to the first row and 90 days to the last, so days outside 1 to 31 land on the
    // nearer end of the list.
    for (const Case& c : { Case { 1, 0 }, Case { 3, 1 }, Case { 7, 2 }, Case { 15, 3 },
             Case { 31, 4 }, Case { 0, 0 }, Case { 90, 4 } }) {
        EXPECT_EQ(QXLimitTimeDataSource::rowForDays(c.days), c.row) << c.days;
    }
}

TEST_F(EventCalendarPickerTest, TheWheelsRowsAreBoldBlackOnAWhiteShadow)
{
    present(kTen.addSecs(7200), kTen.addSecs(7200 + 7 * 86400));
    PickerView* wheel = picker->limitTimePicker();
    EXPECT_TRUE(wheel->font().bold());
    EXPECT_EQ(wheel->font().pixelSize(), 21);
    EXPECT_EQ(wheel->rowLook().textColor, QColor(Qt::black));
    EXPECT_EQ(wheel->rowLook().shadowColor, QColor(Qt::white));
    EXPECT_EQ(wheel->rowLook().shadowOffset, QPointF(0, 1));

    // Drawn so: the selected row holds black text and white shadow pixels.
    const QImage image = wheel->grab().toImage();
    // The row is clipped to the image so the pixel loop never reads outside the grab.
    const QRect row = wheel->rectForRow(wheel->selectedRow(0), 0) & image.rect();
    bool black = false;
    bool white = false;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            // Alpha is masked off so only pure black or pure white RGB counts.
            const QRgb pixel = image.pixel(x, y) & 0xffffff;
            black = black || pixel == 0x000000;
            white = white || pixel == 0xffffff;
        }
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

// Each duration is a label the wheel's width and 44 high; the band holds exactly the
// chosen row, its neighbours lie a row above and below, and the text sits in its row.
TEST_F(EventCalendarPickerTest, TheWheelsRowsAreAsWideAsTheWheelAnd44High)
{
    present(kTen.addSecs(7200), kTen.addSecs(7200 + 7 * 86400));
    // Tapping the duration button swaps the start picker for the duration wheel.
    ASSERT_TRUE(runLine(QStringLiteral("tap 7天")).ok);
    settle();
    PickerView* wheel = picker->limitTimePicker();
    ASSERT_TRUE(wheel->isVisible());
    EXPECT_EQ(wheel->width(), picker->width());
    EXPECT_EQ(wheel->rowHeight(), 44);
    const int selected = wheel->selectedRow(0);
    ASSERT_EQ(selected, 2);
    const QRect band = wheel->selectionBand();
    EXPECT_EQ(band.height(), 44);
    EXPECT_EQ(wheel->rectForRow(selected, 0), band);
    EXPECT_EQ(wheel->rectForRow(selected, 0).width(), wheel->width());
    EXPECT_EQ(wheel->rectForRow(selected - 1, 0), band.translated(0, -44));
    EXPECT_EQ(wheel->rectForRow(selected + 1, 0), band.translated(0, 44));
    // Two rows show on either side of the band, the outer ones all but their edge.
    QStringList visible;
    for (const auto& target : wheel->textTargets())
        visible << target.text;
    EXPECT_EQ(visible, QXLimitTimeDataSource::titles());
    // A row two steps from the band shows 42 of its 44 pixels inside the wheel.
    EXPECT_EQ(wheel->rectForRow(selected - 2, 0).intersected(wheel->rect()).height(), 42);

    // Drawn so: the black text of the chosen row lies in the band, centred in it.
    const QImage image = wheel->grab().toImage();
    // For each scan line inside the band, the loop stops at the first pure black pixel. top keeps
    // the first line that has one and bottom the last.
    int top = -1;
    int bottom = -1;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == 0x000000) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    ASSERT_GE(top, 0);
    // Clear of the band's lines, so none of the text is cut off.
    EXPECT_GT(top, band.top() + 2);
    EXPECT_LT(bottom, band.bottom() - 2);
    // The midpoint of the inked lines must lie within 4 pixels of the band's centre line.
    EXPECT_NEAR((top + bottom) / 2.0, band.center().y(), 4);
    keepScreenshot(QStringLiteral("event-duration-wheel.png"));
}

TEST_F(EventCalendarPickerTest, OpensOnTheStartWithTheWheelOnItsDurationBehind)
{
    const QDateTime start = kTen.addSecs(7200);
    present(start, start.addDays(7));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("选择时间")));
    EXPECT_EQ(picker->starttimeButton()->title(), QStringLiteral("星期一 6月1日 12:00"));
    EXPECT_EQ(picker->limittimeButton()->title(), QStringLiteral("7天"));
    EXPECT_TRUE(picker->startTimePicker()->isVisible());
    EXPECT_FALSE(picker->limitTimePicker()->isVisible());
    EXPECT_EQ(picker->limitTimePicker()->selectedRow(0), 2);
    EXPECT_EQ(picker->startTimePicker()->date(), start);
    // bottom() of a widget flush with its parent's lower edge equals the parent's height minus 1.
    EXPECT_EQ(picker->startTimePicker()->geometry().bottom(), picker->height() - 1);
    keepScreenshot(QStringLiteral("event-time-picker.png"));
}

// Pushed as the event pane does, with its slide running: the screen gets its size while
// the start picker still slides in, and the picker must end at that size's bottom.
TEST_F(EventCalendarPickerTest, TheStartPickerEndsAtTheBottomOfThePushedScreen)
{
    // Real animation speed, so the push slide actually runs. The scale goes back to 0 at the end.
    Animator::setTimeScale(1);
    const QDateTime start = kTen.addSecs(7200);
    picker = new QXEventCalendarPicker(start, start.addDays(7));
    stack->push(std::unique_ptr<Screen>(picker), true);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return picker && !Animator::isAnimating(picker->startTimePicker())
                && !Animator::isAnimating(picker);
        },
        3000));
    // Geometry can still change after both animations report done, so the bottom edge is polled
    // separately.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return picker->startTimePicker()->geometry().bottom() == picker->height() - 1; },
        3000));
    EXPECT_EQ(picker->startTimePicker()->geometry().bottom(), picker->height() - 1);
    EXPECT_EQ(picker->startTimePicker()->height(), QXEventCalendarPicker::kPickerHeight);
    Animator::setTimeScale(0);
}

TEST_F(EventCalendarPickerTest, TheStartLiesBetweenAMinuteAndNinetyDaysAhead)
{
    present(kTen.addSecs(7200), kTen.addSecs(612000));
    DatePicker* dates = picker->startTimePicker();
    // The earliest start is 60 seconds after now, and the latest is 7776000 seconds, which is 90 ×
    // 86400, so 90 days.
    EXPECT_EQ(dates->minimumDate(), kTen.addSecs(60));
    EXPECT_EQ(dates->maximumDate(), kTen.addSecs(7776000));
    // A date outside the range is clamped to the nearer limit instead of being rejected.
    dates->setDate(kTen.addSecs(-3600));
    EXPECT_EQ(dates->date(), kTen.addSecs(60)) << "a start in the past is refused";
    dates->setDate(kTen.addDays(200));
    EXPECT_EQ(dates->date(), kTen.addSecs(7776000));
}

TEST_F(EventCalendarPickerTest, AStartThatHasPassedOpensAtTheEarliestAllowed)
{
    // The compose screen stayed open past the proposed start.
    present(kTen.addSecs(-600), kTen.addSecs(-600).addDays(3));
    EXPECT_EQ(picker->startTimePicker()->date(), kTen.addSecs(60));
    EXPECT_EQ(picker->starttimeButton()->title(), QStringLiteral("星期一 6月1日 10:01"));
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    settle();
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen.at(0).first, kTen.addSecs(60));
    EXPECT_EQ(delegate.chosen.at(0).first.secsTo(delegate.chosen.at(0).second), 3 * 86400);
}

TEST_F(EventCalendarPickerTest, FifteenDaysEndFifteenDaysAfterTheChosenStart)
{
    present(kTen.addSecs(7200), kTen.addSecs(612000));
    ASSERT_TRUE(runLine(QStringLiteral("tap 7天")).ok);
    settle();
    EXPECT_TRUE(picker->limitTimePicker()->isVisible());
    EXPECT_FALSE(picker->startTimePicker()->isVisible());
    ASSERT_TRUE(runLine(QStringLiteral("tap 15天")).ok);
    // The wheel scrolls to the tapped row, so the test waits until row 3 is selected before
    // reading the button.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return picker->limitTimePicker()->selectedRow(0) == 3; }, 3000));
    settle();
    EXPECT_EQ(picker->limittimeButton()->title(), QStringLiteral("15天"));
    // Moving the start after the duration was chosen shows that the end is computed from the start
    // at the moment 完成 is tapped.
    const QDateTime start = kTen.addDays(2);
    picker->startTimePicker()->setDate(start);
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    settle();
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen.at(0).first, start);
    EXPECT_EQ(delegate.chosen.at(0).second, start.addSecs(15 * 86400));
    // Tapping done also dismisses the picker, leaving no modal stack.
    EXPECT_TRUE(ModalPresenter::forWindow(window.get())->stacks().isEmpty());
}

TEST_F(EventCalendarPickerTest, BackChangesNothing)
{
    present(kTen.addSecs(7200), kTen.addSecs(612000));
    // The left bar item closes the picker without calling the delegate.
    ASSERT_TRUE(tapWidget(picker->leftBarItem()).ok);
    settle();
    EXPECT_TRUE(delegate.chosen.isEmpty());
    EXPECT_TRUE(ModalPresenter::forWindow(window.get())->stacks().isEmpty());
}
