/*
 * Drives QXLocateView, a sheet shown over a Window with two picker wheels (province and city) and
 * cancel and locate buttons. The view calls its handler with the index of the button used, but
 * only while its context object lives. The fixture records each call in Answer, together with a
 * copy of locate() made at that moment. Animations run at time scale 0, so showing and sliding
 * away take no real time. Further tests read the bundled province list and check that
 * loadProvinces drops entries it cannot use.
 */
#include "core/location/QXLocateView.h"

#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/TouchTestSupport.h"
#include "platform/kit/Window.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Province = QXLocateView::Province;

// There are three provinces: one with a single city, one with three and one with none, so the
// empty city wheel can be reached.
QList<Province> sampleProvinces()
{
    return {
        { QStringLiteral("北京"), { { QStringLiteral("北京"), 39.904, 116.407 } } },
        { QStringLiteral("四川"),
            { { QStringLiteral("成都"), 30.657, 104.066 },
                { QStringLiteral("绵阳"), 31.468, 104.679 },
                { QStringLiteral("乐山"), 29.552, 103.766 } } },
        { QStringLiteral("空省"), {} },
    };
}

// calls counts handler runs, and index is the last button index received.
struct Answer
{
    int calls = 0;
    int index = -1;
    QXLocationPtr locate; // as the handler read it
};

class QXLocateViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A time scale of 0 ends animations at once. It is global, so TearDown puts it back to 1.
        Animator::setTimeScale(0);
        window.makeKeyAndVisible();
    }
    void TearDown() override { Animator::setTimeScale(1); }

    QXLocateView* show(const QList<Province>& provinces, QObject* context = nullptr)
    {
        // The context defaults to the fixture's owner. The handler copies locate() because shown
        // is a QPointer that goes null once the view is deleted.
        auto* view = new QXLocateView(
            QStringLiteral("定位城市"), provinces, context ? context : &owner, [this](int index) {
                ++answer.calls;
                answer.index = index;
                answer.locate = shown ? shown->locate()->copy() : nullptr;
            });
        shown = view;
        view->showInView(&window);
        return view;
    }

    // The middle of row `row` of a wheel, in the picker's coordinates.
    static QPointF rowCentre(PickerView* picker, int row, int component)
    {
        return QRectF(picker->rectForRow(row, component)).center();
    }

    // Turns a wheel row by row to `row` with taps, as a user would.
    static void tapRow(PickerView* picker, int row, int component)
    {
        touch::tap(picker, rowCentre(picker, row, component));
    }

    Window window;
    QObject owner;
    QPointer<QXLocateView> shown;
    Answer answer;
};

TEST_F(QXLocateViewTest, ConfirmingAtOnceGivesTheFirstCity)
{
    QXLocateView* view = show(sampleProvinces());
    EXPECT_EQ(window.topOverlay(), view);
    EXPECT_EQ(view->title(), QStringLiteral("定位城市"));
    EXPECT_EQ(view->buttonTitle(QXLocateView::kCancelButtonIndex), QStringLiteral("取消"));
    EXPECT_EQ(view->buttonTitle(QXLocateView::kLocateButtonIndex), QStringLiteral("确定"));
    // The sheet's bottom edge must sit on the window's bottom edge.
    EXPECT_EQ(view->sheet()->geometry().bottom(), window.rect().bottom())
        << "the sheet stands on the bottom edge";

    // Confirming without turning a wheel answers with the first province's first city and its
    // coordinates. Country and street stay empty because the list has none.
    touch::tap(view->button(QXLocateView::kLocateButtonIndex));
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.index, QXLocateView::kLocateButtonIndex);
    ASSERT_TRUE(answer.locate);
    EXPECT_EQ(answer.locate->state(), QStringLiteral("北京"));
    EXPECT_EQ(answer.locate->city(), QStringLiteral("北京"));
    EXPECT_DOUBLE_EQ(answer.locate->latitude(), 39.904);
    EXPECT_DOUBLE_EQ(answer.locate->longitude(), 116.407);
    EXPECT_TRUE(answer.locate->country().isEmpty());
    EXPECT_TRUE(answer.locate->street().isEmpty());

    // It slides away and is gone; a second tap on the way out answers nothing.
    touch::tap(view->button(QXLocateView::kCancelButtonIndex));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 2000));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(window.overlays().isEmpty());
}

