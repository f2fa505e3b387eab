/*
 * Runs six cases of a first question, raised either as a kit AlertView or from the shell's alert
 * stack, whose confirming button opens a kit alert, an action sheet or a stack alert, with
 * animations at real speed. A Qt message handler collects warnings that mention QPainter or paint
 * into one static list. SetUp saves the earlier handler before installing this one, and TearDown
 * puts the earlier one back. Each case waits for the button, repaints until animations settle, and
 * answers through the driver's alert command. It then answers the second overlay the same way and
 * expects no answerable overlay and no collected warning.
 */
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertStage.h"
#include "shell/alert/QXAlertViewManager.h"
#include "support/OverlayTestSupport.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

// Answering one alert with a button that opens the next alert or sheet, with real
// animations and real painting: no widget may be painted or grabbed inside another
// widget's paint (Qt says so with QPainter and backing-store warnings).
namespace {

// A function-local static, so the list exists before the handler first runs. It is cleared in
// SetUp and again before each case.
QStringList& paintWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler g_previousHandler = nullptr;

// Keeps only warnings whose text contains QPainter or the lowercase word paint; the match is
// case-sensitive. Every message is then passed on to the handler installed before, so normal
// logging still shows.
void collectPaintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg
        && (text.contains(QLatin1String("QPainter")) || text.contains(QLatin1String("paint"))))
        paintWarnings().append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class NestedAlertPaintTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        Animator::setTimeScale(1); // the pop-in and the slides run, and are painted
        // Empties the shared manager before the shell alerts are installed, so nothing left by an
        // earlier test is stacked under the first question.
        QXAlertViewManager::resetForTests();
        installShellAlerts();
        paintWarnings().clear();
        // Installed after the reset and install steps, so warnings raised while setting up are not
        // counted. The returned handler is kept for forwarding and for TearDown.
        g_previousHandler = qInstallMessageHandler(collectPaintWarnings);
    }

    void TearDown() override
    {
        // Restored before the reset and base teardown, so warnings they raise go to the earlier
        // handler and not into the list.
        qInstallMessageHandler(g_previousHandler);
        QXAlertViewManager::resetForTests();
        OverlayTest::TearDown();
    }

    // The driver line is the word alert, a space and the button's label.
    DriverResult answer(const QString& button)
    {
        return runLine(QStringLiteral("alert ") + button);
    }

    /// Repaints the window while its animations run, until none does.
    void paintUntilStill()
    {
        // The synchronous repaint on each poll sends every animation frame through paint, where a
        // nested paint or grab would warn. Polling stops once nothing on the window reports busy,
        // within 5000 ms. On failure the busy description is printed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                m_window.repaint();
                return ScreenDriverSettle::busyWith(&m_window).isEmpty();
            },
            5000))
            << ScreenDriverSettle::busyWith(&m_window).toStdString();
    }

    void expectAnswerable(const QString& button)
    {
        // Polls for up to 3000 ms, because the button can be answered only once its overlay is up.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ChoiceOverlay::answerButton(&m_window, button) != nullptr; }, 3000))
            << button.toStdString();
    }
};

// Which kind of overlay the first question's confirming button opens.
enum class Next { KitAlert, Sheet, StackAlert };

// Each branch allocates the overlay with new and shows it by that overlay's own call. The test
// keeps no pointer and reaches it only through the driver.
void openNext(Next next)
{
    switch (next) {
    case Next::KitAlert:
        (new AlertView(QStringLiteral("第二个"), QStringLiteral("接着问"), QStringLiteral("好")))
            ->show();
        break;
    case Next::Sheet:
        (new ActionSheet(nullptr, QStringLiteral("选择"), { { QStringLiteral("拍照"), [] {} } },
             QStringLiteral("取消")))
            ->showInView();
        break;
    case Next::StackAlert:
        // Goes through the shared manager, so it stacks on a first question that came from the
        // same manager.
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(QStringLiteral("接着说"));
        break;
    }
}

TEST_F(NestedAlertPaintTest, AnsweringAnAlertThatOpensTheNextPaintsEachOnce)
{
    struct Case
    {
        const char* name;
        bool fromStack; // the first question comes from the shell's alert stack
        Next next;
        // Label of the button that answers the second overlay, kept as UTF-8 and turned into a
        // QString with fromUtf8.
        const char* nextButton;
    };
    const Case cases[] = {
        { "kit alert, then kit alert", false, Next::KitAlert, "好" },
        { "kit alert, then sheet", false, Next::Sheet, "拍照" },
        { "kit alert, then stack alert", false, Next::StackAlert, "确定" },
        { "stack question, then kit alert", true, Next::KitAlert, "好" },
        { "stack question, then sheet", true, Next::Sheet, "拍照" },
        { "stack question, then stack alert", true, Next::StackAlert, "确定" },
    };
    // All cases run on one window in one test, so each must leave nothing answerable behind. The
    // warning list is cleared first so a failure names only its own case's warnings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paintWarnings().clear();
        if (c.fromStack) {
            QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
            alerts->createAlertViewWithTitle(QStringLiteral("问题"), QStringLiteral("继续吗?"),
                QStringLiteral("继续"), QStringLiteral("取消"), [next = c.next](bool yes) {
                    if (yes)
                        openNext(next);
                });
            alerts->show();
        } else {
            auto* first = new AlertView(QStringLiteral("问题"), QStringLiteral("继续吗?"));
            first->addAction({ QStringLiteral("继续"), [next = c.next] { openNext(next); } });
            first->show();
        }
        // The same confirming label is used for both kinds of first question.
        expectAnswerable(QStringLiteral("继续"));
        paintUntilStill();
        // The next overlay is opened from inside the answer's handling; this nesting is what the
        // paint checks cover.
        ASSERT_TRUE(answer(QStringLiteral("继续")).ok);
        paintUntilStill();
        expectAnswerable(QString::fromUtf8(c.nextButton));
        ASSERT_TRUE(answer(QString::fromUtf8(c.nextButton)).ok);
        paintUntilStill();
        // Once both overlays are answered and settled, nothing answerable may remain on the
        // window.
        EXPECT_EQ(ChoiceOverlay::answerableOverlay(&m_window), nullptr);
        EXPECT_TRUE(paintWarnings().isEmpty()) << paintWarnings().join(u'\n').toStdString();
    }
}

} // namespace
