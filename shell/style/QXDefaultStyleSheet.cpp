/*
 * Defines the app's global style sheet. The constructor registers the button and text styles, then
 * the bar styles from QXBarStyles, then every category added through addCategory(). The overridden
 * getters supply the sheet-wide colours, font and table settings. Categories live in a static list
 * that outlives any sheet, so a category added before install() is applied when the sheet is
 * built. A category added afterwards is also applied at once to the current global sheet.
 */
#include "shell/style/QXDefaultStyleSheet.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/InsetStyle.h"
#include "platform/framework/LinearGradientBorderStyle.h"
#include "platform/framework/LinearGradientFillStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXBarStyles.h"

#include <QList>
#include <QPair>

namespace {

const QColor kBackground(242, 242, 242);
const QColor kToolbarTint(109, 132, 162);
const QColor kSearchBarTint(200, 200, 200);
const QColor kGrey(128, 128, 128); // the system's 50 % grey
const QColor kLinkBlue(0, 114, 188);
const QColor kProfileBorder(161, 167, 178);
const QColor kProfileFill(219, 224, 232);
const QColor kBottomDark(125, 119, 132);
const QColor kBottomLight(174, 167, 182);
const QColor kReplyText(160, 160, 160);

// A function-local static, so the list exists before any sheet does and is shared by every
// instance.
QList<QPair<QString, QXDefaultStyleSheet::Category>>& categories()
{
    static QList<QPair<QString, QXDefaultStyleSheet::Category>> list;
    return list;
}

bool sheetPressed(int state)
{
    return (state & ControlState::Highlighted) != 0;
}

// A button drawn by one of two images, the second while it is pressed.
Style imageButton(int state, const char* normal, const char* highlighted, int leftCap, int topCap)
{
    const QString name = QString::fromLatin1(sheetPressed(state) ? highlighted : normal);
    if (leftCap == 0 && topCap == 0)
        return Style().then(ImageStyle({ .name = name }));
    return Style().then(ImageStyle::stretchable(name, leftCap, topCap));
}

// Rounded rectangle, vertical gradient, one-colour gradient border, bold 16 text.
Style framedButton(
    const QColor& fillTop, const QColor& fillBottom, const QColor& border, const QColor& text)
{
    return Style()
        .then(ShapeStyle::roundedRect(3))
        .then(LinearGradientFillStyle(fillTop, fillBottom))
        .then(LinearGradientBorderStyle(border, border, 1))
        .then(TextStyle({ .font = Fonts::boldSystem(16), .color = text }));
}

// Pressing swaps the gradient ends and turns the blue text grey. Normal fades white to
// kProfileFill; pressed fades kProfileFill to white.
Style profileButton(int state)
{
    if (sheetPressed(state))
        return framedButton(kProfileFill, Qt::white, kProfileBorder, kGrey);
    return framedButton(Qt::white, kProfileFill, kProfileBorder, kLinkBlue);
}

Style leftText(const QFont& font, const QColor& colour)
{
    return Style().then(TextStyle(
        { .font = font, .color = colour, .alignment = Qt::AlignLeft | Qt::AlignVCenter }));
}

} // namespace

QXDefaultStyleSheet::QXDefaultStyleSheet()
{
    registerButtonStyles();
    registerTextStyles();
    QXBarStyles::registerInto(*this);
    // Runs after the built-in registrations, so the categories are applied last.
    for (const auto& [name, category] : std::as_const(categories()))
        category(*this);
}

QXDefaultStyleSheet::~QXDefaultStyleSheet() = default;

void QXDefaultStyleSheet::install()
{
    setGlobalStyleSheet(std::make_unique<QXDefaultStyleSheet>());
}

void QXDefaultStyleSheet::addCategory(const QString& name, Category category)
{
    // A null category is dropped. An existing entry with the same name is removed first, so the
    // list holds one entry per name and the new one moves to the end. The category then also runs
    // on the current global sheet.
    if (!category)
        return;
    auto& list = categories();
    const auto same = [&name](const auto& entry) { return entry.first == name; };
    list.removeIf(same);
    list.append({ name, category });
    category(globalStyleSheet());
}

void QXDefaultStyleSheet::removeCategoriesForTests()
{
    // Only the stored list is cleared; styles already registered in an existing sheet stay.
    categories().clear();
}

QString QXDefaultStyleSheet::lastUpdatedText(const QDateTime& date)
{
    // An invalid date gives a fixed text with no time. A valid date gets the QXUtilities
    // elapsed-time text after the same prefix.
    if (!date.isValid())
        return QStringLiteral("最近更新：从未更新");
    return QStringLiteral("最近更新：") + QXUtilities::formatedStringSinceDate(date);
}

