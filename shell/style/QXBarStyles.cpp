/*
 * Registers the bar-related named styles into a style sheet. Each registration maps a selector to
 * a function of the control state. The helpers build a Style by chaining layers with then(): first
 * a background image picked by the Highlighted bit, then an icon, or a box and a text layer. Tabs
 * are the exception: tabBarTab() picks its image by the Selected bit instead.
 */
#include "shell/style/QXBarStyles.h"

#include "platform/framework/BoxStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"

namespace {

// Bar-button backgrounds stretch sideways around their middle column.
constexpr int kBarCapLeft = 19;
// Top cap of the bar-button backgrounds. Toolbar buttons use kToolbarCap for both their left cap
// and their top cap.
constexpr int kBarCapTop = 22;
constexpr int kToolbarCap = 15;

const QColor kMenuText(80, 50, 30);
const QColor kDisabledText(160, 160, 160);

bool pressed(int state)
{
    return (state & ControlState::Highlighted) != 0;
}

// Chooses between two image names by the Highlighted bit only; other bits such as Selected are
// ignored.
QString pick(int state, const char* normal, const char* highlighted)
{
    return QString::fromLatin1(pressed(state) ? highlighted : normal);
}

Style barBackground(int state, const char* normal, const char* highlighted)
{
    return Style().then(
        ImageStyle::stretchable(pick(state, normal, highlighted), kBarCapLeft, kBarCapTop));
}

// The left-button background with a centred icon and no title.
Style iconBarButton(int state, const char* icon)
{
    return barBackground(state, "navbar-button-left.png", "navbar-button-left_1.png")
        .then(ImageStyle::placed(QString::fromLatin1(icon), ContentMode::Center));
}

Style titledBarButton(int state, const char* normal, const char* highlighted)
{
    // The title is bold 12-point white in both states; only the background image changes when
    // pressed.
    return barBackground(state, normal, highlighted)
        .then(BoxStyle({}))
        .then(TextStyle({ .font = Fonts::boldSystem(12), .color = Qt::white }));
}

// A fixed-size button face with a centred icon.
Style iconButton(int state, const char* icon)
{
    // The face uses ImageStyle with a plain name instead of stretchable(), and the icon is placed
    // centred over it.
    return Style()
        .then(ImageStyle({ .name = pick(state, "btn_9001.png", "btn_9001-1.png") }))
        .then(ImageStyle::placed(QString::fromLatin1(icon), ContentMode::Center));
}

Style toolbarButton(int state, const char* normal, const char* highlighted, const QColor& text)
{
    return Style()
        .then(BoxStyle({}))
        .then(ImageStyle::stretchable(pick(state, normal, highlighted), kToolbarCap, kToolbarCap))
        .then(TextStyle({ .font = Fonts::boldSystem(13), .color = text }));
}

Style barPattern()
{
    return Style().then(SolidFillStyle::pattern(QStringLiteral("toolbar-background.png")));
}

void registerNavigationButtons(StyleSheet& sheet)
{
    // Pairs each selector with its icon for the icon-only navigation buttons, which all share the
    // left-button background.
    const struct
    {
        const char* name;
        const char* icon;
    } icons[] = {
        { "backBarButton:", "navbar-icon-back.png" },
        { "removeBarButton:", "navbar-icon-delete.png" },
        { "reloadBarButton:", "navbar-icon-reload.png" },
        { "listBarButton:", "ico_9011.png" },
        { "thumbsBarButton:", "ico_9012.png" },
    };
    for (const auto& each : icons) {
        // The icon pointer is copied into the lambda by value. It points at a string literal, so
        // it stays valid after the loop variable goes away.
        const char* icon = each.icon;
        sheet.registerStyle(QString::fromLatin1(each.name),
            [icon](int state) { return iconBarButton(state, icon); });
    }
    // The submit look uses the right-button images and the confirm look the left-button ones; both
    // get the same white bold title.
    sheet.registerStyle(QStringLiteral("submitBarButton:"), [](int state) {
        return titledBarButton(state, "navbar-button-right.png", "navbar-button-right_1.png");
    });
    sheet.registerStyle(QStringLiteral("confirmBarButton:"), [](int state) {
        return titledBarButton(state, "navbar-button-left.png", "navbar-button-left_1.png");
    });
    sheet.registerStyle(QStringLiteral("menuBarButton:"), [](int state) {
        // The menu button has its own background images and a 10-point left padding before its
        // title in kMenuText.
        return barBackground(state, "navbar-button-menu.png", "navbar-button-menu_1.png")
            .then(BoxStyle({ .padding = QMarginsF(10, 0, 0, 0) })) // left, top, right, bottom
            .then(TextStyle({ .font = Fonts::boldSystem(12), .color = kMenuText }));
    });
    // These differ from listBarButton: and thumbsBarButton: only in the face drawn under the same
    // icons.
    sheet.registerStyle(
        QStringLiteral("listButton:"), [](int state) { return iconButton(state, "ico_9011.png"); });
    sheet.registerStyle(QStringLiteral("thumbsButton:"),
        [](int state) { return iconButton(state, "ico_9012.png"); });
}

void registerTabs(StyleSheet& sheet)
{
    using Tabs = QXBarStyles;
    // The corner-suffixed selector draws a middle tab, the same as tabBarTabCenter:.
    sheet.registerStyle(QStringLiteral("tabBarTab:corner:"),
        [](int state) { return Tabs::tabBarTab(state, Tabs::TabCornerCenter); });
    sheet.registerStyle(QStringLiteral("tabBarTabLeft:"),
        [](int state) { return Tabs::tabBarTab(state, Tabs::TabCornerLeft); });
    sheet.registerStyle(QStringLiteral("tabBarTabCenter:"),
        [](int state) { return Tabs::tabBarTab(state, Tabs::TabCornerCenter); });
    sheet.registerStyle(QStringLiteral("tabBarTabRight:"),
        [](int state) { return Tabs::tabBarTab(state, Tabs::TabCornerRight); });
    // The tab bar and toolsBar backgrounds are the same tiled pattern.
    sheet.registerStyle(QStringLiteral("tabBar"), [](int) { return barPattern(); });
}

void registerToolbars(StyleSheet& sheet)
{
    sheet.registerStyle(QStringLiteral("toolsBar"), [](int) { return barPattern(); });
    sheet.registerStyle(QStringLiteral("toolbarButtonForState:"), [](int state) {
        return toolbarButton(state, "toolbar-button.png", "toolbar-button-pressed.png", Qt::white);
    });
    // Same images as the normal toolbar button, with kDisabledText instead of white text.
    sheet.registerStyle(QStringLiteral("toolbarDisabledButtonForState:"), [](int state) {
        return toolbarButton(
            state, "toolbar-button.png", "toolbar-button-pressed.png", kDisabledText);
    });
    sheet.registerStyle(QStringLiteral("toolbarGreenButtonForState:"), [](int state) {
        return toolbarButton(
            state, "toolbar-green-button.png", "toolbar-green-button-pressed.png", Qt::white);
    });
}

} // namespace

