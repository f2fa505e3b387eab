/*
 * Exercises AlertView over the OverlayTest fixture. It covers how button indexes and on-screen
 * order follow the cancel button, and how one tap gives one answer to a handler bound to a context
 * object. It also checks that the dimmed window swallows touches, which stacked overlay
 * ChoiceOverlay lets answer, the pop-in, text wrapping, and where keyboard focus goes during and
 * after an alert. Checks run right after a tap, and settle() comes before expecting the alert to
 * be deleted and the overlay list to be empty.
 */
#include "platform/kit/AlertView.h"

#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "support/OverlayTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using AlertViewTest = OverlayTest;

// One layout case. titlesByIndex lists titles in index order, with cancel, when given, at index 0.
// leftToRightOrTopToBottom lists the same titles in on-screen order, and sideBySide says whether
// that order runs across a row or down a column. cancelIndex is -1 when there is no cancel.
struct LayoutCase
{
    const char* name;
    QString cancel;
    QStringList others;
    QStringList titlesByIndex;
    int cancelIndex;
    QStringList leftToRightOrTopToBottom;
    bool sideBySide;
};

TEST_F(AlertViewTest, ButtonIndexesAndPlacesFollowTheCancelButton)
{
    // Two buttons share one row with cancel on the left. A single button, or more than two, stack
    // in a column, where cancel moves to the bottom but keeps index 0.
    const QList<LayoutCase> cases = {
        { "cancel and one other", QStringLiteral("取消"), { QStringLiteral("确定") },
            { QStringLiteral("取消"), QStringLiteral("确定") }, 0,
            { QStringLiteral("取消"), QStringLiteral("确定") }, true },
        { "two others, no cancel", QString(), { QStringLiteral("关闭"), QStringLiteral("重试") },
            { QStringLiteral("关闭"), QStringLiteral("重试") }, -1,
            { QStringLiteral("关闭"), QStringLiteral("重试") }, true },
        { "one button", QString(), { QStringLiteral("更新") }, { QStringLiteral("更新") }, -1,
            { QStringLiteral("更新") }, false },
        { "three and cancel stack with cancel last", QStringLiteral("取消"),
            { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三") },
            { QStringLiteral("取消"), QStringLiteral("一"), QStringLiteral("二"),
                QStringLiteral("三") },
            0,
            { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                QStringLiteral("取消") },
            false },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* alert
            = new AlertView(QStringLiteral("标题"), QStringLiteral("内容"), c.cancel, c.others);
        alert->show();
        ASSERT_EQ(alert->numberOfButtons(), c.titlesByIndex.size());
        for (int i = 0; i < c.titlesByIndex.size(); ++i)
            EXPECT_EQ(alert->buttonTitle(i), c.titlesByIndex[i]);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);

        const QRect panel = alert->panel()->geometry();
        EXPECT_EQ(panel.width(), AlertView::kPanelWidth);
        // QRect::center takes (left + right) / 2 in integers, so, for example, a panel 100 wide
        // spanning 110 to 209 reports 159.
        EXPECT_EQ(panel.center().x(), 160 - 1) << "centred across the window";
        EXPECT_GE(panel.top(), Window::kStatusBarHeight);
        QList<QRect> frames;
        for (const QString& title : c.leftToRightOrTopToBottom) {
            // Maps each on-screen title back to its index, so frames ends up in screen order.
            const int index = int(c.titlesByIndex.indexOf(title));
            frames.append(alert->button(index)->geometry());
        }
        for (int i = 1; i < frames.size(); ++i) {
            if (c.sideBySide) {
                EXPECT_EQ(frames[i].top(), frames[0].top());
                EXPECT_GT(frames[i].left(), frames[i - 1].right());
            } else {
                EXPECT_GT(frames[i].top(), frames[i - 1].bottom());
            }
        }
        for (const QRect& frame : frames) {
            EXPECT_EQ(frame.height(), AlertView::kButtonHeight);
            // Button frames are relative to the panel, so their bottoms are compared with the
            // panel's height, not its bottom.
            EXPECT_LE(frame.bottom(), panel.height());
        }
        // Each alert is dismissed and settled before the next case, so only one is on screen at a
        // time.
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
    }
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

TEST_F(AlertViewTest, TapAnswersOnceWithTheIndexThenTheAlertGoes)
{
    QObject context;
    QList<int> answers;
    QList<int> dismissals;
    QPointer<AlertView> alert
        = new AlertView(QStringLiteral("网络错误"), QStringLiteral("请稍候重试"), QString(),
            { QStringLiteral("关闭"), QStringLiteral("重试") });
    alert->setTag(4);
    // The tag set before showing is still readable inside the handler.
    alert->setHandler(&context, [&](int index) {
        EXPECT_EQ(alert->tag(), 4);
        answers.append(index);
    });
    QObject::connect(alert, &AlertView::dismissed, [&](int index) { dismissals.append(index); });
    alert->show();
    EXPECT_TRUE(alert->isShowing());
    EXPECT_EQ(m_window.topOverlay(), alert.data());
    keepScreenshot(QStringLiteral("kit-alert.png"));

    ASSERT_TRUE(m_driver->tap(QStringLiteral("重试")).ok);
    EXPECT_EQ(answers, QList<int> { 1 });
    // isShowing turns false as soon as the answer is given, while the alert still exists and fades
    // out.
    EXPECT_FALSE(alert->isShowing());
    // A second tap while it fades answers nothing more.
    m_driver->tap(QStringLiteral("重试"));
    settle();
    EXPECT_EQ(answers, QList<int> { 1 });
    EXPECT_EQ(dismissals, QList<int> { 1 });
    EXPECT_TRUE(alert.isNull());
    EXPECT_TRUE(m_window.overlays().isEmpty());
    EXPECT_EQ(m_behindTaps, 0);
}

TEST_F(AlertViewTest, HandlerStopsWithItsContextAndProgrammaticDismissalDoesNotAnswer)
{
    int answers = 0;
    auto context = std::make_unique<QObject>();
    auto* first = new AlertView(QString(), QStringLiteral("一"), QStringLiteral("好"));
    first->setHandler(context.get(), [&](int) { ++answers; });
    first->show();
    // Destroying the context before the tap cuts the handler off, so the tap gives no answer.
    context.reset();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("好")).ok);
    EXPECT_EQ(answers, 0) << "its context is gone";

    int dismissedWith = -1;
    auto* second = new AlertView(QString(), QStringLiteral("二"), QStringLiteral("好"));
    QObject other;
    second->setHandler(&other, [&](int) { ++answers; });
    QObject::connect(second, &AlertView::dismissed, [&](int index) { dismissedWith = index; });
    second->show();
    // A dismissal from code emits dismissed with the given index but does not call the handler.
    second->dismissWithClickedButtonIndex(0, true);
    settle();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(dismissedWith, 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

TEST_F(AlertViewTest, DimmedWindowTakesEveryTouch)
{
    auto* alert = new AlertView(QStringLiteral("注意"), QString(), QStringLiteral("好"));
    alert->show();
    // Both points lie outside the panel; the dim layer takes them and the alert stays up.
    ASSERT_TRUE(m_driver->tapAt(QPoint(160, 60)).ok) << "above the panel";
    ASSERT_TRUE(m_driver->tapAt(QPoint(10, 400)).ok) << "beside it";
    EXPECT_EQ(m_behindTaps, 0);
    EXPECT_TRUE(alert->isShowing());

    ASSERT_TRUE(m_driver->tap(QStringLiteral("好")).ok);
    settle();
    ASSERT_TRUE(m_driver->tapAt(QPoint(160, 60)).ok);
    // The same point that was swallowed before now reaches the widget behind.
    EXPECT_EQ(m_behindTaps, 1) << "the window answers again once the alert is gone";
}

TEST_F(AlertViewTest, TheTopmostWaitingOverlayIsTheOneToAnswer)
{
    EXPECT_EQ(ChoiceOverlay::answerableOverlay(&m_window), nullptr);
    auto* lower = new AlertView(QStringLiteral("下"), QString(), QStringLiteral("甲"));
    lower->show();
    auto* upper = new AlertView(
        QStringLiteral("上"), QString(), QStringLiteral("乙"), { QStringLiteral("丙") });
    upper->show();
    EXPECT_EQ(ChoiceOverlay::answerableOverlay(&m_window), upper);
    // answerTitles lists the top alert's buttons in index order, cancel first.
    EXPECT_EQ(ChoiceOverlay::answerTitles(&m_window),
        (QStringList { QStringLiteral("乙"), QStringLiteral("丙") }));
    EXPECT_EQ(ChoiceOverlay::answerButton(&m_window, QStringLiteral("甲")), nullptr)
        << "covered by the newer alert";
    Button* button = ChoiceOverlay::answerButton(&m_window, QStringLiteral("丙"));
    ASSERT_NE(button, nullptr);
    // Emitting touchUpInside answers without the driver. The upper alert starts leaving at once,
    // so the lower one is answerable again before any settle.
    emit button->touchUpInside();
    EXPECT_EQ(ChoiceOverlay::answerableOverlay(&m_window), lower)
        << "the leaving one no longer counts";
    ASSERT_NE(ChoiceOverlay::answerButton(&m_window, QStringLiteral("甲")), nullptr);
}

TEST_F(AlertViewTest, PanelPopsInThenTakesTaps)
{
    // At time scale 0 the end state is immediate, so a small nonzero scale lets the test catch the
    // panel before it appears.
    Animator::setTimeScale(0.05);
    auto* alert
        = new AlertView(QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("好"));
    alert->show();
    EXPECT_FALSE(alert->panel()->isVisible()) << "a picture of the panel grows in first";
    // While only the animated picture is shown, the real button cannot be found to answer.
    EXPECT_EQ(ChoiceOverlay::answerButton(&m_window, QStringLiteral("好")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert->panel()->isVisible(); }, 2000));
    EXPECT_NE(ChoiceOverlay::answerButton(&m_window, QStringLiteral("好")), nullptr);

    const QImage shot = m_window.grabImage();
    const QRect box = alert->panel()->geometry();
    const QColor middle = shot.pixelColor(box.left() + 6, box.center().y());
    EXPECT_GT(middle.blue(), middle.red()) << "the blue panel is drawn";
    // A point near the lower left, away from the panel, must be darkened by the dim layer.
    const QColor corner = shot.pixelColor(5, 470);
    EXPECT_LT(corner.lightness(), 160) << "the window behind is dimmed";
}

