/*
 * Drives a compose screen's event pane through the UI driver, with a fake clock fixed at kTen and
 * a latest location whose city is set. The tests check the proposed start and span, the calendar
 * picker that edits the span, the phone-authentication gate on the event switch, the switch hiding
 * the place tab, and a picked place filling the event item. open pushes a compose screen of the
 * given post type, looks up its event pane controller and selects that pane only when one exists.
 * Every test calls open first and then reads results back through the compose screen's pane
 * object.
 */
#include "core/app/AppAccount.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/MapView.h"
#include "platform/kit/Switch.h"
#include "publishing/InstallPublishing.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/compose/QXPostType.h"
#include "publishing/event/QXEventCalendarPicker.h"
#include "publishing/event/QXEventPaneController.h"
#include "publishing/places/InstallPlaces.h"
#include "publishing/places/QXEventLocationPicker.h"
#include "publishing/places/QXPlaceView.h"
#include "shell/compose/QXPostBar.h"
#include "shell/compose/QXPostTab.h"
#include "tests/platform/framework/TableTestSupport.h"
#include "tests/publishing/places/PhoneAuthentStub.h"
#include "tests/publishing/places/PlacesTestSupport.h"

namespace {

// A bare compose controller that only sets its post type before it is pushed.
class ComposeScreen final : public QXPostController
{
public:
    explicit ComposeScreen(int type) { setType(type); }
};

class EventPaneTest : public PlacesTest
{
protected:
    void SetUp() override
    {
        PlacesTest::SetUp();
        // The expected start and end times below are offsets from kTen, so they hold only while
        // this fake clock is the one Clock answers with.
        clock.setNow(kTen);
        Clock::setForTests(&clock);
        installPublishing();
        installPlaces();
        // The city of this latest location becomes the event's default remark, which the first
        // test expects.
        auto latest = std::make_shared<QXLocation>();
        latest->setLatitude(39.93);
        latest->setLongitude(116.39);
        latest->setCity(QStringLiteral("北京"));
        QXLocationManager::sharedLocationManager().setLatestLocation(latest);
        // The stub records each phone-authentication screen the app would show, so a test can
        // count them without the real screen.
        registerPhoneAuthentStub([this](Screen* screen) { phoneScreens << screen; });
    }

    void TearDown() override
    {
        clearPhoneAuthentStub();
        PlacesTest::TearDown();
        Clock::setForTests(nullptr);
    }

    QXEventPaneController* open(int type)
    {
        // Ownership passes to the stack through the unique_ptr. The QPointer reads null once the
        // stack deletes the screen.
        compose = new ComposeScreen(type);
        stack->push(std::unique_ptr<Screen>(compose), false);
        settle();
        // qobject_cast gives null when the pane is missing or of another class. Then no pane is
        // selected and open returns null, which each test's ASSERT_TRUE reports.
        pane = qobject_cast<QXEventPaneController*>(compose->paneController(QXPostPaneEvent));
        if (pane) {
            compose->setSelectedPane(QXPostPaneEvent, false);
            settle();
        }
        return pane;
    }

    [[nodiscard]] QXPostTab* tab(int pane) const { return compose->postBar()->tabView(pane); }

    static inline const QDateTime kTen { QDate(2026, 6, 1), QTime(10, 0) };
    FakeClock clock;
    // QPointers, so a recorded screen deleted later reads as null instead of dangling.
    QList<QPointer<Screen>> phoneScreens;
    QPointer<QXPostController> compose;
    QPointer<QXEventPaneController> pane;
};

} // namespace

