/*
 * Drives a real Window holding a NavigationStack with a HomeScreen through ScreenDriver. The
 * driver taps controls, list rows and painted targets by their text, focuses fields by
 * placeholder, types, turns the wheel, swipes, goes back, and runs line-based scripts that stop at
 * the first failing line. Each fixture builds the same root screen with a button, a line edit, a
 * list and two painted rows, and sets the Animator time scale to 0 so its transitions finish at
 * once. It creates the driver last, over the shown window. Later tests cover waiting for text,
 * settling, registered commands, abandoning a script, and a strict mode that fails on unanswered
 * alerts, null-looking text and loading indicators left up too long.
 */
#include "platform/kit/ScreenDriver.h"

#include "platform/kit/BackControl.h"

#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/BackControl.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "platform/kit/ScreenDriverWatch.h"
#include "platform/kit/TextTargetSource.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// An empty Screen subclass, so failure messages name a distinct class as the top screen.
class HomeScreen final : public Screen
{
public:
    using Screen::Screen;
};

// Draws two "rows" itself and tells the driver where they are.
class PaintedRows final : public QWidget, public TextTargetSource
{
public:
    using QWidget::QWidget;
    // Two stacked 40 px targets across the widget's full width; the driver presses inside the
    // reported rect, so a press on the second row must land at y 40 to 79.
    QList<Target> textTargets() const override
    {
        return { { QStringLiteral("第一行"), QRect(0, 0, width(), 40) },
            { QStringLiteral("第二行"), QRect(0, 40, width(), 40) } };
    }
    // Each press position in this widget's coordinates, checked against the tapped target's rect.
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses << event->position().toPoint(); }
};

// Records the wheel turns that reach it, and takes them unless told not to.
class WheelTarget final : public QWidget
{
public:
    using QWidget::QWidget;
    // One received wheel event: its position in this widget's coordinates, its vertical angle
    // delta and whether Ctrl was held.
    struct Turn
    {
        QPoint at;
        int delta = 0;
        bool ctrl = false;
    };
    QList<Turn> turns;
    // When false, the event is recorded but ignored, so Qt passes it on to the parent widget.
    bool takes = true;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        turns.append({ event->position().toPoint(), event->angleDelta().y(),
            event->modifiers().testFlag(Qt::ControlModifier) });
        // Accepting or ignoring here decides whether the turn stops at this widget or goes on up
        // the parent chain, which the tests use to follow it.
        event->setAccepted(takes);
    }
};

// Records a finger's path over it: where it went down, moved and came up.
class DragTarget final : public QWidget
{
public:
    using QWidget::QWidget;
    // Each event's type and position in this widget's coordinates, in arrival order.
    QList<QPair<QEvent::Type, QPoint>> path;

protected:
    void mousePressEvent(QMouseEvent* event) override { note(event); }
    void mouseMoveEvent(QMouseEvent* event) override { note(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { note(event); }

private:
    void note(QMouseEvent* event)
    {
        // Moves without the left button held are hover moves and are skipped, so the path holds
        // only the press, the dragging moves and the release.
        if (event->type() != QEvent::MouseMove || event->buttons().testFlag(Qt::LeftButton))
            path.append({ event->type(), event->position().toPoint() });
    }
};

class ScreenDriverTest : public ::testing::Test
{
protected:
    // The widgets are made children of the root before the root is moved into the stack, which
    // takes it as a unique_ptr.
    void SetUp() override
    {
        Animator::setTimeScale(0);
        auto root = std::make_unique<HomeScreen>();
        // A raw pointer is kept because the unique_ptr is moved into the stack below.
        m_root = root.get();
        m_root->setTitle(QStringLiteral("首页"));
        m_button = new QPushButton(QStringLiteral("发布"), m_root);
        m_button->setGeometry(10, 10, 100, 40);
        m_edit = new QLineEdit(m_root);
        m_edit->setPlaceholderText(QStringLiteral("昵称"));
        m_edit->setGeometry(10, 60, 200, 30);
        m_list = new QListWidget(m_root);
        m_list->addItems({ QStringLiteral("张三"), QStringLiteral("李四") });
        m_list->setGeometry(10, 100, 200, 100);
        m_rows = new PaintedRows(m_root);
        m_rows->setGeometry(0, 210, 320, 80);
        m_stack = new NavigationStack(std::move(root));
        m_window.setRootScreen(m_stack);
        m_window.show();
        m_window.activateWindow();
        // The driver is created last, after the window has been shown and activated.
        m_driver = std::make_unique<ScreenDriver>(&m_window);
    }
    // Restores normal speed, since the time scale is global and some tests set it back to 1
    // themselves.
    void TearDown() override { Animator::setTimeScale(1); }

    // Runs a script to its end and returns "ok", "line N: message", or the message
    // alone when what failed came after the last line.
    QString runScript(const QStringList& lines)
    {
        // Set by the completion callback; it stays empty until the script reports.
        std::optional<QString> outcome;
        m_driver->runScript(
            lines, [&](bool ok, int number, const QString&, const QString& message) {
                if (ok)
                    outcome = QStringLiteral("ok");
                else if (number > 0)
                    outcome = QStringLiteral("line %1: %2").arg(number).arg(message);
                else
                    outcome = message;
            });
        (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 10'000);
        // A script that does not report within 10 s yields "timed out", so a stuck driver fails
        // the assertion instead of hanging the test.
        return outcome.value_or(QStringLiteral("timed out"));
    }

    // Declared first, so it is destroyed last, after the driver that points at it.
    Window m_window;
    Screen* m_root = nullptr;
    NavigationStack* m_stack = nullptr;
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    QListWidget* m_list = nullptr;
    PaintedRows* m_rows = nullptr;
    // Declared last, so it is destroyed first, before the window it drives.
    std::unique_ptr<ScreenDriver> m_driver;
};

// Three kinds of target are found by their text: a push button's label, a list item, and a painted
// target reported through TextTargetSource.
TEST_F(ScreenDriverTest, TapsButtonsRowsAndPaintedTargetsByTheirText)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    QString rowTapped;
    QObject::connect(m_list, &QListWidget::itemClicked,
        [&](QListWidgetItem* item) { rowTapped = item->text(); });

    EXPECT_TRUE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_driver->tap(QStringLiteral("李四")).ok);
    EXPECT_EQ(rowTapped, "李四");
    // For a painted target, the driver presses inside the rect the widget reported.
    EXPECT_TRUE(m_driver->tap(QStringLiteral("第二行")).ok);
    ASSERT_EQ(m_rows->presses.size(), 1);
    EXPECT_GE(m_rows->presses.first().y(), 40) << "inside the second row";
    EXPECT_LT(m_rows->presses.first().y(), 80);

    // The message of a failed tap lists the texts the driver could see and names the top screen's
    // class.
    const DriverResult missing = m_driver->tap(QStringLiteral("不存在"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("发布"))) << "says what it saw";
    EXPECT_TRUE(missing.message.contains(QStringLiteral("top screen: HomeScreen")))
        << missing.message.toStdString();
}

TEST_F(ScreenDriverTest, DisabledControlsCannotBeTapped)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    // Once disabled, the button's tap fails with a message saying so, and no click fires.
    m_button->setEnabled(false);
    const DriverResult result = m_driver->tap(QStringLiteral("发布"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("disabled")))
        << result.message.toStdString();
    EXPECT_EQ(clicks, 0);

