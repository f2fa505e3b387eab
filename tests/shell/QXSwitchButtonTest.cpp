/*
 * Tests QXSwitchButton, a row holding a Switch at its right edge. setOn updates both the row and
 * the switch without sending ValueChanged. A tap on the row or on the switch flips the state and
 * sends ValueChanged once.
 */
#include "shell/style/QXSwitchButton.h"

#include "platform/kit/Switch.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

using QXSwitchButtonTest = ShellStyleTest;

TEST_F(QXSwitchButtonTest, TapsFlipTheSwitchAndReportOnce)
{
    QXSwitchButton button(QRect(0, 0, 300, 44));
    EXPECT_FALSE(button.isOn());
    // 300 - 79 = 221 puts the switch against the right edge. (44 - 27) / 2 = 8.5, which rounds
    // down to y 8.
    EXPECT_EQ(button.switchButton()->geometry(), QRect(221, 8, 79, 27));
    int changes = 0;
    button.addAction(ControlEvent::ValueChanged, &button, [&changes] { ++changes; });

    button.setOn(true);
    EXPECT_TRUE(button.isOn());
    EXPECT_TRUE(button.switchButton()->isOn());
    EXPECT_EQ(changes, 0) << "code sends nothing";

    // A tap on the button beside the switch turns it off.
    touch::tap(&button, QPointF(40, 22));
    EXPECT_FALSE(button.isOn());
    EXPECT_FALSE(button.switchButton()->isOn());
    EXPECT_EQ(changes, 1);

    // A tap on the switch itself.
    touch::tap(button.switchButton());
    EXPECT_TRUE(button.isOn());
    EXPECT_EQ(changes, 2);
}

} // namespace