TEST_F(EventPaneTest, AnEventComposeScreenProposesAStartInTwoHoursForSevenDays)
{
    ASSERT_TRUE(open(QXPostTypeEvent));
    const QXEventItemPtr item = compose->objectForPane<QXEventItem>(QXPostPaneEvent);
    ASSERT_TRUE(item);
    // 7200 s is two hours after ten o'clock, which gives the 12:00 start in the caption.
    EXPECT_EQ(item->startTime, kTen.addSecs(7200));
    // 612000 s = 7200 + 7 × 86400: the two-hour lead plus a seven-day span.
    EXPECT_EQ(item->endTime, kTen.addSecs(612000));
    EXPECT_EQ(item->remark, QStringLiteral("北京"));
    EXPECT_TRUE(tab(QXPostPaneEvent)->isSelected());
    EXPECT_TRUE(driver->isShowing(QStringLiteral("6月1日 12:00开始 为期7天")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("北京")));
    // An event post has no on/off switch; the switch belongs to a mood that can become an event,
    // as the later tests show.
    EXPECT_FALSE(driver->isShowing(QXEventPaneController::kSwitchCaption));
    keepScreenshot(QStringLiteral("event-pane.png"));

    // Tapping the time caption opens the calendar picker, identified by its title.
    ASSERT_TRUE(runLine(QStringLiteral("tap 6月1日 12:00开始 为期7天")).ok);
    settle();
    ASSERT_TRUE(driver->isShowing(QStringLiteral("选择时间")));
    ASSERT_TRUE(runLine(QStringLiteral("tap 7天")).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("tap 15天")).ok);
    ASSERT_TRUE(runLine(QStringLiteral("settled 5000")).ok); // the wheel comes to rest
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    settle();
    // 15 × 86400 = 1296000 s, measured from the start, so choosing 15 days moves only the end.
    EXPECT_EQ(item->startTime.secsTo(item->endTime), 15 * 86400);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("6月1日 12:00开始 为期15天")));
}

TEST_F(EventPaneTest, ThePaneAndTheTimePickerStandStillUnderAFinger)
{
    ASSERT_TRUE(open(QXPostTypeEvent));
    TableView* table = pane->tableView();
    const qreal rest = table->contentOffset().y();
    // offsetsWhileDragged reports the content offsets during a drag; both equal to the resting
    // offset means the table does not scroll.
    EXPECT_EQ(tabletest::offsetsWhileDragged(table), qMakePair(rest, rest));

    ASSERT_TRUE(runLine(QStringLiteral("tap 6月1日 12:00开始 为期7天")).ok);
    settle();
    // The picker is presented on the window's modal presenter, not on the test's own stack.
    NavigationStack* modal = ModalPresenter::forWindow(window.get())->topStack();
    ASSERT_NE(modal, nullptr);
    auto* picker = qobject_cast<QXEventCalendarPicker*>(modal->topScreen());
    ASSERT_NE(picker, nullptr);
    TableView* pickerTable = picker->tableView();
    const qreal pickerRest = pickerTable->contentOffset().y();
    EXPECT_EQ(tabletest::offsetsWhileDragged(pickerTable), qMakePair(pickerRest, pickerRest));
}