    // A control inside a disabled container is disabled too.
    m_button->setEnabled(true);
    // Disabling the root disables its children too, so both the button and the list row refuse
    // taps until the root is enabled again.
    m_root->setEnabled(false);
    EXPECT_FALSE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_FALSE(m_driver->tap(QStringLiteral("李四")).ok);
    m_root->setEnabled(true);
    EXPECT_TRUE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenDriverTest, CoveredControlsCannotBeTappedButStillShow)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    auto* cover = new QWidget;
    // An empty overlay widget pushed onto the window covers the button. The button still counts as
    // showing, but its tap is refused with a message that names the covering class and lists the
    // overlays.
    m_window.pushOverlay(cover);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("发布")));
    const DriverResult covered = m_driver->tap(QStringLiteral("发布"));
    EXPECT_FALSE(covered.ok);
    EXPECT_TRUE(covered.message.startsWith(QStringLiteral("\"发布\" is covered by QWidget")))
        << covered.message.toStdString();
    EXPECT_TRUE(covered.message.contains(QStringLiteral("overlays: QWidget")));
    EXPECT_EQ(clicks, 0);
    // waitfor needs the text both shown and uncovered, so it times out after 100 ms while the
    // cover stays.
    EXPECT_TRUE(runScript({ QStringLiteral("waitfor 发布 100") })
                    .startsWith("line 1: \"发布\" did not show uncovered within 100 ms"))
        << "a start-up cover hides what is behind it";

    // An overlay's own control is what gets the tap.
    auto* ok = new QPushButton(QStringLiteral("发布"), cover);
    // A button with the same text on the overlay itself is uncovered, so the tap goes to it and
    // not to the one below.
    ok->setGeometry(100, 300, 80, 40);
    ok->show();
    int overlayClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++overlayClicks; });
    EXPECT_TRUE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScreenDriverTest, ASlidingModalKeepsTapsOffTheScreenItCoversAndItsOwnControlWins)
{
    // With the real time scale, the modal's slide takes time, so the test can act while it is
    // under way.
    Animator::setTimeScale(1); // a real slide
    auto* below = new QPushButton(QStringLiteral("登录"), m_root);
    below->setGeometry(10, 330, 100, 40);
    below->show();
    int belowClicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++belowClicks; });
    auto* form = new Screen;
    form->setTitle(QStringLiteral("请登录"));
    auto* field = new QLineEdit(form);
    field->setPlaceholderText(QStringLiteral("密码"));
    field->setGeometry(10, 20, 300, 30);
    auto* signin = new QPushButton(QStringLiteral("登录"), form);
    signin->setGeometry(10, 100, 300, 44);
    int formClicks = 0;
    QObject::connect(signin, &QPushButton::clicked, [&] { ++formClicks; });
    // The lower button's centre in window coordinates, for raw clicks that bypass the driver.
    const QPoint belowCentre = below->mapTo(&m_window, below->rect().center());

    ModalPresenter* presenter = ModalPresenter::forWindow(&m_window);
    presenter->present(std::unique_ptr<Screen>(form));
    // Only while the form is sliding can the test check that input is held off both screens.
    ASSERT_TRUE(presenter->isSliding());
    // Mid-slide the button below still shows, yet neither a finger nor the driver reaches
    // it, and the form's field, still below the window's edge, cannot be focused.
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, belowCentre);
    // Two controls now share this text; during the slide neither is tappable, and the form's field
    // cannot take focus.
    EXPECT_FALSE(m_driver->tap(QStringLiteral("登录")).ok);
    EXPECT_FALSE(m_driver->focus(QStringLiteral("密码")).ok);
    EXPECT_EQ(belowClicks, 0);
    // The title shows uncovered once the slide is over; then the form's button wins.
    EXPECT_EQ(runScript({ QStringLiteral("waitfor 请登录 2000"), QStringLiteral("focus 密码"),
                  QStringLiteral("type secret1"), QStringLiteral("tap 登录") }),
        "ok");
    // Once the form is at rest, its own button is the one the script's tap reaches.
    EXPECT_EQ(field->text(), "secret1");
    EXPECT_EQ(formClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_FALSE(presenter->isSliding());

    // Sliding down again, the form takes no second tap; at rest the screen below does.
    ASSERT_TRUE(presenter->dismissTop());
    EXPECT_FALSE(m_driver->tap(QStringLiteral("登录")).ok);
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, belowCentre);
    // formClicks was already 1, so a sum still at 1 shows the raw click reached neither button
    // mid-slide.
    EXPECT_EQ(formClicks + belowClicks, 1);
    // After the slide ends, only the lower button carries the text, so waiting for it and then
    // tapping reaches it.
    EXPECT_EQ(runScript({ QStringLiteral("waitfor 登录 2000"), QStringLiteral("tap 登录") }), "ok");
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(formClicks, 1);
}

