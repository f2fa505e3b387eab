/*
 * Checks the style sheet returned by sheet(). Each named selector, resolved with a control state,
 * must give a non-empty style whose image parts, stretch caps, text font and colour, box padding,
 * shapes and gradients match the tables, and whose bundle images exist. It also checks the
 * colours, brush, font and table settings answered by name. It checks how categories added through
 * QXDefaultStyleSheet::addCategory reach the current sheet and later installed ones, and the
 * pull-to-refresh last-update text. The last two tests draw faces into images, check pixels, and
 * keep the pictures through keepPicture.
 */
#include "core/model/QXUtilities.h"
#include "platform/framework/BoxStyle.h"
#include "platform/framework/InsetStyle.h"
#include "platform/framework/LinearGradientBorderStyle.h"
#include "platform/framework/LinearGradientFillStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "shell/style/QXBarStyles.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QPainter>

namespace {

using QXDefaultStyleSheetTest = ShellStyleTest;

// ControlState values as plain ints, the type the case tables and styleWithSelector's state
// argument take.
constexpr int kNormal = ControlState::Normal;
constexpr int kHighlighted = ControlState::Highlighted;
constexpr int kSelected = ControlState::Selected;

// Every named style of the sheet with the bundle images it draws in each state.
struct StyleCase
{
    // Selector passed verbatim to styleWithSelector, trailing colon included where present.
    const char* name;
    int state;
    // Image names in the order imagesOf reports them; empty for styles drawn without bundle
    // images.
    QStringList images;
};

// A state a name does not list is not checked here. For example, tabBarTabCenter: is checked only
// in Normal and Selected, and tabBarTabRight: only in Highlighted and Selected.
const StyleCase kStyleCases[] = {
    { "greenButton:", kNormal, { "common-button-green.png" } },
    { "greenButton:", kHighlighted, { "common-button-green-pressed.png" } },
    { "deleteButton:", kNormal, { "delete_button.png" } },
    { "deleteButton:", kHighlighted, { "delete_button_press.png" } },
    { "backBarButton:", kNormal, { "navbar-button-left.png", "navbar-icon-back.png" } },
    { "backBarButton:", kHighlighted, { "navbar-button-left_1.png", "navbar-icon-back.png" } },
    { "removeBarButton:", kNormal, { "navbar-button-left.png", "navbar-icon-delete.png" } },
    { "removeBarButton:", kHighlighted, { "navbar-button-left_1.png", "navbar-icon-delete.png" } },
    { "reloadBarButton:", kNormal, { "navbar-button-left.png", "navbar-icon-reload.png" } },
    { "reloadBarButton:", kHighlighted, { "navbar-button-left_1.png", "navbar-icon-reload.png" } },
    { "listBarButton:", kNormal, { "navbar-button-left.png", "ico_9011.png" } },
    { "listBarButton:", kHighlighted, { "navbar-button-left_1.png", "ico_9011.png" } },
    { "thumbsBarButton:", kNormal, { "navbar-button-left.png", "ico_9012.png" } },
    { "thumbsBarButton:", kHighlighted, { "navbar-button-left_1.png", "ico_9012.png" } },
    { "submitBarButton:", kNormal, { "navbar-button-right.png" } },
    { "submitBarButton:", kHighlighted, { "navbar-button-right_1.png" } },
    { "confirmBarButton:", kNormal, { "navbar-button-left.png" } },
    { "confirmBarButton:", kHighlighted, { "navbar-button-left_1.png" } },
    { "menuBarButton:", kNormal, { "navbar-button-menu.png" } },
    { "menuBarButton:", kHighlighted, { "navbar-button-menu_1.png" } },
    { "listButton:", kNormal, { "btn_9001.png", "ico_9011.png" } },
    { "listButton:", kHighlighted, { "btn_9001-1.png", "ico_9011.png" } },
    { "thumbsButton:", kNormal, { "btn_9001.png", "ico_9012.png" } },
    { "thumbsButton:", kHighlighted, { "btn_9001-1.png", "ico_9012.png" } },
    { "sysMessageReplyButton:", kNormal, { "profile_button_BG.png" } },
    { "sysMessageReplyButton:", kHighlighted, { "profile_button_green_BG.png" } },
    // Tabs look pressed only while selected.
    { "tabBarTabLeft:", kNormal, { "tabbar-button-left.png" } },
    { "tabBarTabLeft:", kHighlighted, { "tabbar-button-left.png" } },
    { "tabBarTabLeft:", kSelected, { "tabbar-button-left-pressed.png" } },
    { "tabBarTabCenter:", kNormal, { "tabbar-button-center.png" } },
    { "tabBarTabCenter:", kSelected, { "tabbar-button-center-pressed.png" } },
    { "tabBarTabRight:", kHighlighted, { "tabbar-button-right.png" } },
    { "tabBarTabRight:", kSelected, { "tabbar-button-right-pressed.png" } },
    { "tabBarTab:corner:", kSelected, { "tabbar-button-center-pressed.png" } },
    { "toolbarButtonForState:", kNormal, { "toolbar-button.png" } },
    { "toolbarButtonForState:", kHighlighted, { "toolbar-button-pressed.png" } },
    { "toolbarDisabledButtonForState:", kNormal, { "toolbar-button.png" } },
    { "toolbarDisabledButtonForState:", kHighlighted, { "toolbar-button-pressed.png" } },
    { "toolbarGreenButtonForState:", kNormal, { "toolbar-green-button.png" } },
    { "toolbarGreenButtonForState:", kHighlighted, { "toolbar-green-button-pressed.png" } },
    { "tabBar", kNormal, { "toolbar-background.png" } },
    { "toolsBar", kNormal, { "toolbar-background.png" } },
    { "profileButton:", kNormal, {} },
    { "signupButton:", kHighlighted, {} },
    { "bottomButton:", kNormal, {} },
    { "cellCaptionStyle", kNormal, {} },
    { "cellContentStyle", kNormal, {} },
    { "rightGroupTableLink", kNormal, {} },
    { "postTextEditor", kNormal, {} },
};

TEST_F(QXDefaultStyleSheetTest, EveryNamedStyleResolvesWithItsImagesPerState)
{
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(c.state));
        // Resolving per state is what swaps the pressed images in. For bar buttons the frame image
        // changes while the icon name stays the same across states.
        const StylePtr style = sheet().styleWithSelector(QString::fromLatin1(c.name), c.state);
        ASSERT_TRUE(style);
        EXPECT_FALSE(style->isEmpty());
        // Compared as lists, so order and count both matter: the frame image must come before the
        // icon.
        EXPECT_EQ(imagesOf(style), c.images);
        for (const QString& image : c.images)
            EXPECT_TRUE(ImageLoader::shared().contains(image)) << str(image) << " is missing";
    }
}