TEST_F(EventPaneTest, AMemberWithoutPhoneAuthenticationIsAskedFirst)
{
    // Without phone authentication, turning on the event switch must first ask.
    AppAccount::account().setIsAdvanceAuthenticate(false);
    // A mood screen does not open on the event pane, so its tab starts unselected.
    ASSERT_TRUE(open(QXPostTypeMood));
    EXPECT_FALSE(tab(QXPostPaneEvent)->isSelected());
    ASSERT_TRUE(tapWidget(pane->eventSwitch()).ok);
    settle();
    // The switch falls back off while the question is shown.
    EXPECT_FALSE(pane->eventSwitch()->isOn());
    EXPECT_TRUE(driver->isShowing(QStringLiteral("需要手机号码认证才能组织活动")));
    keepScreenshot(QStringLiteral("event-pane-authenticate.png"));
    const DriverResult cancelled = runLine(QStringLiteral("alert 取消"));
    ASSERT_TRUE(cancelled.ok) << cancelled.message.toStdString();
    settle();
    // Cancelling shows no authentication screen and attaches no event.
    EXPECT_TRUE(phoneScreens.isEmpty());
    EXPECT_EQ(compose->objectForPane(QXPostPaneEvent), nullptr);

    ASSERT_TRUE(tapWidget(pane->eventSwitch()).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 认证")).ok);
    settle();
    // Confirming pushes exactly one authentication screen onto the test stack. The event still
    // stays unattached, because authentication has not happened yet.
    ASSERT_EQ(phoneScreens.size(), 1);
    EXPECT_EQ(stack->topScreen(), phoneScreens.at(0).data());
    EXPECT_EQ(compose->objectForPane(QXPostPaneEvent), nullptr);
}

TEST_F(EventPaneTest, TurningAMoodIntoAnEventHidesThePlaceTab)
{
    // Already authenticated, so the switch turns on without a question.
    AppAccount::account().setIsAdvanceAuthenticate(true);
    ASSERT_TRUE(open(QXPostTypeMood));
    EXPECT_FALSE(tab(QXPostPanePlace)->isHidden());
    ASSERT_TRUE(tapWidget(pane->eventSwitch()).ok);
    settle();
    EXPECT_TRUE(pane->eventSwitch()->isOn());
    // The event and place panes exclude each other: with the event on, the place tab is hidden.
    EXPECT_TRUE(tab(QXPostPanePlace)->isHidden());
    EXPECT_TRUE(tab(QXPostPaneEvent)->isSelected());
    EXPECT_TRUE(compose->objectForPane<QXEventItem>(QXPostPaneEvent));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("6月1日 12:00开始 为期7天")));
    keepScreenshot(QStringLiteral("event-pane-mood-on.png"));

    // Turning the switch off again undoes each change: place tab back, event tab unselected, no
    // event item, no caption.
    ASSERT_TRUE(tapWidget(pane->eventSwitch()).ok);
    settle();
    EXPECT_FALSE(tab(QXPostPanePlace)->isHidden());
    EXPECT_FALSE(tab(QXPostPaneEvent)->isSelected());
    EXPECT_EQ(compose->objectForPane(QXPostPaneEvent), nullptr);
    EXPECT_FALSE(driver->isShowing(QStringLiteral("6月1日 12:00开始 为期7天")));
}

TEST_F(EventPaneTest, APickedPlaceBecomesTheEventsPlace)
{
    ASSERT_TRUE(open(QXPostTypeEvent));
    // A typed place: its text, no address line, the map centre.
    pane->placesDidSelected(
        std::make_shared<QXPlaces>(QStringLiteral("后海酒吧街"), QString(), 39.94, 116.38));
    settle();
    const QXEventItemPtr item = compose->objectForPane<QXEventItem>(QXPostPaneEvent);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->remark, QStringLiteral("后海酒吧街"));
    // A place with no address line leaves the item's detail address empty.
    EXPECT_TRUE(item->detailAddress.isEmpty());
    EXPECT_DOUBLE_EQ(item->latitude, 39.94);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("后海酒吧街")));
    // With no address line, the place view's label shows the place's name instead.
    EXPECT_EQ(pane->placeView()->addressLabel()->text(), QStringLiteral("后海酒吧街"));
    const QList<MapPin>& pins = pane->placeView()->mapView()->pins();
    // The map holds just the picked place's pin.
    ASSERT_EQ(pins.size(), 1);
    EXPECT_DOUBLE_EQ(pins.at(0).coordinate.longitude, 116.38);

    pane->placesDidSelected(std::make_shared<QXPlaces>(
        QStringLiteral("国家大剧院"), QStringLiteral("西长安街2号"), 39.903743, 116.389457));
    settle();
    EXPECT_EQ(item->detailAddress, QStringLiteral("西长安街2号"));
    // Once an address line exists, the label shows it in place of the name.
    EXPECT_EQ(pane->placeView()->addressLabel()->text(), QStringLiteral("西长安街2号"));
    keepScreenshot(QStringLiteral("event-pane-place.png"));

    // Queues nearby results so the location picker that the tap opens has rows to show.
    answerPlaces("places-nearby.json");
    ASSERT_TRUE(runLine(QStringLiteral("tap 国家大剧院")).ok);
    settle();
    EXPECT_TRUE(driver->isShowing(QStringLiteral("选择地点")));
}
