/*
 * Tests the shell's shared alert manager as a stack of entries: questions, one-button alerts,
 * loading indicators and failures. The entries are shown one at a time on a QXAlertStage over the
 * key window. Tests call the manager directly or tap buttons through the driver's alert command,
 * then settle and check the stage's labels, buttons and geometry and the manager's count. The
 * rules they pin down are these: a dismissal animates and later calls wait for it, answer blocks
 * run only once the panel has left, and dismiss and failures act on the caller's own entries.
 * Destroyed owners take their entries along, and indicators become a failure after a timeout
 * unless their owner's requests are still in flight.
 */
#include "shell/alert/QXAlertViewManager.h"

#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "platform/net/RequestQueue.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertImageView.h"
#include "shell/alert/QXAlertStage.h"
#include "support/OverlayTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shorthand for the process-wide manager; every test shares it, which is why TearDown resets it.
QXAlertViewManager* manager()
{
    return QXAlertViewManager::sharedAlertViewManager();
}

class QXAlertViewManagerTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        installShellAlerts();
    }
    void TearDown() override
    {
        // Clears the shared stack and any dismissal in progress, so no entry or block reaches the
        // next test.
        QXAlertViewManager::resetForTests();
        OverlayTest::TearDown();
    }

    DriverResult answer(const QString& button)
    {
        return runLine(QStringLiteral("alert ") + button);
    }

    // Returns an empty string when no stage is up or it has no title label, so tests compare
    // titles without checking for null first.
    [[nodiscard]] static QString shownTitle()
    {
        QXAlertStage* stage = manager()->stageView();
        return stage && stage->titleLabel() ? stage->titleLabel()->text() : QString();
    }
};

// flowingText drops a line break only when Chinese characters stand on both sides of it, so the
// label can wrap at its own width. Breaks next to punctuation, digits or Latin text, and at either
// end, are kept. An empty string stays empty.
TEST(QXAlertStageTextTest, ABreakInsideChineseWordsGivesWayToTheAlertsWidth)
{
    struct Case
    {
        QString given;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("感谢你的反馈，我们会在一个工\n作日内给回复"),
            QStringLiteral("感谢你的反馈，我们会在一个工作日内给回复") },
        // Breaks after punctuation, around Latin text or at the ends stay.
        { QStringLiteral("可能原因\n1,您打开了飞行模式;\n2,信号不好"),
            QStringLiteral("可能原因\n1,您打开了飞行模式;\n2,信号不好") },
        { QStringLiteral("第一行。\n第二行"), QStringLiteral("第一行。\n第二行") },
        { QStringLiteral("\n开头和结尾\n"), QStringLiteral("\n开头和结尾\n") },
        { QString(), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXAlertStage::flowingText(c.given), c.shown) << c.given.toStdString();
}

// The sender broke the line after fourteen characters. With that break dropped, the message must
// lay out in two lines whose first holds more than fourteen characters yet is no wider than the
// label.
TEST_F(QXAlertViewManagerTest, TheMessageWrapsAtTheAlertsOwnWidth)
{
    manager()->showAlertView(QStringLiteral("感谢你的反馈，我们会在一个工\n作日内给回复"));
    QXAlertStage* stage = manager()->stageView();
    ASSERT_NE(stage, nullptr);
    Label* message = stage->messageLabel();
    ASSERT_NE(message, nullptr);
    // Lays the text out as the label paints it, with its own attributes, width and height, so the
    // split can be read line by line.
    const TextPainter::Layout laidOut = TextPainter::layout(
        message->text(), message->attributes(), message->width(), message->height());
    ASSERT_EQ(laidOut.lines.size(), 2);
    // The first line takes what the label's width holds, not the sender's fourteen.
    EXPECT_GT(laidOut.lines.first().size(), 14);
    EXPECT_LE(
        QFontMetricsF(laidOut.font).horizontalAdvance(laidOut.lines.first()), message->width());
    EXPECT_TRUE(answer(QStringLiteral("确定")).ok);
}