// Every style name the later screens ask the sheet for exists.
TEST_F(QXDefaultStyleSheetTest, NamesTheScreensAskForAreRegistered)
{
    // The same selectors as kStyleCases except tabBarTab:corner: and postTextEditor, which are
    // only checked by resolving them.
    for (const char* name : { "greenButton:", "deleteButton:", "backBarButton:", "removeBarButton:",
             "reloadBarButton:", "listBarButton:", "thumbsBarButton:", "submitBarButton:",
             "confirmBarButton:", "menuBarButton:", "listButton:", "thumbsButton:",
             "sysMessageReplyButton:", "tabBarTabLeft:", "tabBarTabCenter:", "tabBarTabRight:",
             "toolbarButtonForState:", "toolbarDisabledButtonForState:",
             "toolbarGreenButtonForState:", "profileButton:", "signupButton:", "bottomButton:",
             "tabBar", "toolsBar", "cellCaptionStyle", "cellContentStyle", "rightGroupTableLink" })
        EXPECT_TRUE(sheet().hasStyle(QString::fromLatin1(name))) << name;
}

TEST_F(QXDefaultStyleSheetTest, StretchCapsFollowEachFamilyOfImages)
{
    const struct
    {
        const char* name;
        int state;
        int leftCap;
        int topCap;
    } cases[] = {
        { "backBarButton:", kNormal, 19, 22 },
        { "menuBarButton:", kHighlighted, 19, 22 },
        { "greenButton:", kNormal, 3, 3 },
        { "sysMessageReplyButton:", kNormal, 15, 15 },
        { "toolbarGreenButtonForState:", kNormal, 15, 15 },
        { "tabBarTabLeft:", kSelected, 4, 4 },
        { "tabBarTabRight:", kNormal, 4, 4 },
        { "tabBarTabCenter:", kSelected, 15, 0 },
        { "deleteButton:", kNormal, 0, 0 },
        { "listButton:", kNormal, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StylePtr style = sheet().styleWithSelector(QString::fromLatin1(c.name), c.state);
        ASSERT_TRUE(style);
        // Caps are read from the ImageStyle part the style hands out; for the bar buttons that is
        // the frame, since the icon is checked separately as part 1 below. deleteButton: and
        // listButton: expect zero caps on both axes, and tabBarTabCenter: a horizontal cap only.
        const auto* image = style->part<ImageStyle>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->params().leftCap, c.leftCap);
        EXPECT_EQ(image->params().topCap, c.topCap);
    }
    // The bar buttons' icon sits centred at its own size.
    const auto* icon = dynamic_cast<const ImageStyle*>(
        sheet().styleWithSelector(QStringLiteral("backBarButton:"), kNormal)->parts().at(1).get());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->params().contentMode, ContentMode::Center);
}

