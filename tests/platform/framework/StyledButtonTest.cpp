/*
 * Checks that a StyledButton takes its look from the global style sheet for its selector and
 * current control state, and that the look changes with touches, highlight and selection. Before
 * each test, SetUp installs a fresh sheet, and every button or view built afterwards reads its
 * styles from that sheet. centreOf renders a widget and samples its middle pixel, so the tests can
 * compare fill colours. Other tests cover styles and titles set per state on the button itself,
 * sizeToFit, the TouchUpInside action, and StyledView drawing a named style.
 */
#include "platform/framework/StyledButton.h"

#include "platform/framework/ImageStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/TextStyle.h"
#include "tests/platform/framework/FrameworkTestSupport.h"
#include "tests/platform/kit/TouchTestSupport.h"

namespace {

class StyledButtonTest : public FrameworkTest
{
protected:
    // Each style is registered as a callback from a state to a Style, so the sheet can build one
    // look per state. The whole global sheet is replaced here, so each test starts from these
    // three entries alone.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        auto sheet = std::make_unique<StyleSheet>();
        sheet->registerStyle(QStringLiteral("pillButton:"), [](int state) {
            return Style()
                .then(ImageStyle::stretchable(state == ControlState::Highlighted
                        ? QStringLiteral("pill-pressed.png")
                        : QStringLiteral("pill.png"),
                    6, 6))
                .then(TextStyle({ .font = Fonts::boldSystem(16), .color = Qt::white }));
        });
        sheet->registerStyle(QStringLiteral("tab:"), [](int state) {
            // Selected is tested before Highlighted. Any state matching neither comparison gets
            // the red fill, which the first check in SelectedLookWinsOverHighlighted expects.
            return Style().then(SolidFillStyle(state == ControlState::Selected ? QColor(0, 0, 200)
                    : state == ControlState::Highlighted                       ? QColor(0, 200, 0)
                                                         : QColor(200, 0, 0)));
        });
        sheet->registerStyle(QStringLiteral("header"), [](int) {
            return Style()
                .then(SolidFillStyle(QColor(66, 66, 66)))
                .then(TextStyle({ .color = Qt::white }));
        });
        StyleSheet::setGlobalStyleSheet(std::move(sheet));
    }
};

// The image is cleared to transparent first, so a pixel the widget leaves unpainted keeps alpha 0;
// the unknown-style check relies on this. For a 40 by 30 widget the sample is at (20, 15).
QColor centreOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(widget.width() / 2, widget.height() / 2);
}

} // namespace

TEST_F(StyledButtonTest, StyleFollowsTheTouch)
{
    StyledButton button(QStringLiteral("pillButton:"), QStringLiteral("完成"));
    button.resize(66, 44);
    const StylePtr normal = button.currentStyle();
    ASSERT_TRUE(normal);

    // EXPECT_EQ compares StylePtr values, so this passes only if the sheet hands back the same
    // style object for the same selector and state, and the button holds that object.
    touch::press(&button, { 10, 10 });
    const StylePtr pressed = button.currentStyle();
    EXPECT_NE(pressed, normal);
    EXPECT_EQ(pressed,
        StyleSheet::globalStyleSheet().styleWithSelector(QStringLiteral("pillButton:"), 1));

    // Moving far outside the 66 by 44 bounds drops the pressed look while the touch is still down,
    // and releasing out there leaves it normal.
    touch::move(&button, { 10, 200 });
    EXPECT_EQ(button.currentStyle(), normal);
    touch::release(&button, { 10, 200 });
    EXPECT_EQ(button.currentStyle(), normal);
}

TEST_F(StyledButtonTest, SelectedLookWinsOverHighlighted)
{
    StyledButton tab(QStringLiteral("tab:"), QString());
    tab.resize(40, 30);
    EXPECT_EQ(centreOf(tab), QColor(200, 0, 0));
    tab.setHighlighted(true);
    EXPECT_EQ(centreOf(tab), QColor(0, 200, 0));
    tab.setSelected(true);
    EXPECT_EQ(centreOf(tab), QColor(0, 0, 200));
}

TEST_F(StyledButtonTest, OwnStylesAndTitlesPerState)
{
    StyledButton button(QStringLiteral("tab:"), QStringLiteral("确认"));
    button.resize(40, 30);
    // A style set on the button for Highlighted takes precedence over the sheet's tab: style for
    // that state. A title set only for Highlighted leaves other states, such as Disabled, with the
    // title from the constructor.
    button.setStyleForState(
        std::make_shared<const Style>(Style().then(SolidFillStyle(QColor(9, 9, 9)))),
        ControlState::Highlighted);
    button.setTitle(QStringLiteral("松开"), ControlState::Highlighted);

    EXPECT_EQ(button.title(ControlState::Disabled), QStringLiteral("确认"));
    button.setHighlighted(true);
    EXPECT_EQ(button.currentTitle(), QStringLiteral("松开"));
    EXPECT_EQ(centreOf(button), QColor(9, 9, 9));
    // textTargets follows the current title, so after highlighting it holds the Highlighted title.
    ASSERT_EQ(button.textTargets().size(), 1);
    EXPECT_EQ(button.textTargets().first().text, QStringLiteral("松开"));
}

TEST_F(StyledButtonTest, SizeFitsTitleAndBackground)
{
    StyledButton button(QStringLiteral("pillButton:"), QStringLiteral("确定"));
    // sizeToFit has to cover both the stretchable background image and the bold 16 title. A longer
    // title must therefore give a wider button.
    button.sizeToFit();
    EXPECT_GE(button.width(), 30) << "at least the background image";
    EXPECT_GE(button.height(), 30);

    StyledButton wide(QStringLiteral("pillButton:"), QStringLiteral("报名参加这个活动吧"));
    wide.sizeToFit();
    EXPECT_GT(wide.width(), button.width());
}

TEST_F(StyledButtonTest, TapSendsTouchUpInsideOnce)
{
    StyledButton button(QStringLiteral("pillButton:"), QStringLiteral("完成"));
    button.resize(66, 44);
    int taps = 0;
    // The action is tied to context, which stays alive through the tap.
    QObject context;
    button.addAction(ControlEvent::TouchUpInside, &context, [&] { ++taps; });
    touch::tap(&button);
    EXPECT_EQ(taps, 1);
}

TEST_F(StyledButtonTest, StyledViewDrawsItsNamedStyle)
{
    StyledView view;
    view.resize(100, 28);
    view.setStyleName(QStringLiteral("header"));
    EXPECT_EQ(centreOf(view), QColor(66, 66, 66));
    view.setText(QStringLiteral("duv"));
    EXPECT_EQ(view.textTargets().size(), 1);

    // With a name the sheet does not know, nothing is painted and the centre keeps the transparent
    // clear colour.
    view.setStyleName(QStringLiteral("noSuchStyle"));
    EXPECT_EQ(centreOf(view).alpha(), 0) << "an unknown style draws nothing";
}
