/*
 * Checks how QXAlertView lays out a titled message. A message with several lines has its first
 * line shown as a bold subtitle and the rest placed in a fixed-height scroll area; a one-line
 * message has no subtitle and nothing to scroll. The first test also taps a button through the
 * overlay driver and checks that the handler receives that button's index.
 */
#include "core/splash/QXAlertView.h"

#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Label.h"
#include "support/OverlayTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four lines: the first becomes the subtitle and the other three become the scrolling description.
const QString kNetworkMessage = QStringLiteral(
    "可能原因\n1,您打开了飞行模式;\n2,你所在地区网络信号不好；\n3,服务器正在维护.");

using QXAlertViewTest = OverlayTest;

TEST_F(QXAlertViewTest, FirstLineIsABoldSecondTitleAndTheRestScrolls)
{
    // Button indexes follow the order of the titles: 关闭 is 0 and 重试 is 1.
    auto* alert = new QXAlertView(QStringLiteral("网络错误"), kNetworkMessage, QString(),
        { QStringLiteral("关闭"), QStringLiteral("重试") });
    alert->setTag(0);
    QList<int> answers;
    QObject context;
    alert->setHandler(&context, [&](int index) { answers.append(index); });
    alert->show();

    ASSERT_NE(alert->subtitleLabel(), nullptr);
    EXPECT_EQ(alert->subtitleLabel()->text(), QStringLiteral("可能原因"));
    EXPECT_TRUE(alert->subtitleLabel()->font().bold());
    EXPECT_EQ(alert->descriptionLabel()->text(),
        QStringLiteral("1,您打开了飞行模式;\n2,你所在地区网络信号不好；\n3,服务器正在维护."));
    // The scroll area keeps kMessageAreaHeight and sits below the subtitle, and the content ends
    // above the first button.
    EXPECT_EQ(alert->scrollView()->height(), QXAlertView::kMessageAreaHeight);
    EXPECT_GT(alert->scrollView()->y(), alert->subtitleLabel()->geometry().bottom());
    EXPECT_LT(alert->contentView()->geometry().bottom(), alert->button(0)->geometry().top());
    EXPECT_EQ(alert->buttonTitle(0), QStringLiteral("关闭"));
    EXPECT_EQ(alert->buttonTitle(1), QStringLiteral("重试"));
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("2,你所在地区网络信号不好；")));
    keepScreenshot(QStringLiteral("long-alert.png"));

    // The button is found by its title and tapped at its centre in window coordinates, like a user
    // touch; the handler must then receive index 1.
    Button* retry = ChoiceOverlay::answerButton(&m_window, QStringLiteral("重试"));
    ASSERT_NE(retry, nullptr);
    const DriverResult tapped = m_driver->tapAt(retry->mapTo(&m_window, retry->rect().center()));
    EXPECT_TRUE(tapped.ok) << tapped.message.toStdString();
    EXPECT_EQ(answers, QList<int> { 1 });
}

TEST_F(QXAlertViewTest, OneLineMessageHasNoSecondTitleAndLongTextsScroll)
{
    auto* plain = new QXAlertView(QStringLiteral("版本更新"), QStringLiteral("修复了一些问题"),
        QString(), { QStringLiteral("更新") });
    plain->show();
    EXPECT_EQ(plain->subtitleLabel(), nullptr);
    EXPECT_EQ(plain->descriptionLabel()->text(), QStringLiteral("修复了一些问题"));
    // A maximum of 0 means the short text fits without scrolling.
    EXPECT_EQ(plain->scrollView()->verticalScrollBar()->maximum(), 0);
    plain->dismissWithClickedButtonIndex(0, false);

    QString notes = QStringLiteral("新版本说明");
    // Twenty more lines make the description taller than kMessageAreaHeight.
    for (int i = 1; i <= 20; ++i)
        notes += QStringLiteral("\n%1. 改进了好友列表与消息提醒的体验").arg(i);
    auto* longer = new QXAlertView(QStringLiteral("版本更新"), notes, QString(),
        { QStringLiteral("暂不"), QStringLiteral("更新") });
    longer->show();
    EXPECT_EQ(longer->subtitleLabel()->text(), QStringLiteral("新版本说明"));
    EXPECT_GT(longer->descriptionLabel()->height(), QXAlertView::kMessageAreaHeight);
    EXPECT_GT(longer->scrollView()->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
    // Only the inner area grows with the text, so the panel stays within Window::kHeight.
    EXPECT_LE(longer->panel()->geometry().bottom(), Window::kHeight) << "the panel keeps its size";
}

} // namespace
