/*
 * Drives ActionSheet through the shared OverlayTest fixture. Each test builds a sheet, shows it
 * over the fixture's window, and checks its button indexes, its layout against Window::kWidth and
 * kHeight, and which action a tap runs. Taps go through m_driver, which finds a button by its
 * title or taps a point. m_behindTaps counts the taps that reach the widget behind the overlay.
 * settle() runs before any check that needs a dismissed sheet to be deleted.
 */
#include "platform/kit/ActionSheet.h"

#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "support/OverlayTestSupport.h"

#include <QPointer>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ActionSheetTest = OverlayTest;

TEST_F(ActionSheetTest, DestructiveFirstOthersThenCancelDrawnAtTheBottom)
{
    // Indexes follow the constructor order: the destructive button is 0, the others are 1 and 2,
    // and cancel comes last at 3, which is also where it is drawn.
    auto* sheet = new ActionSheet(QStringLiteral("修改头像"), QStringLiteral("取消"),
        QStringLiteral("删除头像"),
        { QStringLiteral("从相册选择照片"), QStringLiteral("拍摄照片") });
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitle(2), QStringLiteral("拍摄照片"));
    sheet->showInView(m_window.rootScreen());

    const QRect frame = sheet->sheet()->geometry();
    // QRect::bottom is top + height - 1, so a sheet touching the window's lower edge reports
    // kHeight - 1.
    EXPECT_EQ(frame.bottom(), Window::kHeight - 1) << "rests on the bottom edge";
    EXPECT_EQ(frame.width(), Window::kWidth);
    EXPECT_EQ(frame.height(), sheet->sheetHeight());
    // Each button must start below the one before it, beginning under the title label, so the loop
    // walks indexes 0 to 3 and carries the last bottom forward.
    int lastTop = sheet->titleLabel()->geometry().bottom();
    for (int index : { 0, 1, 2, 3 }) {
        const QRect b = sheet->button(index)->geometry();
        EXPECT_GT(b.top(), lastTop) << index;
        EXPECT_EQ(b.height(), ActionSheet::kButtonHeight);
        lastTop = b.bottom();
    }
    // Compares the gap above cancel (3 after 2) with the gap between two ordinary buttons (2 after
    // 1); the first must be larger.
    EXPECT_GT(sheet->button(3)->geometry().top() - sheet->button(2)->geometry().bottom(),
        sheet->button(2)->geometry().top() - sheet->button(1)->geometry().bottom())
        << "cancel set apart";
    keepScreenshot(QStringLiteral("kit-action-sheet.png"));
    sheet->dismissWithClickedButtonIndex(3, false);
}

TEST_F(ActionSheetTest, TapAnswersWithTheIndexAndTheSheetSlidesAway)
{
    QObject context;
    QList<int> answers;
    QPointer<ActionSheet> sheet
        = new ActionSheet(QStringLiteral("分享"), QStringLiteral("取消"), QString(),
            { QStringLiteral("新浪微博分享"), QStringLiteral("腾讯微博分享"),
                QStringLiteral("短信分享") });
    sheet->setHandler(&context, [&](int index) { answers.append(index); });
    int dismissedWith = -1;
    QObject::connect(sheet, &ActionSheet::dismissed, [&](int index) { dismissedWith = index; });
    sheet->showInView();

    // A point near the top of the window lies in the dimmed area above the sheet; the tap must
    // neither reach the widget behind nor close the sheet.
    ASSERT_TRUE(m_driver->tapAt(QPoint(160, 40)).ok);
    EXPECT_EQ(m_behindTaps, 0) << "the dimmed window takes the touch";
    EXPECT_TRUE(sheet->isShowing());

    ASSERT_TRUE(m_driver->tap(QStringLiteral("短信分享")).ok);
    EXPECT_EQ(answers, QList<int> { 2 });
    // Its result is not asserted, because the sheet is already leaving after the first answer.
    m_driver->tap(QStringLiteral("取消"));
    settle();
    EXPECT_EQ(answers, QList<int> { 2 }) << "one answer per sheet";
    EXPECT_EQ(dismissedWith, 2);
    // The QPointer turns null only once the sheet has been deleted, which settle() lets happen.
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(m_window.overlays().isEmpty());
}