void QXBarStyles::registerInto(StyleSheet& sheet)
{
    registerNavigationButtons(sheet);
    registerTabs(sheet);
    registerToolbars(sheet);
}

// Builds the image name from the corner and the Selected bit. TabCornerLeft while selected gives
// "tabbar-button-left-pressed.png" with caps 4 and 4. An unselected middle tab gives
// "tabbar-button-center.png" with caps 15 and 0.
Style QXBarStyles::tabBarTab(int state, int corner)
{
    QString image;
    int leftCap = 4;
    int topCap = 4;
    switch (corner) {
    case TabCornerLeft:
        image = QStringLiteral("tabbar-button-left");
        break;
    case TabCornerRight:
        image = QStringLiteral("tabbar-button-right");
        break;
    // Any corner value other than Left or Right, TabCornerCenter included, takes the middle image
    // and its caps.
    default:
        image = QStringLiteral("tabbar-button-center");
        leftCap = 15;
        topCap = 0;
        break;
    }
    // Only the selected tab looks pressed; a finger on a tab does not change it.
    const bool selected = (state & ControlState::Selected) != 0;
    image += selected ? QStringLiteral("-pressed.png") : QStringLiteral(".png");
    return Style()
        .then(BoxStyle({}))
        .then(ImageStyle::stretchable(image, leftCap, topCap))
        .then(TextStyle({ .font = Fonts::boldSystem(13), .color = Qt::white }));
}