// Each message must sit at (25, 35), be at most 240 wide, and fit in two untruncated lines. The
// last line holds at least three characters, so no line is left with one character alone.
TEST_F(QXAlertViewManagerTest, AMessageNeverEndsOnOneCharacterAlone)
{
    const QString messages[] = {
        QStringLiteral("喜欢duv？别忘了去App Store给好评。"),
        QStringLiteral("请输入1~245个字符间长度的意见反馈!"),
        QStringLiteral("感谢你的反馈，我们会在一个工\n作日内给回复"),
    };
    for (const QString& text : messages) {
        manager()->showAlertView(text);
        QXAlertStage* stage = manager()->stageView();
        ASSERT_NE(stage, nullptr);
        Label* message = stage->messageLabel();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->pos(), QPoint(25, 35));
        EXPECT_LE(message->width(), 240);
        const TextPainter::Layout laidOut = TextPainter::layout(
            message->text(), message->attributes(), message->width(), message->height());
        EXPECT_EQ(laidOut.lines.size(), 2) << text.toStdString();
        EXPECT_FALSE(laidOut.truncated) << text.toStdString();
        EXPECT_GE(laidOut.lines.last().size(), 3) << laidOut.lines.join('|').toStdString();
        ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
        // Count drops to zero only once the leaving animation has finished, hence the settle.
        settle();
        EXPECT_EQ(manager()->count(), 0);
    }
}

// FakeClock drives the spinner's ticks, so the rotation is exact. Three ticks give three steps,
// within 1e-5.
TEST_F(QXAlertViewManagerTest, LoadingTurnsStopsWhenCoveredAndComesBackUpright)
{
    FakeClock clock;
    manager()->showLoadingView(QStringLiteral("正在加载..."));
    QXAlertStage* loading = manager()->stageView();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->isLoading());
    EXPECT_EQ(
        QRectF(loading->alertView()->geometry()).center(), QPointF(QXAlertStage::kScreenCentre));
    EXPECT_EQ(loading->loadingLabel()->text(), QStringLiteral("正在加载..."));
    // The caption sits ten pixels below the spinner. QRect::bottom() is one less than the lower
    // edge, hence the extra 1.
    EXPECT_EQ(loading->loadingLabel()->y(), loading->alertView()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(Animator::opacity(loading->backdropView()), QXAlertStage::kBackdropOpacity);
    keepScreenshot(QStringLiteral("shell-loading.png"));

    clock.advance(3 * QXAlertStage::kLoadingTickMs);
    EXPECT_NEAR(loading->loadingRotation(), 3 * QXAlertStage::kLoadingStep, 1e-5);

    // The alert pushed over the indicator uses the same stage, so the window still holds one
    // overlay. It shows the default title and single button that showAlertView gives.
    manager()->showAlertView(QStringLiteral("服务器正在维护"));
    EXPECT_EQ(manager()->count(), 2);
    EXPECT_EQ(shownTitle(), QStringLiteral("注意!"));
    EXPECT_EQ(manager()->stageView()->messageLabel()->text(), QStringLiteral("服务器正在维护"));
    ASSERT_NE(manager()->stageView()->leftButton(), nullptr);
    EXPECT_EQ(manager()->stageView()->leftButton()->title(), QStringLiteral("确定"));
    EXPECT_EQ(m_window.overlays().size(), 1) << "the indicator vanished at once";

    // After the answer the covered indicator is rebuilt, not restored. Its rotation starts again
    // at zero and turns one step for each tick.
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    QXAlertStage* back = manager()->stageView();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isLoading());
    EXPECT_TRUE(back->isLoadingTurning());
    EXPECT_EQ(back->loadingRotation(), 0) << "freshly built";
    clock.advance(QXAlertStage::kLoadingTickMs);
    EXPECT_NEAR(back->loadingRotation(), QXAlertStage::kLoadingStep, 1e-5);

    manager()->dismiss();
    settle();
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

// Two indicators need two dismisses. The second may come after the first has settled or while the
// first still animates. Either way the stack ends empty, with no dismissal in progress and no
// overlay.
TEST_F(QXAlertViewManagerTest, NestedLoadingIndicatorsEndOneDismissEach)
{
    // Replies may come one after the other or both within the 0.2 s of a dismissal.
    for (const bool together : { false, true }) {
        SCOPED_TRACE(together ? "second dismiss while the first animates" : "one at a time");
        manager()->showLoadingView(QStringLiteral("第一个"));
        manager()->showLoadingView(QStringLiteral("第二个"));
        EXPECT_EQ(manager()->stageView()->loadingLabel()->text(), QStringLiteral("第二个"));
        manager()->dismiss();
        // One at a time: the covered indicator must come back with its own caption before the
        // second dismiss.
        if (!together) {
            settle();
            ASSERT_NE(manager()->stageView(), nullptr);
            EXPECT_EQ(manager()->stageView()->loadingLabel()->text(), QStringLiteral("第一个"))
                << "the covered indicator comes back";
        }
        manager()->dismiss();
        settle();
        EXPECT_EQ(manager()->count(), 0);
        EXPECT_FALSE(manager()->isDismissing());
        EXPECT_EQ(manager()->stageView(), nullptr);
        EXPECT_TRUE(m_window.overlays().isEmpty());
    }
}

