/*
 * Registers the welcome wall's styles with the global sheet. A single table of name and factory
 * pairs feeds both registerStyles and names(), so one new entry updates both. The factories whose
 * names end in a colon read the control state, using only its Highlighted bit. install() hands
 * registerStyles to the default sheet's category list.
 */
#include "shell/photowall/QXWelcomeStyles.h"

#include "platform/framework/BoxStyle.h"
#include "platform/framework/FourBorderStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/SolidBorderStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <vector>

namespace {

const QColor kCaptionText(205, 205, 205);

// Tests a single bit, so a state that combines Highlighted with other flags still counts as
// highlighted.
bool welcomeHighlighted(int state)
{
    return (state & ControlState::Highlighted) != 0;
}

// A thumbnail: its own image filling the frame, a thin black edge, darker while pressed.
Style photoView(int state)
{
    // The image layer has no name, so it draws whatever image the caller puts in the drawing
    // context; WelcomePhotoView passes its loaded thumbnail. While the photo is pressed, a black
    // fill at alpha 128 of 255 darkens it. The border is added last in both cases.
    Style style;
    style.then(ImageStyle({ .contentMode = ContentMode::AspectFill }));
    if (welcomeHighlighted(state))
        style.then(SolidFillStyle(QColor(0, 0, 0, 128)));
    return std::move(style).then(SolidBorderStyle(Qt::black, 1));
}

// A translucent black band with a transparent 1-point top border. It holds two lines at most, cut
// at the tail, and aligned to the bottom so a single line sits on the lower edge.
Style photoCaption()
{
    return Style()
        .then(SolidFillStyle(QColor(0, 0, 0, 128)))
        .then(FourBorderStyle({ .top = Qt::transparent, .width = 1 }))
        .then(BoxStyle({ .padding = QMarginsF(4, 5, 1, 5) }))
        .then(TextStyle({ .font = Fonts::system(10),
            .color = kCaptionText,
            .alignment = Qt::AlignLeft | Qt::AlignBottom,
            .lineBreakMode = LineBreakMode::TruncateTail,
            .numberOfLines = 2,
            .minimumFontSize = 9 }));
}

// The 5-point padding leaves the bottom at 0, so the background image runs to the lower edge but
// is inset on the other three sides.
Style actionView()
{
    return Style()
        .then(SolidFillStyle(QXWelcomeStyles::welcomeBackgroundColor()))
        .then(BoxStyle({ .padding = QMarginsF(5, 5, 5, 0) }))
        .then(ImageStyle({ .name = QStringLiteral("bundle://welcome-background@2x.png"),
            .contentMode = ContentMode::AspectFill }))
        .then(SolidBorderStyle(Qt::black, 1));
}

// An image-only button: the picture carries the words.
Style welcomeImageButton(const QString& name, int state)
{
    const QString image = welcomeHighlighted(state)
        ? QStringLiteral("bundle://welcome-button-%1-pressed@2x.png").arg(name)
        : QStringLiteral("bundle://welcome-button-%1@2x.png").arg(name);
    return Style().then(ImageStyle({ .name = image, .contentMode = ContentMode::AspectFill }));
}

struct WelcomeStyleEntry
{
    const char* name;
    StyleSheet::StyleFactory factory;
};

// Rebuilt on each call, which works because none of the factories captures anything.
std::vector<WelcomeStyleEntry> welcomeStyleEntries()
{
    return {
        { "welcomePhotoView:", photoView },
        { "welcomePhotoCaption", [](int) { return photoCaption(); } },
        { "welcomeActionView", [](int) { return actionView(); } },
        { "welcomeSigninButton:",
            [](int state) { return welcomeImageButton(QStringLiteral("signin"), state); } },
        { "welcomeSignupButton:",
            [](int state) { return welcomeImageButton(QStringLiteral("signup"), state); } },
    };
}

} // namespace

QColor QXWelcomeStyles::welcomeBackgroundColor()
{
    return QColor(25, 21, 21);
}

void QXWelcomeStyles::install()
{
    QXDefaultStyleSheet::addCategory(QString(kCategory), &QXWelcomeStyles::registerStyles);
}

void QXWelcomeStyles::registerStyles(StyleSheet& sheet)
{
    for (const WelcomeStyleEntry& entry : welcomeStyleEntries())
        sheet.registerStyle(QString::fromLatin1(entry.name), entry.factory);
}

QStringList QXWelcomeStyles::names()
{
    QStringList names;
    for (const WelcomeStyleEntry& entry : welcomeStyleEntries())
        names << QString::fromLatin1(entry.name);
    return names;
}
