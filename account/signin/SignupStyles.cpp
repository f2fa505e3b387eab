/*
 * Registers the terms line's two span styles with the default sheet under the "Signup" category;
 * both are bold 16-point right-aligned text and differ only in colour.
 */
#include "account/signin/SignupStyles.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

namespace {

Style termsText(const QColor& color)
{
    return Style().then(
        TextStyle({ .font = Fonts::boldSystem(16), .color = color, .alignment = Qt::AlignRight }));
}

} // namespace

void SignupStyles::install()
{
    // The sheet gets the register function rather than finished styles, so it can apply them to
    // each sheet it builds.
    QXDefaultStyleSheet::addCategory(QString(kCategory), &SignupStyles::registerStyles);
}

void SignupStyles::registerStyles(StyleSheet& sheet)
{
    // The int argument is ignored; the lead-in is dark grey and the link a reddish tone.
    sheet.registerStyle(QString(kTermsTip), [](int) { return termsText(QColor(63, 63, 63)); });
    sheet.registerStyle(QString(kTermsLink), [](int) { return termsText(QColor(170, 70, 90)); });
}