TEST_F(ScreenDriverTest, OnlyWhatLiesOnItsWidgetAndOverAControlIsTappable)
{
    // A painted target reaching past its widget, and a label over the bare window.
    m_rows->setGeometry(0, 210, 320, 30);
    // The rows widget is cut to 30 px high, so the first 40 px target still lies partly on it
    // while the second lies wholly outside.
    EXPECT_TRUE(m_driver->tap(QStringLiteral("第一行")).ok);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("第一行")));
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("第二行"))) << "it lies past the widget";
    // A label placed on the window itself, below the shrunk stack and transparent to mouse events,
    // shows but has no widget under it to take a tap.
    auto* note = new QLabel(QStringLiteral("提示"), &m_window);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setGeometry(0, 460, 100, 20);
    m_stack->setGeometry(0, 20, 320, 400);
    note->show();
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("提示")));
    EXPECT_FALSE(m_driver->tap(QStringLiteral("提示")).ok) << "the tap would reach no widget";
}

// Focus finds a line edit by its placeholder; a placeholder no field has makes it fail.
TEST_F(ScreenDriverTest, FocusByPlaceholderThenTypeAndTapAt)
{
    EXPECT_FALSE(m_driver->focus(QStringLiteral("密码")).ok);
    ASSERT_TRUE(m_driver->focus(QStringLiteral("昵称")).ok);
    QString edited;
    QObject::connect(m_edit, &QLineEdit::textEdited, [&](const QString& text) { edited = text; });
    // textEdited is emitted only for user edits, not for setText, so its firing shows the text
    // went in as typing.
    ASSERT_TRUE(m_driver->type(QStringLiteral("小明 abc")).ok);
    EXPECT_EQ(m_edit->text(), "小明 abc");
    EXPECT_EQ(edited, "小明 abc") << "as if typed by the user";

    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint centre = m_button->mapTo(&m_window, m_button->rect().center());
    // tapAt takes window coordinates; a point past the 320 px width fails.
    EXPECT_TRUE(m_driver->tapAt(centre).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(m_driver->tapAt(QPoint(400, 10)).ok);
}

TEST_F(ScreenDriverTest, APasswordFieldShowsItsMaskNotWhatWasTyped)
{
    // What a failure message lists is what the screen shows: a password as its dots.
    for (const QLineEdit::EchoMode mode : { QLineEdit::Password, QLineEdit::NoEcho }) {
        // Runs once with Password and once with NoEcho.
        m_edit->setEchoMode(mode);
        m_edit->clear();
        ASSERT_TRUE(m_driver->focus(QStringLiteral("昵称")).ok);
        ASSERT_TRUE(m_driver->type(QStringLiteral("secret1")).ok);
        ASSERT_EQ(m_edit->text(), "secret1");

        // In neither mode is the typed text reported as showing.
        EXPECT_FALSE(m_driver->isShowing(QStringLiteral("secret1"))) << mode;
        // A failing waitfor lists what the window shows; the secret must be absent from that list
        // while other texts remain in it.
        const QString failed = runScript({ QStringLiteral("waitfor 永远不会出现 10") });
        EXPECT_FALSE(failed.contains(QStringLiteral("secret1"))) << failed.toStdString();
        EXPECT_TRUE(failed.contains(QStringLiteral("发布"))) << "the other texts are listed";
        if (mode == QLineEdit::Password) {
            // In Password mode the display text has one mask mark per typed character, and that
            // masked string is what the driver reports.
            EXPECT_EQ(m_edit->displayText().size(), 7);
            EXPECT_TRUE(m_driver->visibleTexts().contains(m_edit->displayText()))
                << "one mark a character, as drawn";
        }
    }
}

TEST_F(ScreenDriverTest, BackTapsTheBackItemOfTheTopStack)
{
    // The root screen has no back item, so back fails.
    EXPECT_FALSE(m_driver->back().ok) << "nothing to go back to on the root";
    auto* detail = new Screen;
    detail->setTitle(QStringLiteral("详情"));
    // Pushed without animation, so the back item is there at once.
    m_stack->push(std::unique_ptr<Screen>(detail), false);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("详情")));
    EXPECT_TRUE(m_driver->back().ok);
    (void)QTest::qWaitFor([&] { return m_stack->count() == 1; }, 1000);
    // The pop may finish after back returns, hence the wait before counting.
    EXPECT_EQ(m_stack->count(), 1);
}

// Back picks a control marked with BackControl that shows uncovered. Here that is the modal form's
// left bar item, not the detail screen's back item covered below it.
TEST_F(ScreenDriverTest, BackTapsTheMarkedControlThatShowsUncovered)
{
    auto* detail = new Screen;
    detail->setTitle(QStringLiteral("详情"));
    m_stack->push(std::unique_ptr<Screen>(detail), false);
    // A form presented over it puts its own arrow on its bar: the detail's back item
    // lies covered below, and the form's arrow is what a finger reaches.
    auto* form = new Screen;
    form->setTitle(QStringLiteral("请登录"));
    auto* arrow = new QPushButton(QStringLiteral("关"));
    BackControl::mark(arrow);
    form->setLeftBarItem(arrow);
    int closes = 0;
    QObject::connect(arrow, &QPushButton::clicked, [&] { ++closes; });
    ModalPresenter* presenter = ModalPresenter::forWindow(&m_window);
    presenter->present(std::unique_ptr<Screen>(form));
    // Back is tried only once the form has stopped sliding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->isSliding(); }, 2000));

    arrow->setEnabled(false);
    // With the marked arrow disabled, back fails with a message that the back item is disabled.
    const DriverResult disabled = m_driver->back();
    EXPECT_TRUE(disabled.message.startsWith(QStringLiteral("the back item is disabled")))
        << qPrintable(disabled.message);
    arrow->setEnabled(true);
    EXPECT_TRUE(m_driver->back().ok);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_stack->count(), 2) << "the covered stack did not go back";

    // After the form slides away, the detail screen's own back item is uncovered again, and back
    // pops it.
    ASSERT_TRUE(presenter->dismissTop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->isSliding(); }, 2000));
    EXPECT_TRUE(m_driver->back().ok);
    (void)QTest::qWaitFor([&] { return m_stack->count() == 1; }, 1000);
    EXPECT_EQ(m_stack->count(), 1);
}