TEST_F(QXLocateViewTest, TheWheelsChooseProvinceAndCity)
{
    QXLocateView* view = show(sampleProvinces());
    PickerView* picker = view->locatePicker();
    ASSERT_EQ(picker->numberOfComponents(), 2);
    // Wheel 0 lists the provinces in the order given, and wheel 1 starts with the first province's
    // cities.
    EXPECT_EQ(picker->rows(0),
        (QStringList { QStringLiteral("北京"), QStringLiteral("四川"), QStringLiteral("空省") }));
    EXPECT_EQ(picker->rows(1), QStringList { QStringLiteral("北京") });

    // A province: its cities, the first one chosen.
    tapRow(picker, 1, 0);
    EXPECT_EQ(picker->selectedRow(0), 1);
    EXPECT_EQ(picker->rows(1).size(), 3);
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(view->locate()->state(), QStringLiteral("四川"));
    EXPECT_EQ(view->locate()->city(), QStringLiteral("成都"));

    // A city keeps the province.
    tapRow(picker, 2, 1);
    EXPECT_EQ(view->locate()->state(), QStringLiteral("四川"));
    EXPECT_EQ(view->locate()->city(), QStringLiteral("乐山"));
    // The coordinates follow the chosen city: row 2 of that province has latitude 29.552.
    EXPECT_DOUBLE_EQ(view->locate()->latitude(), 29.552);

    // Another province starts its city wheel at the top again.
    tapRow(picker, 0, 0);
    tapRow(picker, 1, 0);
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(view->locate()->city(), QStringLiteral("成都"));

    // Dragging the province wheel works as well as tapping.
    const QPointF start = rowCentre(picker, 1, 0);
    touch::press(picker, start);
    touch::move(picker, start - QPointF(0, 20));
    touch::move(picker, start - QPointF(0, PickerView::kRowHeight));
    touch::release(picker, start - QPointF(0, PickerView::kRowHeight));
    EXPECT_EQ(picker->selectedRow(0), 2);

    // A province without cities leaves nothing to confirm.
    EXPECT_TRUE(view->locate()->city().isEmpty());
    // With no city the location is not available, the locate button is disabled, and even a direct
    // confirm() does not call the handler.
    EXPECT_FALSE(view->locate()->isAvailable());
    EXPECT_FALSE(view->button(QXLocateView::kLocateButtonIndex)->isEnabled());
    view->confirm();
    EXPECT_EQ(answer.calls, 0);

    // Going back to a province with cities enables the button again.
    tapRow(picker, 1, 0);
    EXPECT_TRUE(view->button(QXLocateView::kLocateButtonIndex)->isEnabled());
    touch::tap(view->button(QXLocateView::kLocateButtonIndex));
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.locate->city(), QStringLiteral("成都"));
}

TEST_F(QXLocateViewTest, CancellingAnswersZeroAndKeepsTheChoice)
{
    QXLocateView* view = show(sampleProvinces());
    tapRow(view->locatePicker(), 1, 0);
    // Cancelling still answers, with the cancel index and the choice made so far.
    view->cancel();
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.index, QXLocateView::kCancelButtonIndex);
    EXPECT_EQ(answer.locate->city(), QStringLiteral("成都"));
}

TEST_F(QXLocateViewTest, ADeadRequesterHearsNothing)
{
    // The context dies before the tap, so the handler is never called, yet the view still
    // dismisses itself.
    auto context = std::make_unique<QObject>();
    QXLocateView* view = show(sampleProvinces(), context.get());
    context.reset();
    touch::tap(view->button(QXLocateView::kLocateButtonIndex));
    EXPECT_EQ(answer.calls, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 2000)) << "it still goes away";
}

TEST_F(QXLocateViewTest, AnEmptyListCannotBeConfirmed)
{
    // With no provinces the wheel has no rows, the state is empty and confirming is refused.
    // Cancelling still answers.
    QXLocateView* view = show({});
    EXPECT_EQ(view->locatePicker()->numberOfRows(0), 0);
    EXPECT_FALSE(view->button(QXLocateView::kLocateButtonIndex)->isEnabled());
    EXPECT_TRUE(view->locate()->state().isEmpty());
    touch::tap(view->button(QXLocateView::kLocateButtonIndex));
    EXPECT_EQ(answer.calls, 0);
    view->cancel();
    EXPECT_EQ(answer.index, QXLocateView::kCancelButtonIndex);
}