TEST_F(QXDefaultStyleSheetTest, TextPartsCarryFontAndColourOfEachStyle)
{
    const struct
    {
        const char* name;
        int state;
        int pixelSize;
        bool bold;
        QColor colour;
    } cases[] = {
        { "greenButton:", kNormal, 16, true, Qt::white },
        { "submitBarButton:", kNormal, 12, true, Qt::white },
        { "confirmBarButton:", kHighlighted, 12, true, Qt::white },
        { "menuBarButton:", kNormal, 12, true, QColor(80, 50, 30) },
        { "sysMessageReplyButton:", kNormal, 18, true, QColor(160, 160, 160) },
        { "tabBarTabCenter:", kSelected, 13, true, Qt::white },
        { "toolbarButtonForState:", kNormal, 13, true, Qt::white },
        { "toolbarDisabledButtonForState:", kNormal, 13, true, QColor(160, 160, 160) },
        { "toolbarGreenButtonForState:", kHighlighted, 13, true, Qt::white },
        { "profileButton:", kNormal, 16, true, QColor(0, 114, 188) },
        { "profileButton:", kHighlighted, 16, true, QColor(128, 128, 128) },
        { "signupButton:", kNormal, 16, true, QColor(0, 114, 188) },
        { "bottomButton:", kNormal, 16, true, QColor(128, 128, 128) },
        { "bottomButton:", kHighlighted, 16, true, QColor(0, 114, 188) },
        { "cellCaptionStyle", kNormal, 14, false, Qt::black },
        { "cellContentStyle", kNormal, 14, false, Qt::black },
        { "rightGroupTableLink", kNormal, 16, true, Qt::white },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(c.state));
        const StylePtr style = sheet().styleWithSelector(QString::fromLatin1(c.name), c.state);
        ASSERT_TRUE(style);
        // Each listed style must carry a text part, image-backed buttons included.
        const auto* text = style->part<TextStyle>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->params().font.pixelSize(), c.pixelSize);
        EXPECT_EQ(text->params().font.bold(), c.bold);
        EXPECT_EQ(text->params().color, c.colour);
    }
    // The lookup passes no state argument. Alignment is tested as a flag with &, so a left
    // alignment combined with a vertical one still passes.
    for (const char* left : { "cellCaptionStyle", "cellContentStyle" }) {
        const auto* text = sheet().styleWithSelector(QString::fromLatin1(left))->part<TextStyle>();
        EXPECT_TRUE(text->params().alignment & Qt::AlignLeft) << left;
    }
}

