/*
 * Renders one phone-sized screen that mixes StyledView and StyledButton widgets, styled through a
 * style sheet, with kit controls such as Label, Switch, Button and ActivityIndicator, then checks
 * a handful of sampled pixels. The fixture installs a global style sheet in SetUp, and the styled
 * widgets look their styles up in it by name, so the sheet must be in place before any of them is
 * styled. The screen is rendered into an image at twice its size, and every check maps points to
 * pixels through one helper. The checks cover looks that need several parts working together:
 * pressed and unpressed buttons, switch colours and text wrapping.
 */
#include "platform/framework/BoxStyle.h"
#include "platform/framework/FourBorderStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/LinearGradientBorderStyle.h"
#include "platform/framework/LinearGradientFillStyle.h"
#include "platform/framework/ShadowStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidBorderStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Switch.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

#include <QDir>

namespace {

// A phone screen of styled views and kit controls. It checks a few looks that depend
// on several parts working together; set DUV_SHOWCASE_DIR to keep the picture.
class ShowcaseTest : public FrameworkTest
{
protected:
    // Calls the base SetUp before building the sheet, then hands the finished sheet over as the
    // global one.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        auto sheet = std::make_unique<StyleSheet>();
        // The builder receives the control state; this name has no trailing colon, so the bar is
        // built the same way for every state.
        sheet->registerStyle(QStringLiteral("bar"), [](int) {
            return Style()
                .then(LinearGradientFillStyle(QColor(132, 153, 180), QColor(96, 119, 150)))
                .then(FourBorderStyle({ .bottom = QColor(60, 78, 103), .width = 1 }))
                .then(TextStyle({ .font = Fonts::boldSystem(18),
                    .color = Qt::white,
                    .shadowColor = QColor(0, 0, 0, 110),
                    .shadowOffset = { 0, -1 } }));
        });
        // The trailing colon makes this a per-state name: only the highlighted state swaps in the
        // pressed pill image, and the image is stretched through stretchable with 6, 6.
        sheet->registerStyle(QStringLiteral("greenButton:"), [](int state) {
            return Style()
                .then(ImageStyle::stretchable(state == ControlState::Highlighted
                        ? QStringLiteral("pill-pressed.png")
                        : QStringLiteral("pill.png"),
                    6, 6))
                .then(TextStyle({ .font = Fonts::boldSystem(16),
                    .color = Qt::white,
                    .shadowColor = QColor(0, 0, 0, 80),
                    .shadowOffset = { 0, -1 } }));
        });
        sheet->registerStyle(QStringLiteral("profileButton:"), [](int state) {
            // Pressed swaps the two gradient ends and greys the title; the unpressed direction,
            // lighter at the top, is what the check on rows 116 and 145 reads.
            const bool pressed = state == ControlState::Highlighted;
            return Style()
                .then(ShapeStyle::roundedRect(3))
                .then(LinearGradientFillStyle(pressed ? QColor(219, 224, 232) : Qt::white,
                    pressed ? Qt::white : QColor(219, 224, 232)))
                .then(LinearGradientBorderStyle(QColor(161, 167, 178), QColor(161, 167, 178), 1))
                .then(TextStyle({ .font = Fonts::boldSystem(16),
                    .color = pressed ? QColor(128, 128, 128) : QColor(0, 114, 188) }));
        });
        // The shape comes first so the shadow, fill and padding follow its outline; word wrap with
        // numberOfLines 0 lets the text take as many lines as it needs, which the sizeToFit call
        // below relies on.
        sheet->registerStyle(QStringLiteral("bubble"), [](int) {
            return Style()
                .then(ShapeStyle::speechBubble({ .radius = 8,
                    .pointerEdge = ShapeStyle::Edge::Left,
                    .pointerLocation = 18,
                    .pointerSize = { 10, 7 } }))
                .then(ShadowStyle({ .color = QColor(0, 0, 0, 70), .blur = 3, .offset = { 0, 1 } }))
                .then(SolidFillStyle(Qt::white))
                .then(BoxStyle({ .padding = { 10, 6, 8, 6 } }))
                .then(TextStyle({ .alignment = Qt::AlignLeft | Qt::AlignTop,
                    .lineBreakMode = LineBreakMode::WordWrap,
                    .numberOfLines = 0 }));
        });
        // Text only, with a white shadow one point right and one point down, left-aligned and
        // vertically centred in the frame.
        sheet->registerStyle(QStringLiteral("listBottom"), [](int) {
            return Style().then(TextStyle({ .font = Fonts::arial(10),
                .color = QColor(160, 160, 160),
                .shadowColor = Qt::white,
                .shadowOffset = { 1, 1 },
                .alignment = Qt::AlignLeft | Qt::AlignVCenter }));
        });
        // The sheet's ownership moves into the global slot; the unique_ptr is empty afterwards.
        StyleSheet::setGlobalStyleSheet(std::move(sheet));
    }
};

