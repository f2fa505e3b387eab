/*
 * Checks how QXToolBar lays out and draws its styled buttons. With three buttons they take fixed
 * frames; four or more share the width evenly, and re-lay out on resize; one or two keep frames
 * the caller set. Buttons fire their actions, follow the bar's button style, go silent once their
 * target is destroyed, and are removed together. frames and barWith are the shared helpers.
 */
#include "shell/style/QXToolBar.h"

#include "platform/framework/StyledButton.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

using QXToolBarTest = ShellStyleTest;

// Lists the button frames in the order the buttons were added.
QList<QRect> frames(const QXToolBar& bar)
{
    QList<QRect> list;
    for (StyledButton* button : bar.buttons())
        list.append(button->geometry());
    return list;
}

// Without a parent the caller owns the bar, which is why the tests wrap it in unique_ptr. Buttons
// are titled "0", "1" and so on, target the bar itself and do nothing when tapped.
QXToolBar* barWith(int count, int width, QWidget* parent = nullptr)
{
    auto* bar = new QXToolBar(QRect(0, 0, width, 44), parent);
    bar->setStyleName(QStringLiteral("toolsBar"));
    bar->setButtonStyle(QStringLiteral("toolbarButtonForState:"));
    for (int i = 0; i < count; ++i)
        bar->addButton(QString::number(i), bar, [] {});
    return bar;
}

TEST_F(QXToolBarTest, ThreeButtonsTakeTheFixedLayoutOnAnyWidth)
{
    for (const int width : { 320, 480 }) {
        std::unique_ptr<QXToolBar> bar(barWith(3, width));
        // The frames do not change with width: 70, 110 and 70 wide, 15 apart, from x 20 to 300.
        // With a 30-point height, y is 7 in a 44-point bar.
        EXPECT_EQ(frames(*bar),
            (QList<QRect> { QRect(20, 7, 70, 30), QRect(105, 7, 110, 30), QRect(230, 7, 70, 30) }))
            << width;
    }
}

TEST_F(QXToolBarTest, FourOrMoreShareTheWidth)
{
    std::unique_ptr<QXToolBar> four(barWith(4, 320));
    // (320 - 50) / 4 = 67.5 each, 10 apart.
    EXPECT_EQ(frames(*four),
        (QList<QRect> { QRectF(10, 7, 67.5, 30).toRect(), QRectF(87.5, 7, 67.5, 30).toRect(),
            QRectF(165, 7, 67.5, 30).toRect(), QRectF(242.5, 7, 67.5, 30).toRect() }));
    four->show();
    four->resize(420, 60);
    // After the resize: (420 - 50) / 4 = 92.5 wide, and (60 - 30) / 2 = 15 from the top.
    EXPECT_EQ(four->buttons().first()->geometry(), QRectF(10, 15, 92.5, 30).toRect());
}

TEST_F(QXToolBarTest, OneOrTwoButtonsKeepTheCallersFramesAndNeverStayInvisible)
{
    std::unique_ptr<QXToolBar> bar(barWith(1, 320));
    StyledButton* first = bar->buttons().first();
    EXPECT_FALSE(first->geometry().isEmpty()) << "a button without a frame gets one";
    // Set by hand, this frame must survive the re-layout that adding a second button brings.
    first->setGeometry(100, 5, 120, 34);
    bar->addButton(QStringLiteral("二"), bar.get(), [] {});
    EXPECT_EQ(first->geometry(), QRect(100, 5, 120, 34)) << "the caller's frame wins";
    EXPECT_FALSE(bar->buttons().at(1)->geometry().isEmpty());
}

TEST_F(QXToolBarTest, ButtonsTapTheirActionsAndGoAwayTogether)
{
    QXToolBar bar(QRect(0, 0, 320, 44));
    bar.setButtonStyle(QStringLiteral("toolbarButtonForState:"));
    QStringList tapped;
    auto target = std::make_unique<QObject>();
    for (const QString& title :
        { QStringLiteral("分享"), QStringLiteral("评论"), QStringLiteral("举报") })
        bar.addButton(title, target.get(), [&tapped, title] { tapped.append(title); });
    ASSERT_EQ(bar.buttons().size(), 3);
    EXPECT_EQ(bar.buttons().at(1)->title(), QStringLiteral("评论"));
    EXPECT_EQ(bar.buttons().at(1)->selector(), QStringLiteral("toolbarButtonForState:"));
    touch::tap(bar.buttons().at(1));
    EXPECT_EQ(tapped, QStringList { QStringLiteral("评论") });

    bar.setButtonStyle(QStringLiteral("toolbarGreenButtonForState:"));
    // Changing the style also restyles buttons that already exist.
    EXPECT_EQ(bar.buttons().at(0)->selector(), QStringLiteral("toolbarGreenButtonForState:"));

    target.reset();
    // After its target is destroyed, a tap on the first button must not run its action, so tapped
    // keeps only the earlier entry.
    touch::tap(bar.buttons().at(0));
    EXPECT_EQ(tapped.size(), 1) << "nothing reaches a destroyed target";

    bar.removeButtons();
    EXPECT_TRUE(bar.buttons().isEmpty());
}

TEST_F(QXToolBarTest, DrawsTheBarAndItsButtons)
{
    std::unique_ptr<QXToolBar> bar(barWith(3, 320));
    const QImage image = bar->grab().toImage();
    keepPicture(image, QStringLiteral("tool-bar.png"));
    // The point (5, 22) is left of the first button, which starts at x 20, so it shows only the
    // bar's own fill. The point (160, 10) lies inside the middle button, which spans x 105 to 215.
    const QColor bare = image.pixelColor(5, 22);
    EXPECT_EQ(bare.alpha(), 255) << "the bar's pattern fills it";
    EXPECT_GT(bare.blue(), bare.red());
    EXPECT_NE(image.pixelColor(160, 10), bare) << "the middle button";
}

} // namespace