TEST_F(QXDefaultStyleSheetTest, BoxesAndFramesOfTheDrawnStyles)
{
    // The menu button's title keeps clear of the glyph at its left.
    const auto* menuBox
        = sheet().styleWithSelector(QStringLiteral("menuBarButton:"))->part<BoxStyle>();
    ASSERT_TRUE(menuBox);
    EXPECT_EQ(menuBox->params().padding, QMarginsF(10, 0, 0, 0));
    const auto* submitBox
        = sheet().styleWithSelector(QStringLiteral("submitBarButton:"))->part<BoxStyle>();
    ASSERT_TRUE(submitBox);
    // submitBarButton: still has a box part, only with empty margins, so both cases resolve a
    // BoxStyle.
    EXPECT_EQ(submitBox->params().padding, QMarginsF());

    // Profile button: radius 3, white to blue-grey, pressed the other way round.
    const StylePtr profile = sheet().styleWithSelector(QStringLiteral("profileButton:"), kNormal);
    ASSERT_TRUE(profile->part<ShapeStyle>());
    EXPECT_EQ(profile->part<ShapeStyle>()->radii().topLeft, 3);
    EXPECT_EQ(profile->part<LinearGradientFillStyle>()->topColor(), QColor(Qt::white));
    EXPECT_EQ(profile->part<LinearGradientFillStyle>()->bottomColor(), QColor(219, 224, 232));
    EXPECT_EQ(profile->part<LinearGradientBorderStyle>()->topColor(), QColor(161, 167, 178));
    EXPECT_EQ(profile->part<LinearGradientBorderStyle>()->width(), 1);
    const StylePtr pressed
        = sheet().styleWithSelector(QStringLiteral("profileButton:"), kHighlighted);
    // Pressed, the fill starts at the colour the plain fill ends with.
    EXPECT_EQ(pressed->part<LinearGradientFillStyle>()->topColor(), QColor(219, 224, 232));

    const StylePtr bottom = sheet().styleWithSelector(QStringLiteral("bottomButton:"), kNormal);
    EXPECT_EQ(bottom->part<LinearGradientFillStyle>()->topColor(), QColor(174, 167, 182));
    EXPECT_EQ(bottom->part<LinearGradientBorderStyle>()->topColor(), QColor(125, 119, 132));
    // bottomButton: swaps its colours when pressed: the plain fill's top becomes the pressed
    // border's top, and the plain border's top becomes the pressed fill's bottom.
    const StylePtr bottomPressed
        = sheet().styleWithSelector(QStringLiteral("bottomButton:"), kHighlighted);
    EXPECT_EQ(bottomPressed->part<LinearGradientFillStyle>()->bottomColor(), QColor(125, 119, 132));
    EXPECT_EQ(bottomPressed->part<LinearGradientBorderStyle>()->topColor(), QColor(174, 167, 182));

    // The composer field: inset top 6, left 5, bottom 6, right 5, radius 15, white.
    const StylePtr editor = sheet().styleWithSelector(QStringLiteral("postTextEditor"));
    // QMarginsF takes left, top, right, bottom, so (5, 6, 5, 6) is the top 6, left 5 described
    // above.
    EXPECT_EQ(editor->part<InsetStyle>()->insets(), QMarginsF(5, 6, 5, 6));
    EXPECT_EQ(editor->part<ShapeStyle>()->radii().bottomRight, 15);
    EXPECT_EQ(editor->part<SolidFillStyle>()->color(), QColor(Qt::white));
}

TEST_F(QXDefaultStyleSheetTest, ValuesTheFrameworkReadsAreAnsweredByName)
{
    const struct
    {
        const char* name;
        QColor colour;
    } colours[] = {
        { "textColor", Qt::black },
        { "highlightedTextColor", Qt::white },
        { "backgroundTextColor", Qt::white },
        { "backgroundColor", QColor(242, 242, 242) },
        { "searchBarTintColor", QColor(200, 200, 200) },
        { "tablePlainBackgroundColor", QColor(242, 242, 242) },
        { "tableGroupedBackgroundColor", QColor(242, 242, 242) },
        { "toolbarTintColor", QColor(109, 132, 162) },
    };
    // QColor equality compares the colour spec as well as the components, so each named colour
    // must match exactly.
    for (const auto& c : colours)
        EXPECT_EQ(sheet().colorNamed(QString::fromLatin1(c.name)), c.colour) << c.name;

    // No separator colour at all, and lines only between grouped rows.
    EXPECT_FALSE(sheet().colorNamed(QStringLiteral("tablePlainSeparatorColor")).isValid());
    EXPECT_FALSE(sheet().colorNamed(QStringLiteral("tableGroupedSeparatorColor")).isValid());
    EXPECT_EQ(sheet().tablePlainSeparatorStyle(), StyleSheet::SeparatorStyle::None);
    EXPECT_EQ(sheet().tableGroupedSeparatorStyle(), StyleSheet::SeparatorStyle::SingleLineEtched);
    // Further sheet-wide values: a 44-point banner height and a non-bold 14-pixel default font.
    EXPECT_EQ(sheet().tableBannerViewHeight(), 44);
    EXPECT_EQ(sheet().font().pixelSize(), 14);
    EXPECT_FALSE(sheet().font().bold());

    // The bar tint is a pattern made from the bar image.
    const QBrush tint = sheet().brushNamed(QStringLiteral("navigationBarTintColor"));
    // Qt::TexturePattern with a non-null texture shows the brush was built from a pixmap, not a
    // flat colour.
    EXPECT_EQ(tint.style(), Qt::TexturePattern);
    EXPECT_FALSE(tint.texture().isNull());
}