void QXDefaultStyleSheet::registerButtonStyles()
{
    registerStyle(QStringLiteral("greenButton:"), [](int state) {
        return imageButton(
            state, "common-button-green.png", "common-button-green-pressed.png", 3, 3)
            .then(TextStyle({ .font = Fonts::boldSystem(16), .color = Qt::white }));
    });
    registerStyle(QStringLiteral("deleteButton:"), [](int state) {
        return imageButton(state, "delete_button.png", "delete_button_press.png", 0, 0);
    });
    registerStyle(QStringLiteral("sysMessageReplyButton:"), [](int state) {
        return imageButton(state, "profile_button_BG.png", "profile_button_green_BG.png", 15, 15)
            .then(TextStyle({ .font = Fonts::boldSystem(18), .color = kReplyText }));
    });
    // Both selectors share one function, so they always look the same.
    registerStyle(QStringLiteral("profileButton:"), profileButton);
    registerStyle(QStringLiteral("signupButton:"), profileButton);
    registerStyle(QStringLiteral("bottomButton:"), [](int state) {
        // As with profileButton, pressing reverses the gradient, but here the pressed text is blue
        // and the normal text grey.
        if (sheetPressed(state))
            return framedButton(Qt::white, kBottomDark, kBottomLight, kLinkBlue);
        return framedButton(kBottomLight, Qt::white, kBottomDark, kGrey);
    });
}

void QXDefaultStyleSheet::registerTextStyles()
{
    // Caption and content text share one left-aligned, vertically centred 14-point black style.
    registerStyle(QStringLiteral("cellCaptionStyle"),
        [](int) { return leftText(Fonts::system(14), Qt::black); });
    registerStyle(QStringLiteral("cellContentStyle"),
        [](int) { return leftText(Fonts::system(14), Qt::black); });
    registerStyle(QStringLiteral("rightGroupTableLink"), [](int) {
        return Style().then(TextStyle({ .font = Fonts::boldSystem(16), .color = Qt::white }));
    });
    // The framework's own post composer's field.
    registerStyle(QStringLiteral("postTextEditor"), [](int) {
        return Style()
            .then(InsetStyle(QMarginsF(5, 6, 5, 6))) // left, top, right, bottom
            .then(ShapeStyle::roundedRect(15))
            .then(SolidFillStyle(Qt::white));
    });
}

QColor QXDefaultStyleSheet::textColor() const
{
    return Qt::black;
}

QColor QXDefaultStyleSheet::highlightedTextColor() const
{
    return Qt::white;
}

QColor QXDefaultStyleSheet::backgroundTextColor() const
{
    return Qt::white;
}

QFont QXDefaultStyleSheet::font() const
{
    return Fonts::system(14);
}

QColor QXDefaultStyleSheet::backgroundColor() const
{
    return kBackground;
}

QBrush QXDefaultStyleSheet::navigationBarTintColor() const
{
    // Returns a tiled image brush instead of a solid colour, loaded through the shared
    // ImageLoader.
    return ImageLoader::shared().patternBrush(QString::fromLatin1(kNavigationBarPattern));
}

QBrush QXDefaultStyleSheet::toolbarTintColor() const
{
    return QBrush(kToolbarTint);
}

QColor QXDefaultStyleSheet::searchBarTintColor() const
{
    return kSearchBarTint;
}

QColor QXDefaultStyleSheet::tablePlainBackgroundColor() const
{
    // Both table backgrounds follow backgroundColor(), so changing kBackground changes them too.
    return backgroundColor();
}

QColor QXDefaultStyleSheet::tablePlainSeparatorColor() const
{
    // An invalid QColor; plain tables also use the separator style None.
    return {};
}

StyleSheet::SeparatorStyle QXDefaultStyleSheet::tablePlainSeparatorStyle() const
{
    return SeparatorStyle::None;
}

QColor QXDefaultStyleSheet::tableGroupedBackgroundColor() const
{
    return backgroundColor();
}

QColor QXDefaultStyleSheet::tableGroupedSeparatorColor() const
{
    // Returns an invalid QColor, while the grouped separator style below is SingleLineEtched.
    return {};
}

StyleSheet::SeparatorStyle QXDefaultStyleSheet::tableGroupedSeparatorStyle() const
{
    return SeparatorStyle::SingleLineEtched;
}

qreal QXDefaultStyleSheet::tableBannerViewHeight() const
{
    return kTableBannerHeight;
}