// A failure first starts the indicator's dismissal, which shows in isDismissing. After settle it
// is the only entry, a one-button alert with one button and no right button, at fixed rects.
TEST_F(QXAlertViewManagerTest, FailureTakesTheIndicatorsPlace)
{
    manager()->showLoadingView(QStringLiteral("正在提交"));
    manager()->dismissWithFailedTitle(QStringLiteral("提交失败"), QStringLiteral("网络不可用"));
    EXPECT_TRUE(manager()->isDismissing());
    settle();
    ASSERT_EQ(manager()->count(), 1);
    EXPECT_EQ(manager()->topEntry()->alertType(), QXAlertTypeOneButton);
    EXPECT_EQ(shownTitle(), QStringLiteral("提交失败"));
    QXAlertStage* stage = manager()->stageView();
    EXPECT_EQ(stage->messageLabel()->text(), QStringLiteral("网络不可用"));
    EXPECT_EQ(stage->leftButton()->geometry(), QRect(90, 107, 90, 44)) << "one button, centred";
    EXPECT_EQ(stage->rightButton(), nullptr);
    EXPECT_EQ(stage->alertView()->geometry(), QRect(20, 153, 280, 175));

    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

TEST_F(QXAlertViewManagerTest, FailureWithoutAnIndicatorOnTopIsStillShown)
{
    // With no indicator to stand in for, the failure is pushed as a new alert, not dropped.
    manager()->dismissWithFailedTitle(QStringLiteral("失败"), QStringLiteral("没有指示器"));
    EXPECT_EQ(shownTitle(), QStringLiteral("失败")) << "not lost";
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(manager()->count(), 0);

    // Over a question: the failure shows on top and the question comes back unanswered;
    // the indicator the failure belongs to ends.
    int answers = 0;
    manager()->showLoadingView(QStringLiteral("正在删除"));
    // The indicator sits under the question here, so the failure's indicator is covered when it is
    // asked for.
    manager()->createAlertViewWithTitleDeleteButton(QStringLiteral("删除"),
        QStringLiteral("确定删除吗?"), QStringLiteral("删除"), QStringLiteral("取消"),
        [&](bool) { ++answers; });
    manager()->show();
    manager()->dismissWithFailedTitle(QStringLiteral("删除失败"), QStringLiteral("请重试"));
    EXPECT_EQ(shownTitle(), QStringLiteral("删除失败"));
    // Two entries remain, the question and the failure on top of it.
    EXPECT_EQ(manager()->count(), 2) << "the indicator under the question has ended";
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("删除"));
    // Answering the failure must not answer the question underneath.
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(answer(QStringLiteral("取消")).ok);
    settle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

// One row of the left and right button table: which builder is used, which label is tapped, and
// the answer the block must get.
struct QuestionCase
{
    const char* name;
    bool deleting;
    QString tap;
    bool expected;
};

// For both builders the block gets true for the left button and false for the right one. It runs
// only after the panel has left, while its entry is still counted.
TEST_F(QXAlertViewManagerTest, LeftButtonSaysYesRightButtonSaysNoAfterThePanelLeft)
{
    const QList<QuestionCase> cases = {
        { "confirm, left", false, QStringLiteral("退出"), true },
        { "confirm, right", false, QStringLiteral("取消"), false },
        { "delete, left", true, QStringLiteral("删除"), true },
        { "delete, right", true, QStringLiteral("取消"), false },
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> heard;
        int countWhenAnswered = -1;
        bool panelGoneWhenAnswered = false;
        // Records what the block saw when it ran, so its timing against the pop and the stage can
        // be checked after settle.
        auto block = [&](bool yes) {
            heard = yes;
            countWhenAnswered = manager()->count();
            panelGoneWhenAnswered = manager()->stageView() == nullptr;
        };
        const QString left = c.deleting ? QStringLiteral("删除") : QStringLiteral("退出");
        if (c.deleting) {
            manager()->createAlertViewWithTitleDeleteButton(QStringLiteral("删除照片"),
                QStringLiteral("删除后无法恢复"), left, QStringLiteral("取消"), block);
        } else {
            manager()->createAlertViewWithTitle(QStringLiteral("退出登录"),
                QStringLiteral("确定要退出吗?"), left, QStringLiteral("取消"), block);
        }
        manager()->show();
        QXAlertStage* stage = manager()->stageView();
        ASSERT_NE(stage, nullptr);
        // Two 90-wide buttons at x 40 and 150 leave a 20-pixel gap between them. Both sit at y 107
        // and are 44 high.
        EXPECT_EQ(stage->leftButton()->geometry(), QRect(40, 107, 90, 44));
        EXPECT_EQ(stage->rightButton()->geometry(), QRect(150, 107, 90, 44));
        // Samples one pixel inside the left button. A delete question must paint it red by a
        // margin of 60 over green, and a confirm question green by 40 over red.
        const QImage face = stage->leftButton()->grab().toImage();
        const QColor middle = face.pixelColor(8, 30);
        if (c.deleting) {
            EXPECT_GT(middle.red(), middle.green() + 60) << "red delete button";
        } else {
            EXPECT_GT(middle.green(), middle.red() + 40) << "green confirm button";
        }
        if (!c.deleting && c.expected)
            keepScreenshot(QStringLiteral("shell-two-button-alert.png"));

        ASSERT_TRUE(answer(c.tap).ok);
        // answer returns while the panel is still leaving, so the block must not have run yet.
        EXPECT_FALSE(heard.has_value()) << "not before the panel has left";
        settle();
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(*heard, c.expected);
        EXPECT_EQ(countWhenAnswered, 1) << "the block runs before the entry is popped";
        EXPECT_TRUE(panelGoneWhenAnswered);
        EXPECT_EQ(manager()->count(), 0);
        EXPECT_TRUE(m_window.overlays().isEmpty());
    }
}

// dismiss and cancel end indicators but never answer a question; only a tap on one of its buttons
// does.
TEST_F(QXAlertViewManagerTest, OnlyTheUsersTapAnswersAQuestion)
{
    int answers = 0;
    manager()->showLoadingView(QStringLiteral("正在加载"));
    manager()->createAlertViewWithTitle(QStringLiteral("解除绑定"), QStringLiteral("确定解除吗?"),
        QStringLiteral("解除"), QStringLiteral("取消"), [&](bool) { ++answers; });
    manager()->show();

    // The loading indicator's request finishes while the question is up.
    manager()->dismiss();
    settle();
    EXPECT_EQ(answers, 0);
    // The question on top stays; the dismiss ended the indicator beneath it.
    EXPECT_EQ(manager()->count(), 1) << "the covered indicator ended instead";
    EXPECT_EQ(shownTitle(), QStringLiteral("解除绑定"));
    // With only the question left, neither call finds anything to end.
    manager()->dismiss();
    manager()->cancel();
    settle();
    EXPECT_EQ(answers, 0) << "nothing else to end: the question stays";
    EXPECT_EQ(shownTitle(), QStringLiteral("解除绑定"));

    // A point above the panel, on the backdrop, which must keep the tap from the screen beneath.
    ASSERT_TRUE(m_driver->tapAt(QPoint(160, 60)).ok);
    EXPECT_EQ(m_behindTaps, 0) << "the backdrop takes touches outside the panel";

    ASSERT_TRUE(answer(QStringLiteral("解除")).ok);
    settle();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

// While the top alert leaves, a second tap, a dismiss and a cancel must not reach the alert
// beneath. Its block stays unrun and it is shown next.
TEST_F(QXAlertViewManagerTest, SecondDismissWhileOneLeavesTakesNothingMore)
{
    int firstAnswers = 0;
    int secondAnswers = 0;
    manager()->createAlertViewWithTitle(QStringLiteral("第一"), QStringLiteral("一"),
        QStringLiteral("好"), [&](bool) { ++firstAnswers; });
    manager()->show();
    manager()->createAlertViewWithTitle(QStringLiteral("第二"), QStringLiteral("二"),
        QStringLiteral("好"), [&](bool) { ++secondAnswers; });
    manager()->show();

    ASSERT_TRUE(answer(QStringLiteral("好")).ok);
    EXPECT_TRUE(manager()->isDismissing());
    // A quick second tap, and code that dismisses and fails at the same time.
    m_driver->tapAt(QPoint(160, 281));
    manager()->dismiss();
    manager()->cancel();
    settle();
    EXPECT_EQ(secondAnswers, 1);
    EXPECT_EQ(firstAnswers, 0) << "the covered alert was not taken along";
    EXPECT_EQ(shownTitle(), QStringLiteral("第一"));
    EXPECT_EQ(manager()->count(), 1);
}

// An entry created during a dismissal is pushed under the leaving one and marked to show. show()
// leaves the leaving stage in place, and the new entry appears once the dismissal ends.
TEST_F(QXAlertViewManagerTest, EntriesQueuedDuringADismissalShowWhenItEnds)
{
    manager()->showLoadingView(QStringLiteral("保存中"));
    manager()->dismiss();
    ASSERT_TRUE(manager()->isDismissing());
    manager()->createAlertViewWithTitle(
        QStringLiteral("提示"), QStringLiteral("保存成功"), QStringLiteral("好"));
    ASSERT_EQ(manager()->count(), 2);
    EXPECT_TRUE(manager()->entryAt(0)->isShowing()) << "marked to show, under the leaving one";
    // show() now would bring the leaving indicator back; it waits instead.
    QXAlertStage* leaving = manager()->stageView();
    manager()->show();
    EXPECT_EQ(manager()->stageView(), leaving);
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("提示"));
    EXPECT_EQ(manager()->count(), 1);
}

// The failure is asked for while the second indicator leaves. After settle it is the only entry,
// so the first indicator ended as well.
TEST_F(QXAlertViewManagerTest, FailureDuringADismissalShowsWhenItEnds)
{
    manager()->showLoadingView(QStringLiteral("一"));
    manager()->showLoadingView(QStringLiteral("二"));
    manager()->dismiss();
    manager()->dismissWithFailedTitle(QStringLiteral("失败"), QStringLiteral("第一个请求失败"));
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("失败"));
    EXPECT_EQ(manager()->count(), 1) << "both indicators ended";
}