// A script runs every line and reports ok, or stops at the first line that fails.
TEST_F(ScreenDriverTest, ScriptRunsEveryLineOrStopsAtTheFailingOne)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("s.png"));

    // Comment and empty lines are skipped, a quoted argument loses its quotes, type takes the rest
    // of the line with its spaces, and shot saves a picture of the window.
    EXPECT_EQ(runScript({ QStringLiteral("# a comment"), QString(), QStringLiteral("tap 发布"),
                  QStringLiteral("focus \"昵称\""), QStringLiteral("type hello world"),
                  QStringLiteral("wait 10"), QStringLiteral("shot ") + shot }),
        "ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_edit->text(), "hello world");
    // 320x480 is the window's size, so the picture covers the whole window.
    EXPECT_EQ(QImage(shot).size(), QSize(320, 480));

    const QString failed = runScript({ QStringLiteral("tap 发布"),
        QStringLiteral("waitfor 永远不会出现 100"), QStringLiteral("tap 发布") });
    EXPECT_TRUE(failed.startsWith("line 2: \"永远不会出现\" did not show within 100 ms (top "
                                  "screen: HomeScreen; showing: "))
        << failed.toStdString();
    EXPECT_TRUE(failed.contains(QStringLiteral("第二行"))) << "lists what the window shows";
    EXPECT_EQ(clicks, 2) << "the line after the failure did not run";
    // An unknown command and a command with too few arguments each fail on their own line with
    // their own message.
    EXPECT_TRUE(runScript({ QStringLiteral("fly away") }).startsWith("line 1: unknown command"));
    EXPECT_TRUE(runScript({ QStringLiteral("tapat 1") }).startsWith("line 1: usage"));
}

TEST_F(ScreenDriverTest, WheelTurnsReachTheWidgetUnderThePoint)
{
    auto* target = new WheelTarget(m_root);
    target->setGeometry(0, 300, 320, 100);
    target->show();
    const QPoint origin = target->mapTo(&m_window, QPoint(0, 0));
    // Script points are in window coordinates; the target receives them mapped to its own, here
    // 40,30.
    const QString at = QStringLiteral("%1 %2").arg(origin.x() + 40).arg(origin.y() + 30);
    // A wheel line takes x, y, the angle delta and an optional ctrl.
    EXPECT_EQ(runScript({ QStringLiteral("wheel %1 120").arg(at),
                  QStringLiteral("wheel %1 -240 ctrl").arg(at) }),
        "ok");
    ASSERT_EQ(target->turns.size(), 2);
    EXPECT_EQ(target->turns[0].at, QPoint(40, 30));
    EXPECT_EQ(target->turns[0].delta, 120);
    EXPECT_FALSE(target->turns[0].ctrl);
    EXPECT_EQ(target->turns[1].delta, -240);
    EXPECT_TRUE(target->turns[1].ctrl);

    // Over a child that takes no turns (a row's label), the turn goes to its parent.
    auto* label = new QLabel(QStringLiteral("一行"), target);
    // The label ignores wheel events, so the turn goes on to the target, with the point mapped
    // into the target's coordinates.
    label->setGeometry(100, 10, 80, 40);
    label->show();
    EXPECT_EQ(
        runScript(
            { QStringLiteral("wheel %1 %2 -120").arg(origin.x() + 110).arg(origin.y() + 20) }),
        "ok");
    ASSERT_EQ(target->turns.size(), 3);
    EXPECT_EQ(target->turns[2].at, QPoint(110, 20));
    EXPECT_EQ(target->turns[2].delta, -120);

    // A missing delta, an unknown modifier and a point outside the window are all refused; the
    // count staying at 3 shows that none reached the target.
    EXPECT_TRUE(runScript({ QStringLiteral("wheel 10 20") }).startsWith("line 1: usage"));
    EXPECT_TRUE(runScript({ QStringLiteral("wheel 10 20 120 shift") }).startsWith("line 1: usage"));
    EXPECT_TRUE(runScript({ QStringLiteral("wheel 400 20 120") }).contains("outside the window"));
    EXPECT_EQ(target->turns.size(), 3);
}

TEST_F(ScreenDriverTest, ASwipePressesMovesAndLiftsOneFingerPastTheWidgetItStartedOn)
{
    auto* target = new DragTarget(m_root);
    target->setGeometry(0, 300, 320, 60);
    target->show();
    // The widget's origin in window coordinates, used to build the swipe's end points.
    const QPoint origin = target->mapTo(&m_window, QPoint(0, 0));
    // Up and out of the widget: it keeps the touch to the end.
    EXPECT_EQ(runScript({ QStringLiteral("swipe %1 %2 %1 %3")
                              .arg(origin.x() + 100)
                              .arg(origin.y() + 50)
                              .arg(origin.y() - 50) }),
        "ok");
    // The release lies 50 px above the widget's top, yet it still reaches the widget that got the
    // press, with at least one move in between.
    ASSERT_GE(target->path.size(), 3);
    EXPECT_EQ(target->path.first(), qMakePair(QEvent::MouseButtonPress, QPoint(100, 50)));
    EXPECT_EQ(target->path.last(), qMakePair(QEvent::MouseButtonRelease, QPoint(100, -50)));
    // Each move must lie higher than the one before, starting from the press at y 50.
    int previousY = 50;
    for (qsizetype i = 1; i + 1 < target->path.size(); ++i) {
        EXPECT_EQ(target->path[i].first, QEvent::MouseMove);
        EXPECT_LT(target->path[i].second.y(), previousY) << "a move further up each time";
        previousY = target->path[i].second.y();
    }

    // swipe needs four numbers, and both ends must lie inside the window.
    EXPECT_TRUE(runScript({ QStringLiteral("swipe 1 2 3") }).startsWith("line 1: usage"));
    EXPECT_TRUE(runScript({ QStringLiteral("swipe 1 2 3 y") }).startsWith("line 1: usage"));
    EXPECT_TRUE(runScript({ QStringLiteral("swipe 10 20 10 900") }).contains("outside the window"));
}