// Creates a W with parent as its Qt parent, so it is deleted along with parent, and gives it frame
// as its geometry; callers keep only raw pointers.
template <class W> W* place(QWidget* parent, QRect frame)
{
    auto* widget = new W(parent);
    widget->setGeometry(frame);
    return widget;
}

} // namespace

TEST_F(ShowcaseTest, PhoneScreenOfControls)
{
    QWidget screen;
    screen.resize(320, 480);
    screen.setAutoFillBackground(true);
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    screen.setPalette(palette);

    // A 44-point bar across the full 320-point width at the top of the screen.
    auto* bar = place<StyledView>(&screen, { 0, 0, 320, 44 });
    bar->setStyleName(QStringLiteral("bar"));
    bar->setText(QStringLiteral("新鲜事"));

    auto* green = place<StyledButton>(&screen, { 20, 60, 130, 40 });
    green->setStylesWithSelector(QStringLiteral("greenButton:"));
    green->setTitle(QStringLiteral("登录"));
    auto* greenPressed = place<StyledButton>(&screen, { 170, 60, 130, 40 });
    greenPressed->setStylesWithSelector(QStringLiteral("greenButton:"));
    greenPressed->setTitle(QStringLiteral("登录"));
    // The same style as green but highlighted, so the two can be compared side by side at x 22 and
    // x 172.
    greenPressed->setHighlighted(true);

    auto* profile = place<StyledButton>(&screen, { 20, 112, 130, 36 });
    profile->setStylesWithSelector(QStringLiteral("profileButton:"));
    profile->setTitle(QStringLiteral("关注"));
    auto* profilePressed = place<StyledButton>(&screen, { 170, 112, 130, 36 });
    profilePressed->setStylesWithSelector(QStringLiteral("profileButton:"));
    profilePressed->setTitle(QStringLiteral("关注"));
    profilePressed->setHighlighted(true);

    // Starts with zero height; sizeToFit grows it to fit the wrapped text, and the width is then
    // set back to 288 in case sizeToFit changed it too.
    auto* bubble = place<StyledView>(&screen, { 16, 162, 288, 0 });
    bubble->setStyleName(QStringLiteral("bubble"));
    bubble->setText(QStringLiteral(
        "今天天气很好，我们一起去公园散步吧！然后去吃晚饭，再看一场电影。Let's go at 7pm."));
    bubble->sizeToFit();
    bubble->resize(288, bubble->height());

    // Placed 6 points below the bubble's measured bottom, so it follows however many lines the
    // text took.
    auto* bottom = place<StyledView>(&screen, { 20, bubble->geometry().bottom() + 6, 280, 16 });
    bottom->setStyleName(QStringLiteral("listBottom"));
    bottom->setText(QStringLiteral("3分钟前 · 北京市朝阳区"));

    auto* title = place<Label>(&screen, { 20, 262, 200, 20 });
    title->setFont(Fonts::boldSystem(14));
    title->setTextColor(QColor(170, 73, 83));
    title->setText(QStringLiteral("身边咕友"));
    auto* detail = place<Label>(&screen, { 20, 284, 200, 40 });
    detail->setFont(Fonts::system(12));
    detail->setTextColor(QColor(120, 120, 120));
    // Two lines at most; the long text is expected to be cut at the end of the second line.
    detail->setNumberOfLines(2);
    detail->setText(
        QStringLiteral("一段很长很长的个人签名，会在第二行的末尾被省略号截断，因为它实在是太长了"));

    (void)place<Switch>(&screen, { 220, 262, Switch::kWidth, Switch::kHeight });
    // The switch placed just above stays off and is read at 230, 275; this one is turned on and
    // read at 230, 310.
    auto* on = place<Switch>(&screen, { 220, 297, Switch::kWidth, Switch::kHeight });
    on->setOn(true);

    auto* kitButton = place<Button>(&screen, { 20, 340, 130, 44 });
    // A kit Button drawn with the same stretchable pill image the green style uses, plus a small
    // bundle image beside the title.
    kitButton->setBackgroundImage(
        ImageLoader::shared().stretchableImage(QStringLiteral("pill.png"), 6, 6));
    kitButton->setImage(ImageLoader::shared().pixmap(QStringLiteral("bundle://sub/dot@2x.png")));
    kitButton->setTitle(QStringLiteral(" 发布"));
    auto* kitPressed = place<Button>(&screen, { 170, 340, 130, 44 });
    kitPressed->setBackgroundImage(
        ImageLoader::shared().stretchableImage(QStringLiteral("pill.png"), 6, 6));
    kitPressed->setTitle(QStringLiteral("发布"));
    kitPressed->setHighlighted(true);

    // A translucent black panel holding a large white spinner and a label, with a grey spinner
    // placed separately on the screen.
    auto* dark = place<QWidget>(&screen, { 20, 400, 280, 60 });
    dark->setAutoFillBackground(true);
    QPalette darkPalette = dark->palette();
    darkPalette.setColor(QPalette::Window, QColor(0, 0, 0, 180));
    dark->setPalette(darkPalette);
    auto* spinner = new ActivityIndicator(ActivityIndicator::IndicatorStyle::WhiteLarge, dark);
    spinner->move(20, 11);
    spinner->startAnimating();
    auto* loading = place<Label>(dark, { 70, 10, 200, 40 });
    loading->setFont(Fonts::system(16));
    loading->setTextColor(Qt::white);
    loading->setText(QStringLiteral("加载中…"));
    auto* gray = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, &screen);
    gray->move(190, 268);
    gray->startAnimating();

    screen.show();
    // The image is twice the screen size with a device pixel ratio of 2, so widgets paint in
    // points while the image holds 640 by 960 pixels.
    QImage image(screen.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    screen.render(&image);
    // Saved only when the variable is set and non-empty; none of the checks depend on the file.
    if (const QString dir = qEnvironmentVariable("DUV_SHOWCASE_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QStringLiteral("framework-showcase.png")));

    // Doubles both coordinates to find the pixel for a point, e.g. point 30, 95 reads pixel 60,
    // 190.
    auto at = [&](int x, int y) { return image.pixelColor(x * 2, y * 2); };
    // Both points lie near the bottom of the green buttons, which span y 60 to 100; the unpressed
    // one may be at most 60 lighter than the pressed one.
    EXPECT_LT(at(30, 95).lightness(), at(180, 95).lightness() + 60);
    EXPECT_GT(at(22, 80).green(), at(172, 80).green()) << "the pressed green button is darker";
    // Rows 116 and 145 lie near the top and bottom of the profile button, which spans y 112 to
    // 148.
    EXPECT_GT(at(30, 116).blue(), at(30, 145).blue() - 1) << "profile button runs from white down";
    // Points 230, 275 and 230, 310 lie inside the off and on switches at x 220; each must be
    // within 25 of its expected colour.
    EXPECT_TRUE(near(at(230, 275), QColor(228, 228, 228), 25)) << describe(at(230, 275));
    EXPECT_TRUE(near(at(230, 310), QColor(0, 127, 234), 25)) << describe(at(230, 310));
    // A single line would not reach this height, so the check shows that sizeToFit measured
    // several wrapped lines.
    EXPECT_GT(bubble->height(), 40) << "the bubble text wrapped onto several lines";
}