// show, dismiss and cancel do nothing on an empty stack.
TEST_F(QXAlertViewManagerTest, EmptyStackAndCleanUpAreQuiet)
{
    manager()->show();
    manager()->dismiss();
    manager()->cancel();
    settle();
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());

    int answers = 0;
    manager()->createAlertViewWithTitle(QStringLiteral("标题"), QStringLiteral("内容"),
        QStringLiteral("好"), [&](bool) { ++answers; });
    manager()->show();
    ASSERT_TRUE(answer(QStringLiteral("好")).ok);
    // Called while the answered alert is leaving. It drops the entry, its block and the dismissal
    // state, yet the manager takes new entries afterwards.
    manager()->cleanupAllViews();
    settle();
    EXPECT_EQ(answers, 0) << "no block after a clean-up";
    EXPECT_FALSE(manager()->isDismissing());
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());

    manager()->showLoadingView(QStringLiteral("再来"));
    EXPECT_NE(manager()->stageView(), nullptr) << "works again afterwards";
}

// The stage is parented to the key window. If that window is destroyed mid-dismissal, the manager
// must not stay dismissing, and the next alert goes to the current key window.
TEST_F(QXAlertViewManagerTest, AWindowThatGoesDoesNotLeaveTheStackWaiting)
{
    {
        Window other;
        other.makeKeyAndVisible();
        manager()->showLoadingView(QStringLiteral("加载"));
        ASSERT_EQ(manager()->stageView()->parentWidget(), &other);
        manager()->dismiss();
    }
    m_window.makeKeyAndVisible();
    settle();
    EXPECT_FALSE(manager()->isDismissing());
    EXPECT_EQ(manager()->count(), 0);
    manager()->showAlertView(QStringLiteral("还能用"));
    EXPECT_EQ(manager()->stageView()->parentWidget(), &m_window);
}

