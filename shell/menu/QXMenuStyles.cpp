/*
 * Registers the side menu's look with the global style sheet. install() hands registerStyles to
 * the default sheet's category list, and registerStyles stores the background colour and one
 * factory per name, each building a Style by chaining fill, box, image and text layers. Two local
 * helpers supply the shared parts: menuText for the one-line text layers and menuItem for the row
 * background, whose images depend on the state. names() repeats by hand the names registerStyles
 * uses, so the two must change together.
 */
#include "shell/menu/QXMenuStyles.h"

#include "platform/framework/BoxStyle.h"
#include "platform/framework/ContentStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QStringList>

namespace {

const QColor kNameColour(190, 190, 190);
const QColor kDescColour(170, 170, 170);
// Passed as minimumFontSize to every text layer built by menuText.
constexpr int kMinimumFontSize = 9;

// Only the size, colours, shadow and vertical alignment vary; every menu text is left-aligned and
// limited to one line. The info rows pass a default QColor and a zero offset, while the item rows
// pass a black shadow at (1, 1) or (0.6, 0.6).
TextStyle menuText(int size, const QColor& colour, const QColor& shadow, const QPointF& offset,
    Qt::Alignment vertical)
{
    return TextStyle({ .font = Fonts::system(size),
        .color = colour,
        .shadowColor = shadow,
        .shadowOffset = offset,
        .alignment = Qt::AlignLeft | vertical,
        .lineBreakMode = LineBreakMode::WordWrap,
        .numberOfLines = 1,
        .minimumFontSize = kMinimumFontSize });
}

// State 0 selects the plain button and icon images, and any other state value selects the pressed
// pair. The placeholder image, the stretchable button with 19-point caps and the 16 by 16 icon are
// layered in that order, with paddings placed between them in the chain.
Style menuItem(int state)
{
    const bool plain = state == 0;
    return Style()
        .then(ImageStyle({ .name = QStringLiteral("bundle://menu-placeholder-item@2x.png"),
            .contentMode = ContentMode::AspectFit }))
        .then(BoxStyle({ .padding = QMarginsF(30, 0, 50, 0) }))
        .then(ImageStyle::stretchable(plain ? QStringLiteral("menu-button-item.png")
                                            : QStringLiteral("menu-button-item-pressed.png"),
            19, 19))
        .then(BoxStyle({ .padding = QMarginsF(10, 0, 0, 0) }))
        .then(ImageStyle({ .name = plain ? QStringLiteral("bundle://menu-icon-item@2x.png")
                                         : QStringLiteral("bundle://menu-icon-item-pressed@2x.png"),
            .contentMode = ContentMode::Left,
            .size = QSizeF(16, 16) }));
}

} // namespace

void QXMenuStyles::install()
{
    QXDefaultStyleSheet::addCategory(QString(kCategory), &QXMenuStyles::registerStyles);
}

// Every factory here except menuItem ignores its state argument, including the one registered as
// "menuInfo:".
void QXMenuStyles::registerStyles(StyleSheet& sheet)
{
    // The header style below calls menuBackgroundColor() directly instead of reading this sheet
    // entry, so both use the same value.
    sheet.setColor(QString(kMenuBackgroundColor), menuBackgroundColor());
    sheet.registerStyle(QString(kMenuHeader), [](int) {
        return Style()
            .then(SolidFillStyle(menuBackgroundColor()))
            .then(ImageStyle({ .name = QStringLiteral("bundle://menu-icon-header@2x.png"),
                .contentMode = ContentMode::Left }));
    });
    sheet.registerStyle(QStringLiteral("menuInfo:"), [](int) {
        return Style().then(SolidFillStyle::pattern(QStringLiteral("menu-background-profile.png")));
    });
    sheet.registerStyle(QStringLiteral("menuInfoIcon"),
        [](int) { return Style().then(ShapeStyle::roundedRect(4)).then(ContentStyle()); });
    // The name sits at the bottom of its frame and the description at the top of its own, with 10
    // and 3 points of top padding.
    sheet.registerStyle(QStringLiteral("menuInfoName"), [](int) {
        return Style()
            .then(BoxStyle({ .padding = QMarginsF(0, 10, 0, 0) }))
            .then(menuText(14, kNameColour, QColor(), {}, Qt::AlignBottom));
    });
    sheet.registerStyle(QStringLiteral("menuInfoDesc"), [](int) {
        return Style()
            .then(BoxStyle({ .padding = QMarginsF(0, 3, 80, 0) }))
            .then(menuText(10, kDescColour, QColor(), {}, Qt::AlignTop));
    });
    sheet.registerStyle(QStringLiteral("menuItem:"), menuItem);
    // Both item texts use the same 62-point left padding, so the name and the description start at
    // the same x.
    sheet.registerStyle(QStringLiteral("menuItemName"), [](int) {
        return Style()
            .then(BoxStyle({ .padding = QMarginsF(62, 0, 0, -2) }))
            .then(menuText(14, kNameColour, Qt::black, QPointF(1, 1), Qt::AlignBottom));
    });
    sheet.registerStyle(QStringLiteral("menuItemDesc"), [](int) {
        return Style()
            .then(BoxStyle({ .padding = QMarginsF(62, 2, 0, 0) }))
            .then(menuText(10, kDescColour, Qt::black, QPointF(0.6, 0.6), Qt::AlignTop));
    });
}

// The colour name is listed here as well, although registerStyles sets it with setColor rather
// than registering it as a style.
QStringList QXMenuStyles::names()
{
    return { QString(kMenuBackgroundColor), QString(kMenuHeader), QStringLiteral("menuInfo:"),
        QStringLiteral("menuInfoIcon"), QStringLiteral("menuInfoName"),
        QStringLiteral("menuInfoDesc"), QStringLiteral("menuItem:"), QStringLiteral("menuItemName"),
        QStringLiteral("menuItemDesc") };
}