TEST_F(QXLocateViewTest, AScriptPicksACityByItsName)
{
    QXLocateView* view = show(sampleProvinces());
    // The ScreenDriver finds the sheet by its title and taps wheel rows by their text.
    // ChoiceOverlay::answerButton finds the confirm button by its title.
    ScreenDriver driver(&window);
    EXPECT_TRUE(driver.isShowing(QStringLiteral("定位城市")));
    const DriverResult tapped = driver.tap(QStringLiteral("四川"));
    ASSERT_TRUE(tapped.ok) << tapped.message.toStdString();
    EXPECT_EQ(view->locate()->state(), QStringLiteral("四川"));
    ASSERT_TRUE(driver.tap(QStringLiteral("绵阳")).ok);
    Button* confirm = ChoiceOverlay::answerButton(&window, QStringLiteral("确定"));
    ASSERT_TRUE(confirm);
    touch::tap(confirm);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.locate->city(), QStringLiteral("绵阳"));
    EXPECT_DOUBLE_EQ(answer.locate->longitude(), 104.679);
}

TEST(QXLocateViewList, TheBundledListStartsTheWheels)
{
    // With no path, loadProvinces reads the bundled list. It needs more than 30 named provinces
    // and more than 300 cities, each with finite, non-zero coordinates.
    const QList<Province> provinces = QXLocateView::loadProvinces();
    ASSERT_GT(provinces.size(), 30);
    int cities = 0;
    for (const Province& province : provinces) {
        EXPECT_FALSE(province.name.isEmpty());
        for (const auto& city : province.cities) {
            ++cities;
            EXPECT_TRUE(std::isfinite(city.latitude) && city.latitude != 0)
                << city.name.toStdString();
            EXPECT_TRUE(std::isfinite(city.longitude) && city.longitude != 0);
        }
    }
    EXPECT_GT(cities, 300);

    // This test has no fixture, so it sets and restores the time scale itself.
    Animator::setTimeScale(0);
    QObject owner;
    // Without a province list, the view loads the bundled one and starts on its first province's
    // first city.
    auto* view = new QXLocateView(QStringLiteral("选择城市"), &owner, [](int) {});
    EXPECT_EQ(view->provinces().size(), provinces.size());
    EXPECT_EQ(view->locate()->state(), provinces[0].name);
    EXPECT_EQ(view->locate()->city(), provinces[0].cities[0].name);
    delete view;
    Animator::setTimeScale(1);
}

TEST(QXLocateViewList, UnreadableEntriesAreLeftOut)
{
    // A file that cannot be opened gives an empty list.
    EXPECT_TRUE(QXLocateView::loadProvinces(QStringLiteral("/nonexistent/list.plist")).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The list has one named province with three cities. The first has both coordinates, its
    // longitude given as numeric text. The second has no longitude, and the third has a
    // non-numeric latitude. A second province has no State. Only the named province and its first
    // city may survive.
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>State</key><string>甲</string><key>Cities</key><array>
    <dict><key>city</key><string>好</string><key>lat</key><real>30.5</real><key>lon</key><string>104.25</string></dict>
    <dict><key>city</key><string>无坐标</string><key>lat</key><real>30.5</real></dict>
    <dict><key>city</key><string>坏</string><key>lat</key><string>north</string><key>lon</key><real>1</real></dict>
  </array></dict>
  <dict><key>Cities</key><array/></dict>
</array></plist>)");
    file.close();
    const QList<Province> provinces = QXLocateView::loadProvinces(path);
    ASSERT_EQ(provinces.size(), 1) << "a province needs a name";
    ASSERT_EQ(provinces[0].cities.size(), 1);
    EXPECT_EQ(provinces[0].cities[0].name, QStringLiteral("好"));
    EXPECT_DOUBLE_EQ(provinces[0].cities[0].longitude, 104.25);
}

} // namespace