TEST_F(ActionSheetTest, ChoicesDoTheirOwnActionsWhileTheOwnerLives)
{
    struct Case
    {
        const char* name;
        QString tap;
        bool ownerGone;
        QStringList expected;
    };
    const Case cases[] = {
        { "a choice", QStringLiteral("复制"), false, { QStringLiteral("copy") } },
        { "another choice", QStringLiteral("保存"), false, { QStringLiteral("save") } },
        { "cancel", QStringLiteral("取消"), false, {} },
        { "owner gone", QStringLiteral("保存"), true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh owner, so the owner gone case can destroy its own before the tap.
        auto owner = std::make_unique<QObject>();
        QStringList done;
        QPointer<ActionSheet> sheet = new ActionSheet(owner.get(), QString(),
            { { QStringLiteral("保存"), [&] { done << QStringLiteral("save"); } },
                { QStringLiteral("复制"), [&] { done << QStringLiteral("copy"); } } },
            QStringLiteral("取消"));
        // The two choices take 0 and 1 in the order given, so cancel, passed last, gets index 2.
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        sheet->showInView();
        EXPECT_GT(sheet->button(2)->geometry().top(), sheet->button(1)->geometry().bottom())
            << "cancel at the bottom";
        if (c.ownerGone)
            owner.reset();
        ASSERT_TRUE(m_driver->tap(c.tap).ok);
        settle();
        EXPECT_EQ(done, c.expected);
        // Even when the owner is gone and no action runs, the tap still removes the sheet.
        EXPECT_TRUE(sheet.isNull());
    }
}

TEST_F(ActionSheetTest, PickerSheetHoldsAContentViewAndButtonsInOneRow)
{
    auto* sheet = new ActionSheet(QStringLiteral("定位城市"));
    EXPECT_EQ(sheet->addButton(QStringLiteral("取消")), 0);
    EXPECT_EQ(sheet->addButton(QStringLiteral("确定")), 1);
    sheet->setCancelButtonIndex(0);
    sheet->setButtonsInOneRow(true);
    auto* picker = new QWidget;
    picker->resize(100, 162);
    // The content view keeps its 162 pixel height but is stretched to the window width, and the
    // one-row buttons sit side by side below it.
    sheet->setContentView(picker, true);
    sheet->showInView();

    EXPECT_EQ(picker->geometry().width(), Window::kWidth);
    EXPECT_EQ(picker->height(), 162);
    const QRect cancel = sheet->button(0)->geometry();
    const QRect confirm = sheet->button(1)->geometry();
    EXPECT_EQ(cancel.top(), confirm.top());
    EXPECT_LT(cancel.right(), confirm.left());
    EXPECT_GT(cancel.top(), picker->geometry().bottom());
    // The shown sheet is the overlay ChoiceOverlay reports as answerable, and answerButton finds
    // its buttons by title.
    EXPECT_EQ(ChoiceOverlay::answerableOverlay(&m_window), sheet);

    QList<int> answers;
    QObject context;
    sheet->setHandler(&context, [&](int index) { answers.append(index); });
    Button* confirmButton = ChoiceOverlay::answerButton(&m_window, QStringLiteral("确定"));
    ASSERT_EQ(confirmButton, sheet->button(1));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("确定")).ok);
    EXPECT_EQ(answers, QList<int> { 1 });
}

TEST_F(ActionSheetTest, NothingBehindShowsThroughTheSheet)
{
    // A loud red behind the sheet; the sheet's title band must stay its own grey.
    m_behind->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0); border: none;"));
    auto* sheet = new ActionSheet(QStringLiteral("定位城市"));
    sheet->addButton(QStringLiteral("取消"));
    sheet->showInView();
    settle();
    const QImage shot = m_window.grab().toImage();
    // sheet() geometry is relative to the ActionSheet, so it is shifted by the ActionSheet's
    // position in the window to line up with the grabbed image.
    const QRect frame = sheet->sheet()->geometry().translated(sheet->mapTo(&m_window, QPoint()));
    for (const QPoint& at : { frame.topLeft() + QPoint(4, 6), frame.topLeft() + QPoint(4, 20),
             QPoint(frame.right() - 4, frame.top() + 12) }) {
        // The grab is in device pixels, so each logical point is scaled by the device pixel ratio.
        // Red and green within 2 of each other means grey, not the red behind.
        const QColor seen = shot.pixelColor(at * shot.devicePixelRatio());
        EXPECT_LE(std::abs(seen.red() - seen.green()), 2) << at.x() << "," << at.y();
    }
}

TEST_F(ActionSheetTest, SlidesUpFromBelowTheWindow)
{
    // At time scale 0 the end state is immediate, so a small nonzero scale is needed for the sheet
    // to be caught mid-slide.
    Animator::setTimeScale(0.2);
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
        { QStringLiteral("保存"), QStringLiteral("复制") });
    sheet->showInView();
    EXPECT_GT(sheet->sheet()->y(), Window::kHeight - sheet->sheetHeight()) << "still on its way";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sheet->sheet()->y() == Window::kHeight - sheet->sheetHeight(); }, 2000));
    // With an empty title the title label is hidden, and the first button moves up near the top of
    // the sheet.
    EXPECT_FALSE(sheet->titleLabel()->isVisible()) << "no title, no title row";
    EXPECT_LT(sheet->button(0)->y(), 20);
}

} // namespace