TEST_F(QXDefaultStyleSheetTest, CategoriesReachTheInstalledSheetAndLaterOnes)
{
    // Builds a category callback that registers one selector whose style ignores the state and is
    // a solid red fill. The captured pointer is to a string literal, so it stays valid for the
    // lambda's whole life.
    const auto category = [](const char* style) {
        return [style](StyleSheet& s) {
            s.registerStyle(QString::fromLatin1(style),
                [](int) { return Style().then(SolidFillStyle(Qt::red)); });
        };
    };
    QXDefaultStyleSheet::addCategory(QStringLiteral("QXMenu"), category("menuHeader"));
    // addCategory applies the category to the sheet already installed, without a new install.
    EXPECT_TRUE(sheet().hasStyle(QStringLiteral("menuHeader")));

    // A sheet installed later (the next launch in a test run) has it too.
    QXDefaultStyleSheet::install();
    EXPECT_TRUE(sheet().hasStyle(QStringLiteral("menuHeader")));
    EXPECT_TRUE(sheet().hasStyle(QStringLiteral("backBarButton:")));

    // The same category name again replaces the earlier one.
    QXDefaultStyleSheet::addCategory(QStringLiteral("QXMenu"), category("menuItem:"));
    QXDefaultStyleSheet::install();
    EXPECT_TRUE(sheet().hasStyle(QStringLiteral("menuItem:")));
    // After the replacement and a fresh install menuHeader is gone, so categories are kept by name
    // and only the latest one for a name runs.
    EXPECT_FALSE(sheet().hasStyle(QStringLiteral("menuHeader")));

    // Added before any sheet is installed, it still lands.
    QXDefaultStyleSheet::removeCategoriesForTests();
    StyleSheet::resetForTests();
    QXDefaultStyleSheet::addCategory(QStringLiteral("QXWelcome"), category("welcomeSigninButton:"));
    QXDefaultStyleSheet::install();
    EXPECT_TRUE(sheet().hasStyle(QStringLiteral("welcomeSigninButton:")));
}

TEST_F(QXDefaultStyleSheetTest, PullToRefreshLastUpdateLine)
{
    // A default-constructed QDateTime is invalid and gives the fixed never-updated line after the
    // same prefix as dated lines.
    EXPECT_EQ(str(QXDefaultStyleSheet::lastUpdatedText({})), "最近更新：从未更新");
    // Three minutes back, so the relative text from QXUtilities::formatedStringSinceDate ends in
    // its minutes suffix; the exact number is not checked, which keeps the test steady across a
    // minute boundary.
    const QDateTime date = QDateTime::currentDateTime().addSecs(-3 * 60);
    const QString text = QXDefaultStyleSheet::lastUpdatedText(date);
    EXPECT_EQ(text, QStringLiteral("最近更新：") + QXUtilities::formatedStringSinceDate(date));
    EXPECT_TRUE(text.endsWith(QStringLiteral("分钟前"))) << str(text);
}

