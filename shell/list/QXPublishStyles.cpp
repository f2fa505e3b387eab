/*
 * Builds the compose screens' named styles and hands them to style sheets. entries() pairs each
 * style name with a factory that turns a control state into a Style. registerStyles() walks that
 * table into a sheet, and names() walks the same table for just the names. install() gives
 * registerStyles to the default sheet under kCategory, so the sheet calls it rather than this
 * code. Tab styles go through postTab(), which maps a tab kind to an image stem and picks the
 * pressed icon from the Selected state bit.
 */
#include "shell/list/QXPublishStyles.h"

#include "platform/framework/ImageStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <vector>

namespace {

// Grey shades for the counter hints, the tips and option buttons, and the photo button's title in
// its normal and pressed states.
const QColor kHintColour(150, 150, 150);
const QColor kTipColour(135, 135, 135);
const QColor kPhotoButtonTitle(125, 119, 132);
const QColor kPhotoButtonPressedTitle(119, 180, 114);

// Maps a TabKind to the stem used in the post-bar button image name. An unknown kind gives an
// empty string, which postTab() reads as a tab without an image.
QString tabImage(int kind)
{
    switch (kind) {
    case QXPublishStyles::Emoji:
        return QStringLiteral("emoji");
    case QXPublishStyles::Voice:
        return QStringLiteral("voice");
    case QXPublishStyles::Share:
        return QStringLiteral("share");
    case QXPublishStyles::Photo:
        return QStringLiteral("photo");
    case QXPublishStyles::Place:
        return QStringLiteral("place");
    case QXPublishStyles::Event:
        return QStringLiteral("event");
    default:
        return {};
    }
}

// Text in the system font at `size`. AlignVCenter is always added, so callers pass only the
// horizontal alignment, for example AlignRight for both counter hints.
Style publishText(int size, const QColor& colour, Qt::Alignment alignment, bool bold = false)
{
    return Style().then(TextStyle({ .font = Fonts::system(size, bold),
        .color = colour,
        .alignment = alignment | Qt::AlignVCenter }));
}

// A left-aligned title with an icon at the right edge.
Style optionButton(const QString& icon)
{
    return Style()
        .then(ImageStyle::placed(icon, ContentMode::Right))
        .then(TextStyle({ .font = Fonts::system(17),
            .color = kTipColour,
            .alignment = Qt::AlignLeft | Qt::AlignVCenter }));
}

// The Highlighted bit swaps both the stretchable background image and the title colour. Both
// images get the same stretch arguments.
Style photoButton(int state)
{
    const bool pressed = (state & ControlState::Highlighted) != 0;
    return Style()
        .then(ImageStyle::stretchable(pressed ? QStringLiteral("common-button-gray-pressed.png")
                                              : QStringLiteral("common-button-gray.png"),
            3, 3))
        .then(TextStyle({ .font = Fonts::boldSystem(18),
            .color = pressed ? kPhotoButtonPressedTitle : kPhotoButtonTitle }));
}

// One registered style: the name the sheet keys it by, and the factory the sheet calls with a
// control state.
struct PublishEntry
{
    const char* name;
    StyleSheet::StyleFactory factory;
};

// The table is rebuilt on each call, so registerStyles() and names() always see the same names in
// the same order. Entries whose factory ignores its int argument look the same in every state.
std::vector<PublishEntry> entries()
{
    // tab(kind) captures the kind by value, so each tab entry gets its own factory that forwards
    // the state to postTab().
    auto tab = [](int kind) {
        return [kind](int state) { return QXPublishStyles::postTab(state, kind); };
    };
    return {
        { "postBar",
            [](int) {
                return Style().then(
                    SolidFillStyle::pattern(QStringLiteral("postbar-background.png")));
            } },
        { "postEmojiTab:", tab(QXPublishStyles::Emoji) },
        { "postVoiceTab:", tab(QXPublishStyles::Voice) },
        { "postPhotoTab:", tab(QXPublishStyles::Photo) },
        { "postPlaceTab:", tab(QXPublishStyles::Place) },
        { "postShareTab:", tab(QXPublishStyles::Share) },
        { "postEventTab:", tab(QXPublishStyles::Event) },
        { "hintNormal", [](int) { return publishText(10, kHintColour, Qt::AlignRight); } },
        { "hintError", [](int) { return publishText(10, QColor(255, 0, 0), Qt::AlignRight); } },
        { "postPhotoButton:", photoButton },
        { "postClearButton:",
            [](int) {
                return Style().then(
                    ImageStyle::placed(QStringLiteral("bundle://common-icon-delete@2x.png")));
            } },
        { "placeTip", [](int) { return publishText(14, kTipColour, Qt::AlignHCenter); } },
        { "timeButton:", [](int) { return publishText(17, kTipColour, Qt::AlignLeft); } },
        { "placeView", [](int) { return Style().then(ShapeStyle::roundedRect(10)); } },
        { "optionalButton:",
            [](int) { return optionButton(QStringLiteral("bundle://input-icon-add@2x.png")); } },
        { "optionButton:",
            [](int state) {
                // Selected swaps the add icon for the clear icon, whereas optionalButton: above
                // shows the add icon in every state.
                return optionButton((state & ControlState::Selected) != 0
                        ? QStringLiteral("bundle://input-icon-clear@2x.png")
                        : QStringLiteral("bundle://input-icon-add@2x.png"));
            } },
    };
}

} // namespace

Style QXPublishStyles::postTab(int state, int kind)
{
    const QString image = tabImage(kind);
    // An unknown kind returns an empty Style rather than a path with no stem.
    if (image.isEmpty())
        return Style();
    const bool marked = (state & ControlState::Selected) != 0;
    return Style().then(
        ImageStyle::placed(QStringLiteral("bundle://postbar-button-%1%2@2x.png")
                               .arg(image, marked ? QStringLiteral("-pressed") : QString())));
}

void QXPublishStyles::install()
{
    // Passes a function, not styles: the default sheet calls registerStyles for this category
    // itself.
    QXDefaultStyleSheet::addCategory(QString(kCategory), &QXPublishStyles::registerStyles);
}

void QXPublishStyles::registerStyles(StyleSheet& sheet)
{
    // Entry names are Latin-1 C strings, converted here to the QString keys the sheet uses.
    for (const PublishEntry& entry : entries())
        sheet.registerStyle(QString::fromLatin1(entry.name), entry.factory);
}

QStringList QXPublishStyles::names()
{
    // Reads the same entries() table as registerStyles(), so the list matches what gets
    // registered.
    QStringList names;
    for (const PublishEntry& entry : entries())
        names << QString::fromLatin1(entry.name);
    return names;
}