TEST_F(QXAlertViewManagerTest, DriverWaitsForTheAlertToShow)
{
    // The alert appears 100 ms after the command is given, so the driver's alert command must wait
    // for it instead of failing at once.
    QTimer::singleShot(
        100, &m_window, [] { manager()->showAlertView(QStringLiteral("稍后出现")); });
    EXPECT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(manager()->count(), 0);
}

// At real speed the panel starts above its resting y of 153 and drops to it. On dismiss it rises
// while still the stage, and the entry is counted until the rise finishes.
TEST_F(QXAlertViewManagerTest, PanelDropsInFromAboveAndLeavesUpwards)
{
    Animator::setTimeScale(1);
    manager()->showAlertView(QStringLiteral("动画"));
    QXAlertStage* stage = manager()->stageView();
    EXPECT_LT(stage->alertView()->y(), 153) << "on its way down";
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->alertView()->y() == 153; }, 2000));
    manager()->dismiss();
    ASSERT_EQ(manager()->stageView(), stage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage->alertView()->y() < 153; }, 2000))
        << "rising out";
    ASSERT_EQ(manager()->stageView(), stage) << "still there on its way out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager()->count() == 0; }, 2000));
    settle();
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

// The indicator takes focus from the field, and the failure that replaces it keeps it. Only
// answering the last alert gives focus back to the field.
TEST_F(QXAlertViewManagerTest, TheFieldBelowGetsTheKeyboardBackAtTheEnd)
{
    auto* field = new QLineEdit(m_window.rootScreen());
    field->setGeometry(10, 10, 200, 30);
    field->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    field->setFocus();
    manager()->showLoadingView(QStringLiteral("发送中"));
    EXPECT_FALSE(field->hasFocus());
    manager()->dismissWithFailedTitle(QStringLiteral("发送失败"), QStringLiteral("请重试"));
    settle();
    EXPECT_FALSE(field->hasFocus()) << "the failure alert has it now";
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_TRUE(field->hasFocus());
}