TEST_F(ScreenDriverTest, WheelGoesUpToTheFirstWidgetThatTakesIt)
{
    // A list under its rows: a row lets the wheel by, as a mouse wheel's turn goes on
    // to the parents until one scrolls.
    auto* list = new WheelTarget(m_root);
    list->setGeometry(0, 300, 320, 100);
    auto* row = new QLabel(QStringLiteral("一行"), list);
    row->setGeometry(0, 20, 320, 40);
    auto* inner = new WheelTarget(row);
    inner->setGeometry(200, 0, 40, 40);
    // The inner widget records the turn but does not take it. The label does not take it either,
    // so it reaches the list.
    inner->takes = false;
    list->show();
    const QPoint origin = list->mapTo(&m_window, QPoint(0, 0));
    const auto at = [&](int x, int y) {
        return QStringLiteral("%1 %2").arg(origin.x() + x).arg(origin.y() + y);
    };
    // The first turn reaches the list through the label. The second lands on the inner target
    // first, since list point 210,25 lies inside its span of x 200 to 240 and y 20 to 60.
    EXPECT_EQ(runScript({ QStringLiteral("wheel %1 -120").arg(at(40, 30)),
                  QStringLiteral("wheel %1 240").arg(at(210, 25)) }),
        "ok");
    ASSERT_EQ(list->turns.size(), 2);
    EXPECT_EQ(list->turns[0].at, QPoint(40, 30)) << "in the list's own coordinates";
    EXPECT_EQ(list->turns[0].delta, -120);
    EXPECT_EQ(list->turns[1].at, QPoint(210, 25));
    EXPECT_EQ(inner->turns.size(), 1) << "what lies on top is asked first";

    // Nothing under the point takes it: the turn does nothing, and says so.
    list->takes = false;
    // When no widget takes the turn, the line fails and names the point, with a comma between x
    // and y.
    const QString nothing = runScript({ QStringLiteral("wheel %1 -120").arg(at(40, 30)) });
    EXPECT_TRUE(
        nothing.startsWith(QStringLiteral("line 1: nothing at %1 turns with the wheel")
                               .arg(at(40, 30).replace(QLatin1Char(' '), QLatin1Char(',')))))
        << nothing.toStdString();
}

TEST_F(ScreenDriverTest, WaitForSeesTextThatShowsLater)
{
    // The label appears 150 ms into a 3000 ms waitfor, which passes once it shows.
    QTimer::singleShot(150, m_root, [this] {
        auto* label = new QLabel(QStringLiteral("加载完成"), m_root);
        label->setGeometry(0, 300, 200, 20);
        label->show();
    });
    EXPECT_EQ(runScript({ QStringLiteral("waitfor 加载完成 3000") }), "ok");
}

TEST_F(ScreenDriverTest, GoneWaitsForTextToLeaveTheWindow)
{
    auto* toast = new QLabel(QStringLiteral("发送成功"), m_root);
    toast->setGeometry(0, 300, 200, 20);
    toast->show();
    // The toast hides 150 ms into the gone line's 3000 ms limit.
    QTimer::singleShot(150, toast, &QLabel::hide);
    EXPECT_EQ(runScript({ QStringLiteral("gone 发送成功 3000") }), "ok");

    // Shown again and left up, the toast makes a 100 ms gone time out, and a bare gone is a usage
    // error.
    toast->show();
    const QString outcome = runScript({ QStringLiteral("gone 发送成功 100") });
    EXPECT_TRUE(outcome.startsWith("line 1: \"发送成功\" still shows after 100 ms (top screen: "))
        << outcome.toStdString();
    EXPECT_TRUE(runScript({ QStringLiteral("gone") }).startsWith("line 1: usage: gone"));
}

// A probe that reports busy until told otherwise, as the app's request queue does.
class BusyProbeGuard
{
public:
    // Registers a named probe whose report is the current text the guard points at; the tests
    // clear that text when the work ends.
    explicit BusyProbeGuard(QString* doing)
    {
        ScreenDriverSettle::registerProbe(
            QStringLiteral("requests in flight"), [doing] { return *doing; });
    }
    // Registers an empty function under the same name when the guard goes out of scope.
    ~BusyProbeGuard()
    {
        ScreenDriverSettle::registerProbe(QStringLiteral("requests in flight"), {});
    }
};

// The probe clears at 200 ms and the animation ends at 400 ms; settled waits for both, so at least
// 400 ms pass.
TEST_F(ScreenDriverTest, SettledWaitsForAnimationsAndWhatTheProbesReport)
{
    QString doing = QStringLiteral("GET /api/feed.cn.json");
    BusyProbeGuard guard(&doing);
    QTimer::singleShot(200, m_root, [&doing] { doing.clear(); });
    auto* animation = new QVariantAnimation(m_button);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(400);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runScript({ QStringLiteral("settled 5000") }), "ok");
    EXPECT_GE(clock.elapsed(), 400) << "the animation ran to its end first";
    EXPECT_TRUE(doing.isEmpty());
}

// Neither the 5000 ms animation nor the probe ends within 200 ms. settled fails naming both: the
// animation by its parent's class, the probe by its name and text.
TEST_F(ScreenDriverTest, SettledFailsNamingWhatWasStillBusy)
{
    QString doing = QStringLiteral("GET /api/feed.cn.json");
    BusyProbeGuard guard(&doing);
    auto* animation = new QVariantAnimation(m_button);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(5000);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    const QString outcome = runScript({ QStringLiteral("settled 200") });
    EXPECT_TRUE(outcome.startsWith("line 1: the app did not settle within 200 ms: animations "
                                   "running in QPushButton; requests in flight: GET "
                                   "/api/feed.cn.json (top screen: HomeScreen"))
        << outcome.toStdString();
    animation->stop();
    doing.clear();
    // With nothing busy, a bare settled passes; a limit that is not a number is a usage error.
    EXPECT_EQ(runScript({ QStringLiteral("settled") }), "ok");
    EXPECT_TRUE(runScript({ QStringLiteral("settled soon") }).startsWith("line 1: usage"));
}

