/*
 * Builds the list category's named styles from one table: each name maps to a function that chains
 * style layers in order (box, insets, fills, image, text) and ignores its int argument.
 * registerStyles sets the link colour and hands every name and function to the sheet, install
 * hooks registerStyles into the default sheet under the category, and names reads the same table,
 * so one new row both registers a name and lists it.
 */
#include "shell/list/QXListStyles.h"

#include "platform/framework/BoxStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/InsetStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

namespace {

// Shared colours: changing one recolours every style below that names it, across all cell
// families.
const QColor kLineColour(233, 233, 233);
const QColor kGreyText(160, 160, 160);
const QColor kFeedText(150, 150, 150);
const QColor kThumbnailBackground(216, 216, 216);
const QColor kNicknameColour(170, 73, 83);
const QColor kReceiverColour(201, 111, 126);
const QColor kEventBarColour(190, 190, 190);

using Factory = Style (*)(int);

// Shared by the entity, notify and comment cell backgrounds; the fill reads the global sheet's
// background colour each time this function runs, not once at startup.
Style cellBackground(int)
{
    return Style()
        .then(BoxStyle({}))
        .then(SolidFillStyle(StyleSheet::globalStyleSheet().backgroundColor()));
}

// Used for the icons of all four families (entity, notify, list, comment); the rounded shape comes
// ahead of the aspect-filling image in the chain.
Style elementIcon(int)
{
    return Style()
        .then(ShapeStyle::roundedRect(8))
        .then(ImageStyle({ .contentMode = ContentMode::AspectFill }));
}

// One image file serves the ball of the entity, notify and comment cells alike.
Style separatorBall(int)
{
    return Style().then(
        ImageStyle({ .name = QStringLiteral("bundle://list-icon-separator@2x.png") }));
}

// Also used for commentFunctionArea, which gets the same plain line-coloured fill as the
// separators.
Style separatorLine(int)
{
    return Style().then(SolidFillStyle(kLineColour));
}

// The cells' time and source line: Arial, not the system face.
Style bottomLine(int)
{
    // Shared by entityBottom, notifyBottom and commentBottom; the white shadow sits one point
    // right and one point down.
    return Style().then(TextStyle({ .font = Fonts::arial(10),
        .color = kGreyText,
        .shadowColor = Qt::white,
        .shadowOffset = QPointF(1, 1) }));
}

// Returns the bare TextStyle rather than a Style, so it can end longer chains (feedEvent,
// listContent, commentBody) as well as back text(); alignment defaults to centred.
TextStyle systemText(int size, const QColor& colour, Qt::Alignment alignment = Qt::AlignCenter)
{
    return TextStyle({ .font = Fonts::system(size), .color = colour, .alignment = alignment });
}

Style text(int size, const QColor& colour, Qt::Alignment alignment = Qt::AlignCenter)
{
    return Style().then(systemText(size, colour, alignment));
}

// A 3-pt grey bar 2 pt in from the left, starting 10 pt down, beside the text.
Style feedEvent(int)
{
    // Read in order: the grey fill covers the area inset 2 pt left and 10 pt top, then a further
    // 3-pt inset is filled with the plain table background, leaving only a 3-pt grey strip, and
    // the text lies over that.
    return Style()
        .then(BoxStyle({ .padding = QMarginsF(10, 10, 0, 0) }))
        .then(InsetStyle(QMarginsF(2, 10, 0, 0)))
        .then(SolidFillStyle(kEventBarColour))
        .then(InsetStyle(QMarginsF(3, 0, 0, 0)))
        .then(SolidFillStyle(StyleSheet::globalStyleSheet().tablePlainBackgroundColor()))
        .then(systemText(10, kFeedText));
}

// Pairs a style name with a plain function pointer; the capture-less lambdas in the table convert
// to that pointer type.
struct Entry
{
    const char* name;
    Factory factory;
};

// The order here is the order of registration and of names(); entity, notify and comment rows
// reuse the same factories, so they differ only by name.
const Entry kStyles[] = {
    { "entityTableViewCell:", cellBackground },
    { "entityIcon:", elementIcon },
    { "entitySeparatorBall", separatorBall },
    { "entitySeparatorLine", separatorLine },
    { "entityBottom", bottomLine },
    { "notifyTableViewCell:", cellBackground },
    { "notifyIcon:", elementIcon },
    { "notifySeparatorBall", separatorBall },
    { "notifySeparatorLine", separatorLine },
    { "notifyBottom", bottomLine },
    { "listBody", [](int) { return Style().then(BoxStyle({})); } },
    { "listIcon:", elementIcon },
    { "listTitle", [](int) { return text(14, kGreyText); } },
    { "listCreator:",
        [](int) {
            // Bold, and in the same colour registerStyles gives to links.
            return Style().then(
                TextStyle({ .font = Fonts::boldSystem(14), .color = kNicknameColour }));
        } },
    { "listReceiver:", [](int) { return text(14, kReceiverColour); } },
    { "listContent",
        [](int) {
            return Style()
                .then(BoxStyle({ .margin = QMarginsF(0, 10, 0, 0) }))
                .then(systemText(14, Qt::black));
        } },
    { "listFloatTop",
        [](int) {
            // At least 90 pt tall, like feedPhoto; feedPhotoEvent keeps half that, 45 pt.
            return Style().then(
                BoxStyle({ .margin = QMarginsF(0, 5, 0, 0), .minSize = QSizeF(0, 90) }));
        } },
    { "listFloatLeft",
        [](int) {
            return Style().then(BoxStyle(
                { .margin = QMarginsF(0, 0, 10, 0), .position = BoxStyle::Position::FloatLeft }));
        } },
    { "listFloatRight",
        [](int) { return Style().then(BoxStyle({ .margin = QMarginsF(10, 0, 0, 0) })); } },
    { "listThumbnailLink:",
        [](int) {
            return Style().then(InsetStyle(QMarginsF())).then(SolidFillStyle(kThumbnailBackground));
        } },
    { "listThumbnail",
        [](int) {
            return Style()
                .then(ImageStyle({ .contentMode = ContentMode::AspectFill }))
                .then(SolidFillStyle(kThumbnailBackground));
        } },
    { "listComment", [](int) { return text(14, Qt::black, Qt::AlignLeft | Qt::AlignVCenter); } },
    { "listReferenceThumbnail",
        [](int) {
            return Style()
                .then(BoxStyle(
                    { .margin = QMarginsF(0, 0, 5, 0), .position = BoxStyle::Position::FloatLeft }))
                .then(ImageStyle({ .contentMode = ContentMode::AspectFill }));
        } },
    { "listReferenceTime",
        [](int) { return text(10, kGreyText, Qt::AlignLeft | Qt::AlignVCenter); } },
    { "feedPhoto", [](int) { return Style().then(BoxStyle({ .minSize = QSizeF(0, 90) })); } },
    { "feedEmotion", [](int) { return Style().then(BoxStyle({})); } },
    { "feedEvent", feedEvent },
    { "feedPhotoEvent",
        [](int) {
            return Style()
                .then(BoxStyle({ .margin = QMarginsF(0, 10, 0, 0), .minSize = QSizeF(0, 45) }))
                .then(systemText(10, kFeedText));
        } },
    { "commentTableViewCell:", cellBackground },
    { "commentIcon:", elementIcon },
    { "commentBody",
        [](int) { return Style().then(BoxStyle({})).then(systemText(14, Qt::black)); } },
    { "commentSeparatorBall", separatorBall },
    { "commentListReply",
        [](int) {
            // The reply bubble image is stretched rather than scaled, and the 8 pt side and 5 pt
            // top and bottom padding keep the 12-pt text off its edges.
            return Style()
                .then(ImageStyle::stretchable(QStringLiteral("comment_List_reply.png"), 3, 3))
                .then(BoxStyle({ .padding = QMarginsF(8, 5, 8, 5) }))
                .then(systemText(12, kFeedText));
        } },
    { "commentSeparatorLine", separatorLine },
    { "commentFunctionArea", separatorLine },
    { "commentBottom", bottomLine },
};

} // namespace

void QXListStyles::install()
{
    // Hands over the registering function rather than built styles, so the default sheet can run
    // it again for sheets made later.
    QXDefaultStyleSheet::addCategory(QString(kCategory), &QXListStyles::registerStyles);
}

void QXListStyles::registerStyles(StyleSheet& sheet)
{
    // Web addresses in row texts show as links, in the colour of the app's other links.
    sheet.setColor(QStringLiteral("linkColor"), kNicknameColour);
    // The names are ASCII literals, so fromLatin1 converts them unchanged.
    for (const Entry& entry : kStyles)
        sheet.registerStyle(QString::fromLatin1(entry.name), entry.factory);
}

QStringList QXListStyles::names()
{
    // Reads the same table as registerStyles, so the list matches what is registered.
    QStringList names;
    for (const Entry& entry : kStyles)
        names << QString::fromLatin1(entry.name);
    return names;
}