// Where the keys go around a one-button alert: which field had them before it, which
// one the app names while it is up, and which one takes the typing once it is closed.
struct AlertFocusCase
{
    const char* name;
    int before; // index of the focused field, -1: none
    int namedWhileUp; // -1: the app moves nothing
    int after; // the field that takes the typing once the alert is closed
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const AlertFocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class QXAlertFocusTest : public QXAlertViewManagerTest,
                         public ::testing::WithParamInterface<AlertFocusCase>
{
};

// Two fields stacked 40 pixels apart. Keys typed while the alert is up must reach neither field.
// After the alert closes, typing goes to the field named while it was up, or else to the one
// focused before.
TEST_P(QXAlertFocusTest, TheFieldNamedWhileTheAlertIsUpTakesTheTypingAfterIt)
{
    const AlertFocusCase& c = GetParam();
    QLineEdit* fields[2] = {};
    for (int i = 0; i < 2; ++i) {
        fields[i] = new QLineEdit(m_window.rootScreen());
        fields[i]->setGeometry(10, 10 + 40 * i, 200, 30);
        fields[i]->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    if (c.before >= 0)
        fields[c.before]->setFocus();
    manager()->showAlertView(QStringLiteral("请输入昵称"));
    if (c.namedWhileUp >= 0)
        fields[c.namedWhileUp]->setFocus();
    settle();
    // Keys typed while the alert is up reach no field under it.
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClicks(focused, QStringLiteral("x"));
    for (QLineEdit* field : fields)
        EXPECT_EQ(field->text().toStdString(), "") << "typed under the alert";

    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    // The driver types into whatever holds focus after the alert, so failure here means no widget
    // took it.
    ASSERT_TRUE(m_driver->type(QStringLiteral("lulu")).ok) << "nothing takes the typing";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fields[i]->text().toStdString(), i == c.after ? "lulu" : "") << "field " << i;
}

// Naming a field while the alert is up wins, whether it is the same field or another. With no
// focus before, the named one still gets the typing. Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(Focus, QXAlertFocusTest,
    ::testing::Values(AlertFocusCase { "NothingMovesIt", 0, -1, 0 },
        AlertFocusCase { "TheAppNamesAnotherField", 1, 0, 0 },
        AlertFocusCase { "TheAppNamesTheFieldThatHadIt", 1, 1, 1 },
        AlertFocusCase { "NoFieldBefore", -1, 1, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Entries belong to the screen or handler that asked for them.
class QXAlertViewOwnerTest : public QXAlertViewManagerTest
{
};

// dismiss with an owner ends that owner's indicator even when another covers it. A stranger's
// dismiss, or one with no owner, then ends nothing.
TEST_F(QXAlertViewOwnerTest, DismissEndsTheCallersOwnIndicatorNotTheOneOnTop)
{
    QObject first;
    QObject second;
    manager()->showLoadingView(QStringLiteral("第一个"), &first);
    manager()->showLoadingView(QStringLiteral("第二个"), &second);
    ASSERT_EQ(manager()->count(), 2);

    manager()->dismiss(&first);
    settle();
    ASSERT_EQ(manager()->count(), 1);
    EXPECT_EQ(manager()->topEntry()->message(), QStringLiteral("第二个"));
    ASSERT_NE(manager()->stageView(), nullptr);
    EXPECT_EQ(manager()->stageView()->loadingLabel()->text(), QStringLiteral("第二个"))
        << "the other caller's indicator stays on the screen";

    manager()->dismiss(&first);
    manager()->dismiss();
    settle();
    EXPECT_EQ(manager()->count(), 1) << "neither a stranger nor an anonymous call ends it";

    // A failure ends the caller's indicator and is told on top of the other one.
    manager()->showLoadingView(QStringLiteral("第三个"), &first);
    // The second owner's indicator lies under the first owner's. The failure ends it where it lies
    // and is shown on top, leaving the first owner's indicator at index 0.
    manager()->dismissWithFailedTitle(QStringLiteral("失败"), QStringLiteral("请重试"), &second);
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("失败"));
    ASSERT_EQ(manager()->count(), 2);
    EXPECT_EQ(manager()->entryAt(0)->message(), QStringLiteral("第三个"));
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    // The first owner's own dismiss ends its remaining indicator and empties the stack.
    manager()->dismiss(&first);
    settle();
    EXPECT_EQ(manager()->count(), 0);
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

// Destroying an owner at once removes its covered indicator and drops its question's block, though
// the question stays to be read. An indicator on top leaves by a normal dismissal.
TEST_F(QXAlertViewOwnerTest, AnOwnerThatGoesTakesItsIndicatorsAndBlocksWithIt)
{
    auto screen = std::make_unique<QObject>();
    QObject other;
    int answers = 0;
    manager()->showLoadingView(QStringLiteral("其他"), &other);
    manager()->showLoadingView(QStringLiteral("被盖住的"), screen.get());
    manager()->createAlertViewWithTitle(
        QStringLiteral("删除"), QStringLiteral("确定删除吗?"), QStringLiteral("删除"),
        QStringLiteral("取消"), [&](bool) { ++answers; }, screen.get());
    manager()->show();
    ASSERT_EQ(manager()->count(), 3);

    // The owner goes while its question is on top and its indicator is under it.
    screen.reset();
    settle();
    ASSERT_EQ(manager()->count(), 2) << "the covered indicator ended at once";
    EXPECT_EQ(shownTitle(), QStringLiteral("删除")) << "the question stays to be read";
    ASSERT_TRUE(answer(QStringLiteral("删除")).ok);
    settle();
    EXPECT_EQ(answers, 0) << "its block went with its owner";
    ASSERT_EQ(manager()->count(), 1);
    EXPECT_EQ(manager()->stageView()->loadingLabel()->text(), QStringLiteral("其他"));

    // An indicator on the screen leaves as a dismissal would.
    auto handler = std::make_unique<QObject>();
    manager()->showLoadingView(QStringLiteral("正在保存"), handler.get());
    // This indicator is on top, so it leaves by an animated dismissal, shown by isDismissing,
    // rather than at once.
    handler.reset();
    EXPECT_TRUE(manager()->isDismissing());
    settle();
    ASSERT_EQ(manager()->count(), 1);
    EXPECT_EQ(manager()->stageView()->loadingLabel()->text(), QStringLiteral("其他"));
}

// An owned indicator becomes the timeout failure after exactly kLoadingTimeoutMs, not one
// millisecond before. The failure keeps the owner, so only that owner's dismiss closes it.
TEST_F(QXAlertViewOwnerTest, AnIndicatorWithoutAnswerGivesWayToTheFailureAfterTheTimeOut)
{
    FakeClock clock;
    QObject screen;
    QObject other;
    manager()->showLoadingView(QStringLiteral("正在加载"), &screen);
    // One millisecond short of the timeout; the indicator must still be loading.
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs - 1);
    settle();
    EXPECT_EQ(manager()->count(), 1);
    EXPECT_TRUE(manager()->topEntry()->isLoading());

    clock.advance(1);
    settle();
    ASSERT_EQ(manager()->count(), 1);
    EXPECT_EQ(manager()->topEntry()->alertType(), QXAlertTypeOneButton);
    EXPECT_EQ(shownTitle(), QXAlertViewManager::kLoadingTimeoutTitle);
    EXPECT_EQ(
        manager()->stageView()->messageLabel()->text(), QXAlertViewManager::kLoadingTimeoutMessage);
    manager()->dismiss(&other);
    settle();
    EXPECT_EQ(manager()->count(), 1) << "the failure is the caller's";
    manager()->dismiss(&screen); // the answer, late: it closes the failure
    settle();
    EXPECT_EQ(manager()->count(), 0);

    // Covered by someone else's question: it ends where it is and the failure is told on
    // top; an indicator that was answered in time tells nothing later.
    manager()->showLoadingView(QStringLiteral("很快"), &other);
    manager()->dismiss(&other);
    settle();
    manager()->showLoadingView(QStringLiteral("很慢"), &screen);
    manager()->createAlertViewWithTitle(
        QStringLiteral("退出"), QStringLiteral("确定退出吗?"), QStringLiteral("退出"),
        QStringLiteral("取消"), [](bool) {}, &other);
    manager()->show();
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs);
    settle();
    EXPECT_EQ(shownTitle(), QXAlertViewManager::kLoadingTimeoutTitle);
    ASSERT_EQ(manager()->count(), 2);
    // The question is the lower of the two entries left.
    EXPECT_EQ(manager()->entryAt(0)->title(), QStringLiteral("退出"));
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("退出"));
    ASSERT_TRUE(answer(QStringLiteral("取消")).ok);
    settle();
    EXPECT_EQ(manager()->count(), 0);
}