TEST_F(ScreenDriverTest, SettledSeesWhatAStepSetsOffAMomentLater)
{
    // A tap whose animation starts on a short timer, as a screen's queued transition.
    bool animated = false;
    // The click starts a 40 ms timer, and only that timer starts the 300 ms animation, so settled
    // must not pass in the gap before the animation begins.
    QObject::connect(m_button, &QPushButton::clicked, m_root, [&] {
        QTimer::singleShot(40, m_button, [&] {
            auto* animation = new QVariantAnimation(m_button);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setDuration(300);
            QObject::connect(animation, &QAbstractAnimation::finished, [&] { animated = true; });
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        });
    });
    EXPECT_EQ(runScript({ QStringLiteral("tap 发布"), QStringLiteral("settled") }), "ok");
    EXPECT_TRUE(animated) << "settled only once the late animation ended";
}

TEST_F(ScreenDriverTest, SettledWaitsForAOneOffTimerDueSoonButNotForALaterOne)
{
    auto* reloaded = new QLabel(QStringLiteral("已刷新"), m_root);
    reloaded->setGeometry(0, 300, 200, 20);
    reloaded->hide();
    // A reload set just after an edit is part of that step...
    Timer::singleShot(300, reloaded, [reloaded] { reloaded->show(); });
    EXPECT_EQ(runScript({ QStringLiteral("settled") }), "ok");
    EXPECT_TRUE(reloaded->isVisible());

    // ...a loading time-out half a minute away is not.
    Timer* timeout = Timer::singleShot(30'000, m_root, [] {});
    // A 30 s one-off is not waited for, so settled returns well within 5 s; the timer is then
    // stopped so it never fires later.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runScript({ QStringLiteral("settled") }), "ok");
    EXPECT_LT(clock.elapsed(), 5'000);
    timeout->stop();
}

TEST_F(ScreenDriverTest, SettledLeavesOutWhatRunsByItsOwnClock)
{
    Animator::setTimeScale(1);
    // A banner that fades in its next picture every 300 ms, with and without the mark.
    for (const bool selfPaced : { true, false }) {
        auto* banner = new QLabel(QStringLiteral("横幅"), m_root);
        banner->setGeometry(0, 400, 200, 40);
        banner->show();
        auto* rotation = new Timer(banner);
        rotation->setSingleShot(true);
        // Each firing fades the banner and arms the timer for another 300 ms, so neither the timer
        // nor the fade ever stops by itself.
        rotation->setCallback([banner, rotation] {
            Animator::fadeTo(banner, 1, AnimationOptions::lasting(250));
            rotation->start(300);
        });
        rotation->start(300);
        // Both the rearming timer and the faded banner are marked; unmarked, settled fails after
        // 1500 ms naming QLabel.
        if (selfPaced) {
            ScreenDriverSettle::setSelfPaced(rotation);
            ScreenDriverSettle::setSelfPaced(banner);
        }
        const QString outcome = runScript({ QStringLiteral("settled 1500") });
        if (selfPaced) {
            EXPECT_EQ(outcome, "ok");
        } else {
            EXPECT_TRUE(outcome.contains(QStringLiteral("QLabel"))) << outcome.toStdString();
        }
        delete banner;
    }
    // Whatever else moves still counts, the banner rotating or not.
    auto* banner = new QLabel(QStringLiteral("横幅"), m_root);
    // A marked banner does not excuse anything else: a 5000 ms slide on the button still makes
    // settled fail at 200 ms.
    ScreenDriverSettle::setSelfPaced(banner);
    auto* slide = new QVariantAnimation(m_button);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    slide->setDuration(5000);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    EXPECT_TRUE(runScript({ QStringLiteral("settled 200") })
                    .contains(QStringLiteral("animations running in QPushButton")));
    slide->stop();

    // A picture waits for such a fade to end.
    Animator::fadeTo(banner, 0.5, AnimationOptions::lasting(400));
    // The mark keeps the fade out of settled but not out of shot, which waits for the fade to end
    // before taking its picture.
    ASSERT_TRUE(ScreenDriverSettle::selfPacedMoving(&m_window));
    QTemporaryDir dir;
    EXPECT_EQ(
        runScript({ QStringLiteral("shot ") + dir.filePath(QStringLiteral("banner.png")) }), "ok");
    EXPECT_FALSE(ScreenDriverSettle::selfPacedMoving(&m_window));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("banner.png"))));
    delete banner;
}

TEST_F(ScreenDriverTest, RegisteredCommandsExtendTheScriptLanguage)
{
    QStringList seen;
    // A registered command gets the parsed line and must call done itself, here after a 5 ms
    // timer; the script goes on only then, and rest holds all the text after the name.
    ScreenDriver::registerCommand(QStringLiteral("note"),
        [&](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            seen << line.rest;
            QTimer::singleShot(5, [done] { done(DriverResult::success()); });
        });
    EXPECT_TRUE(ScreenDriver::hasCommand(QStringLiteral("note")));
    EXPECT_EQ(runScript({ QStringLiteral("note 确定"), QStringLiteral("note two words") }), "ok");
    EXPECT_EQ(seen, QStringList({ "确定", "two words" }));
}