TEST_F(AlertViewTest, LongTitleAndMessageWrapInsideThePanel)
{
    const QString message = QStringLiteral("这是一条很长的消息，").repeated(6);
    auto* alert = new AlertView(QStringLiteral("一个相当长的标题会换行显示在提示框里"), message,
        QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
    const QRect panel = alert->panel()->geometry();
    EXPECT_GT(alert->messageLabel()->height(), 40) << "several lines";
    EXPECT_LT(alert->titleLabel()->geometry().bottom(), alert->messageLabel()->geometry().top());
    EXPECT_LT(alert->messageLabel()->geometry().bottom(), alert->button(0)->geometry().top());
    EXPECT_GE(panel.top(), Window::kStatusBarHeight);
    EXPECT_LE(panel.bottom(), Window::kHeight);
}

TEST_F(AlertViewTest, KeyboardGoesToTheAlertAndBackToTheFieldAfterwards)
{
    auto* field = new QLineEdit(m_window.rootScreen());
    field->setGeometry(10, 10, 200, 30);
    field->show();
    // Focus only sticks in an active window, so the test waits for activation before focusing the
    // field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("内容"),
        QStringLiteral("取消"), { QStringLiteral("好") });
    QList<int> answers;
    QObject context;
    alert->setHandler(&context, [&](int index) { answers.append(index); });
    alert->show();
    EXPECT_FALSE(field->hasFocus()) << "typing does not reach the field under the alert";
    // The key goes to whichever widget has focus now, which is inside the alert, and Escape
    // answers with the cancel index 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(answers, QList<int> { 0 }) << "Escape is the cancel button";
    settle();
    // Once the alert is gone, focus returns to the field that had it before.
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(AlertViewTest, AFieldTheAppNamesWhileTheAlertIsUpTakesTheKeysAfterIt)
{
    auto* typedIn = new QLineEdit(m_window.rootScreen());
    auto* named = new QLineEdit(m_window.rootScreen());
    typedIn->setGeometry(10, 10, 200, 30);
    named->setGeometry(10, 50, 200, 30);
    typedIn->show();
    named->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    typedIn->setFocus();

    auto* alert = new AlertView(QString(), QStringLiteral("请输入昵称"), QStringLiteral("好"));
    alert->show();
    // Focus asked for while the alert is up does not let keys reach the field. After the alert
    // leaves, typing lands in this field rather than the one focused earlier.
    named->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(named->text().toStdString(), "") << "typing does not reach the field under the alert";
    ASSERT_TRUE(m_driver->tap(QStringLiteral("好")).ok);
    settle();
    ASSERT_TRUE(m_driver->type(QStringLiteral("lulu")).ok);
    EXPECT_EQ(named->text().toStdString(), "lulu");
    EXPECT_EQ(typedIn->text().toStdString(), "");
}

} // namespace