// While a request its owner holds is on its way, the indicator follows that request's
// end rather than its own clock: the requests end by themselves (idle time-out,
// deadline), and whoever sent them answers the indicator.
TEST_F(QXAlertViewOwnerTest, AnIndicatorWaitsForTheEndOfItsOwnersRequests)
{
    FakeClock clock;
    FakeServer server;
    ASSERT_TRUE(server.listen());
    FakeServerReply hang;
    hang.hang = true;
    // Every GET hangs, so a request stays in flight until it is cancelled or its holder is
    // destroyed.
    server.route("GET", QStringLiteral("**"), hang);
    RequestQueue queue;
    QObject screen;
    // A child of the screen. The test expects requests held by it to keep the screen's indicator
    // waiting.
    auto* handler = new QObject(&screen);
    // Each request is built with the given holder and queued. The QPointer goes null if the
    // request is deleted.
    const auto send = [&](QObject* holder) {
        auto* request
            = new Request(QUrl(server.baseUrl() + QStringLiteral("slow.cn.json")), holder);
        queue.add(request);
        return QPointer<Request>(request);
    };
    const auto loadingOnTop
        = [] { return manager()->topEntry() && manager()->topEntry()->isLoading(); };

    const QPointer<Request> first = send(handler);
    manager()->showLoadingView(QStringLiteral("正在发布"), &screen);
    // Three timeouts pass with no failure, because the held request is still in flight.
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs * 3);
    settle();
    EXPECT_TRUE(loadingOnTop());

    // Its end sends the next one: the indicator waits for that one too.
    QPointer<Request> second;
    // Sending a new request from the cancel slot gives the indicator a fresh request to wait for.
    QObject::connect(first, &Request::cancelled, handler, [&] { second = send(handler); });
    first->cancel();
    settle();
    ASSERT_TRUE(second);
    EXPECT_TRUE(loadingOnTop());
    // An end nobody answers leaves it nothing to wait for: the failure takes its place,
    // whether the request ended or went with its holder.
    second->cancel();
    // Waits up to 5000 ms of real time for the timeout failure's title.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return shownTitle() == QXAlertViewManager::kLoadingTimeoutTitle; }, 5000));
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();
    EXPECT_EQ(manager()->count(), 0);
    auto* holder = new QObject(handler);
    send(holder);
    manager()->showLoadingView(QStringLiteral("正在保存"), &screen);
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs);
    settle();
    EXPECT_TRUE(loadingOnTop());
    // Destroying the holder ends its request, and with it the indicator's wait.
    delete holder;
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return shownTitle() == QXAlertViewManager::kLoadingTimeoutTitle; }, 5000));
    ASSERT_TRUE(answer(QStringLiteral("确定")).ok);
    settle();

    // An end its sender answers tells nothing more.
    const QPointer<Request> answered = send(handler);
    // This request's end is answered by dismissing the screen's indicator, so no failure follows
    // and the stack ends empty.
    QObject::connect(
        answered, &Request::cancelled, &screen, [&screen] { manager()->dismiss(&screen); });
    manager()->showLoadingView(QStringLiteral("正在保存"), &screen);
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs);
    answered->cancel();
    settle();
    EXPECT_EQ(manager()->count(), 0);

    // Another owner's request keeps nobody else's indicator up.
    QObject other;
    // busy is held under the screen, not under other. other's indicator therefore times out while
    // busy is still in flight.
    const QPointer<Request> busy = send(handler);
    manager()->showLoadingView(QStringLiteral("其他"), &other);
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs);
    settle();
    EXPECT_EQ(shownTitle(), QXAlertViewManager::kLoadingTimeoutTitle);
    EXPECT_TRUE(busy && busy->isInFlight());
}

} // namespace