TEST_F(ScreenDriverTest, QuittingBeforeTheEndNamesTheLinesNotRun)
{
    bool finished = false;
    bool tapped = false;
    QObject::connect(m_button, &QPushButton::clicked, m_root, [&] { tapped = true; });
    // Once the first tap has run, abandoning lists every remaining command line with its number
    // and text, including the wait still running, and leaves out the comment line.
    m_driver->runScript(
        { QStringLiteral("tap 发布"), QStringLiteral("wait 300"), QStringLiteral("# not a step"),
            QStringLiteral("tap 李四"), QStringLiteral("back") },
        [&](bool, int, const QString&, const QString&) { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tapped; }, 3000));
    ASSERT_TRUE(m_driver->isScriptRunning());
    EXPECT_EQ(m_driver->abandonScript(),
        "the app quit before the script's end; lines not run: 2 \"wait 300\", 4 \"tap 李四\", "
        "5 \"back\"");
    EXPECT_FALSE(m_driver->isScriptRunning());
    // A later script's equal wait ends after the abandoned one's would have.
    EXPECT_EQ(runScript({ QStringLiteral("wait 300") }), "ok");
    EXPECT_FALSE(finished) << "the abandoned script does not report later";
    // With no script running, abandonScript returns an empty string.
    EXPECT_TRUE(m_driver->abandonScript().isEmpty());
}

TEST_F(ScreenDriverTest, LastLinesTapThatClosesTheAppLeavesNothingUnrun)
{
    // The app quits while the tap is being given, before the command reports back.
    QString notRun = QStringLiteral("(not abandoned)");
    // The handler runs inside the tap, so abandoning happens before the tap command reports back.
    QObject::connect(m_button, &QPushButton::clicked, m_button, [&] {
        if (m_driver->isScriptRunning())
            notRun = m_driver->abandonScript();
    });
    const auto abandoned = [&] { return notRun != QStringLiteral("(not abandoned)"); };
    m_driver->runScript({ QStringLiteral("wait 10"), QStringLiteral("tap 发布") },
        [](bool, int, const QString&, const QString&) {});
    ASSERT_TRUE(QTest::qWaitFor(abandoned, 3000));
    // The tap was the last line, so nothing is left to list and the result is empty.
    EXPECT_EQ(notRun, QString());

    // A tap that is not the last line still leaves what follows unrun.
    notRun = QStringLiteral("(not abandoned)");
    m_driver->runScript({ QStringLiteral("tap 发布"), QStringLiteral("back") },
        [](bool, int, const QString&, const QString&) {});
    ASSERT_TRUE(QTest::qWaitFor(abandoned, 3000));
    EXPECT_EQ(notRun, "the app quit before the script's end; lines not run: 2 \"back\"");
}

// Journeys run strict: what a user would take for a fault fails the run.
class StrictDriverTest : public ScreenDriverTest
{
protected:
    void SetUp() override
    {
        ScreenDriverTest::SetUp();
        // Every strict test shares this setup: the driver is strict, an alert command taps the
        // named answer on the window's choice overlay, and tapping the main button brings up a
        // two-answer alert.
        m_driver->setStrict(true);
        // The shell's "alert BUTTON", reduced to the kit's overlays.
        ScreenDriver::registerCommand(QStringLiteral("alert"),
            [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
                // A null button means no overlay offers that answer, and the line fails naming it.
                Button* button = ChoiceOverlay::answerButton(d.window(), line.rest);
                done(button ? d.tapAt(button->mapTo(d.window(), button->rect().center()))
                            : DriverResult::failure(QStringLiteral("no button ") + line.rest));
            });
        QObject::connect(m_button, &QPushButton::clicked, m_root, [this] {
            auto* alert = new AlertView(QStringLiteral("删除照片"), QStringLiteral("确定删除吗？"),
                QStringLiteral("取消"), { QStringLiteral("删除") });
            alert->show(&m_window);
        });
    }
};

// Strict mode accepts an alert only when the script answers it, or waits for its text, before
// acting on anything else. An alert still up at the end, or one met by an unrelated tap, fails the
// script; the message names the alert's class and shows its text.
TEST_F(StrictDriverTest, AnAlertIsExpectedOnlyWhenTheScriptAnswersOrAwaitsIt)
{
    const QString cameUp = QStringLiteral("an alert the script does not answer came up");
    const QString leftUp = QStringLiteral("an alert was left unanswered");
    struct Case
    {
        QStringList script;
        QString failure; // empty: the script passes
    };
    const Case cases[] = {
        { { "tap 发布", "alert 取消" }, {} },
        { { "tap 发布", "wait 200", "shot " + QDir::temp().filePath("duv-strict.png"),
              "alert 删除" },
            {} },
        { { "tap 发布", "waitfor 确定删除吗", "alert 取消" }, {} },
        { { "tap 发布", "waitfor 确定删除吗", "wait 300" }, {} },
        { { "tap 发布", "wait 300" }, leftUp },
        { { "tap 发布", "wait 700", "tap 李四", "alert 取消" }, cameUp },
        { { "tap 发布", "wait 100", "waitfor 删除照片", "alert 删除" }, {} },
        { { "tap 发布" }, leftUp },
    };
    for (const Case& c : cases) {
        const QString outcome = runScript(c.script);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(outcome.toStdString(), "ok") << c.script.join(" / ").toStdString();
        } else {
            EXPECT_TRUE(outcome.contains(c.failure + QStringLiteral(" (AlertView: ")))
                << c.script.join(" / ").toStdString() << ": " << outcome.toStdString();
            EXPECT_TRUE(outcome.contains(QStringLiteral("确定删除吗"))) << outcome.toStdString();
        }
        // Clear the window for the next case.
        while (ChoiceOverlay::answerableOverlay(&m_window))
            (void)runScript({ QStringLiteral("alert 取消") });
        // Any alert still up is answered and its views are awaited, so each case starts on a clear
        // window.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_window.findChildren<AlertView*>().isEmpty(); }, 3000));
    }
}

TEST_F(StrictDriverTest, WhatIsLeftAfterTheLastLineIsNamedWithThatLine)
{
    const QString outcome = runScript({ QStringLiteral("# the last line brings an alert up"),
        QStringLiteral("tap 发布"), QString(), QStringLiteral("# nothing answers it") });
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("after the last line (2 \"tap 发布\"): an "
                                                  "alert was left unanswered (AlertView: "
                                                  "删除照片 | 确定删除吗？ | ")))
        << outcome.toStdString();
    while (ChoiceOverlay::answerableOverlay(&m_window))
        (void)runScript({ QStringLiteral("alert 取消") });
}