// The drawn faces: the bar button's body is dark with a white icon, and the pressed
// face is darker than the plain one.
TEST_F(QXDefaultStyleSheetTest, BarButtonFacesDrawTheirImages)
{
    const auto face = [](const char* name, int state) {
        // Transparent 44×44 canvas, so any alpha at a point comes only from the style's drawing.
        QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        sheet().styleWithSelector(QString::fromLatin1(name), state)->draw(painter, image.rect());
        return image;
    };
    const QImage plain = face("backBarButton:", kNormal);
    const QImage pressed = face("backBarButton:", kHighlighted);
    // Row 1 near the top centre stays fully transparent, so the body image does not reach the top
    // edge.
    EXPECT_EQ(qAlpha(plain.pixel(22, 1)), 0) << "the body leaves the bar visible above it";
    const QColor body = plain.pixelColor(8, 30);
    EXPECT_EQ(body.alpha(), 255);
    // Blue over red is the only hue check on the body; the pressed face is compared only by
    // lightness at (8, 14).
    EXPECT_GT(body.blue(), body.red());
    EXPECT_LT(pressed.pixelColor(8, 14).lightness(), plain.pixelColor(8, 14).lightness());
    // (22, 22) is the canvas centre, where the centred icon lands.
    const QColor arrow = plain.pixelColor(22, 22);
    EXPECT_GT(arrow.lightness(), 200) << "white arrow in the middle";
    keepPicture(plain, QStringLiteral("style-back.png"));
}

// The other buttons and bars at the sizes their screens give them. Kept as a picture
// with DUV_SHOWCASE_DIR.
TEST_F(QXDefaultStyleSheetTest, NamedButtonsDrawAtTheirUsualSizes)
{
    const struct
    {
        const char* style;
        const char* title;
        QRect frame;
        int state;
    } faces[] = {
        { "greenButton:", "登录", { 10, 10, 300, 44 }, kNormal },
        { "greenButton:", "找回密码", { 10, 60, 300, 44 }, kHighlighted },
        { "deleteButton:", "", { 10, 112, 37, 37 }, kNormal },
        { "deleteButton:", "", { 55, 112, 37, 37 }, kHighlighted },
        { "listButton:", "", { 110, 110, 44, 44 }, kNormal },
        { "thumbsButton:", "", { 160, 110, 44, 44 }, kHighlighted },
        { "sysMessageReplyButton:", "回复", { 70, 160, 240, 30 }, kNormal },
        { "profileButton:", "编辑资料", { 10, 200, 145, 40 }, kNormal },
        { "bottomButton:", "更多", { 165, 200, 145, 40 }, kHighlighted },
        { "tabBarTabLeft:", "附近的人", { 0, 300, 107, 44 }, kNormal },
        { "tabBarTabCenter:", "动态", { 107, 300, 106, 44 }, kSelected },
        { "tabBarTabRight:", "照片", { 213, 300, 107, 44 }, kNormal },
        { "toolbarButtonForState:", "涂鸦", { 20, 360, 70, 30 }, kNormal },
        { "toolbarGreenButtonForState:", "加好友", { 105, 360, 110, 30 }, kNormal },
        { "toolbarDisabledButtonForState:", "已邀请", { 230, 360, 70, 30 }, kNormal },
    };
    // Canvas filled with the same grey the sheet answers for backgroundColor.
    QImage picture(320, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(242, 242, 242));
    QPainter painter(&picture);
    // Two bar backgrounds: one behind the tab row at y 300, one behind the toolbar buttons placed
    // at y 360.
    for (const QRect bar : { QRect(0, 300, 320, 44), QRect(0, 353, 320, 44) })
        sheet().styleWithSelector(QStringLiteral("tabBar"))->draw(painter, bar);
    for (const auto& f : faces) {
        SCOPED_TRACE(f.style);
        // Each face is a real StyledButton, so drawing goes through the widget's own painting,
        // title included.
        StyledButton button(QString::fromLatin1(f.style), QString::fromUtf8(f.title));
        button.resize(f.frame.size());
        // At most one flag is set per case, so Normal leaves both highlighted and selected false.
        button.setHighlighted(f.state == kHighlighted);
        button.setSelected(f.state == kSelected);
        QImage face(f.frame.size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps unpainted pixels transparent, which the
        // alpha check below relies on.
        button.render(&face, {}, {}, QWidget::DrawChildren);
        // A plain tab lets the bar show through; every other face covers its middle.
        const bool plainTab = QByteArray(f.style).startsWith("tabBarTab") && f.state != kSelected;
        // Centre alpha above zero must equal !plainTab: tabs in Normal or Highlighted must leave
        // the centre clear, every other face must cover it.
        EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2).alpha() > 0, !plainTab);
        painter.drawImage(f.frame.topLeft(), face);
    }
    // Painting is ended before the picture is kept, so the image is no longer held by an active
    // painter.
    painter.end();
    keepPicture(picture, QStringLiteral("named-buttons.png"));
}

} // namespace