// Strict mode fails when a shown text holds nil as a whole word or holds (null), but not when nil
// sits inside a word or null stands bare.
TEST_F(StrictDriverTest, NullAndNilShownAnywhereFail)
{
    struct Case
    {
        const char* text;
        bool fails;
    };
    const Case cases[] = {
        { "签名：(null)", true },
        { "nil", true },
        { "年龄 nil 岁", true },
        { "(nil)", true },
        { "vanilla", false },
        { "Nile", false },
        { "null", false },
        { "空", false },
    };
    auto* label = new QLabel(m_root);
    label->setGeometry(0, 300, 300, 20);
    for (const Case& c : cases) {
        label->hide();
        label->setText(QString::fromUtf8(c.text));
        // The label shows 50 ms into a 300 ms wait, so the text is caught while the wait runs, not
        // only when it starts.
        QTimer::singleShot(50, label, &QWidget::show);
        const QString outcome = runScript({ QStringLiteral("wait 300") });
        if (c.fails) {
            EXPECT_TRUE(outcome.startsWith(QStringLiteral("line 1: the window shows \"%1\" (QLabel")
                                               .arg(QString::fromUtf8(c.text))))
                << c.text << ": " << outcome.toStdString();
        } else {
            EXPECT_EQ(outcome, "ok") << c.text;
        }
    }
    // Even a script with no lines checks the window at its end.
    label->setText(QStringLiteral("(null)"));
    label->show();
    EXPECT_TRUE(
        runScript({}).startsWith("at the end of a script without commands: the window shows"))
        << "checked at the end too";
    label->hide();
    // Outside strict mode the same text passes.
    m_driver->setStrict(false);
    label->show();
    EXPECT_EQ(runScript({ QStringLiteral("wait 200") }), "ok") << "screen tests are not journeys";
}

TEST_F(StrictDriverTest, ALoadingIndicatorUpTooLongFails)
{
    // A spinner stopped after 150 ms stays inside the 300 ms limit. One left spinning fails during
    // the second wait, and the message gives the limit in seconds along with the indicator's class
    // and screen.
    m_driver->setLoadingLimitMs(300);
    auto* spinner = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, m_root);
    spinner->move(150, 400);
    spinner->startAnimating();
    QTimer::singleShot(150, spinner, &ActivityIndicator::stopAnimating);
    EXPECT_EQ(runScript({ QStringLiteral("wait 600") }), "ok") << "stopped in time";

    spinner->startAnimating();
    const QString outcome = runScript({ QStringLiteral("wait 150"), QStringLiteral("wait 1000") });
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("line 2: a loading indicator (ActivityIndicator "
                                                  "in HomeScreen) has been "
                                                  "up for more than 0.3 s")))
        << outcome.toStdString();
    spinner->stopAnimating();

    // The shell's loading view is a plain widget that says it is one.
    auto* loadingView = new QLabel(QStringLiteral("加载中..."), m_root);
    loadingView->setGeometry(100, 200, 100, 40);
    // A plain widget counts as a loading indicator once marked with ScreenDriverWatch::setLoading,
    // and only while it is visible.
    ScreenDriverWatch::setLoading(loadingView, true);
    loadingView->show();
    EXPECT_TRUE(runScript({ QStringLiteral("wait 1000") }).contains("a loading indicator (QLabel"));
    loadingView->hide();
    EXPECT_EQ(runScript({ QStringLiteral("wait 500") }), "ok") << "hidden views do not count";
}

TEST_F(StrictDriverTest, PatienceLetsALoadingIndicatorStayUpForTheRestOfTheScript)
{
    // patience raises the limit for the rest of its own script only; the next script is held to
    // the driver's 200 ms again and fails.
    m_driver->setLoadingLimitMs(200);
    auto* spinner = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, m_root);
    spinner->move(150, 400);
    auto* done = new QLabel(QStringLiteral("加载完成"), m_root);
    done->setGeometry(0, 300, 200, 20);
    // The reply comes in slowly: the spinner stays up 600 ms, then the text shows.
    auto slowLoad = [spinner, done] {
        done->hide();
        spinner->startAnimating();
        QTimer::singleShot(600, spinner, [spinner, done] {
            spinner->stopAnimating();
            done->show();
        });
    };
    slowLoad();
    EXPECT_EQ(
        runScript({ QStringLiteral("patience 3000"), QStringLiteral("waitfor 加载完成 3000") }),
        "ok");

    // The next script starts with the driver's limit again.
    slowLoad();
    EXPECT_TRUE(runScript({ QStringLiteral("waitfor 加载完成 3000") })
                    .contains("has been up for more than 0.2 s"));
    // A missing or negative value for patience is a usage error.
    EXPECT_TRUE(runScript({ QStringLiteral("patience") }).startsWith("line 1: usage: patience"));
    EXPECT_TRUE(runScript({ QStringLiteral("patience -5") }).startsWith("line 1: usage"));
}

// parseLine trims the line and takes its first word as the name. It splits the arguments on runs
// of spaces, with double quotes grouping words and being dropped. rest keeps the raw text after
// the name, inner spacing and quotes included, and an empty quoted pair gives one empty argument.
TEST(ScreenDriverParse, SplitsNameArgumentsAndQuotedText)
{
    struct Case
    {
        const char* line;
        const char* name;
        QStringList args;
        const char* rest;
    };
    const Case cases[] = {
        { "tap 发布", "tap", { "发布" }, "发布" },
        { "  tapat  10   20 ", "tapat", { "10", "20" }, "10   20" },
        { "tap \"sign in\"", "tap", { "sign in" }, "\"sign in\"" },
        { "waitfor \"a b\" 300", "waitfor", { "a b", "300" }, "\"a b\" 300" },
        { "back", "back", {}, "" },
        { "tap \"\"", "tap", { "" }, "\"\"" },
    };
    for (const Case& c : cases) {
        const ScreenDriver::CommandLine parsed = ScreenDriver::parseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(parsed.args, c.args) << c.line;
        EXPECT_EQ(parsed.rest, QString::fromUtf8(c.rest)) << c.line;
    }
}

} // namespace
