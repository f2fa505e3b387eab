/*
 * Registers the sign-in screen's named style with the global style sheet. install() adds the
 * "Signin" category with registerStyles() as its callback, and the sheet calls it to define
 * "forgetLink:" per control state.
 */
#include "account/signin/SigninStyles.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

namespace {
const QColor kLinkColor(63, 63, 63);
const QColor kPressedLinkColor(123, 123, 123);
} // namespace

void SigninStyles::install()
{
    // The category keeps a function rather than styles, so every sheet built later gets the same
    // registration.
    QXDefaultStyleSheet::addCategory(QString(kCategory), &SigninStyles::registerStyles);
}

void SigninStyles::registerStyles(StyleSheet& sheet)
{
    sheet.registerStyle(QString(kForgetLink), [](int state) {
        // Only the Highlighted bit is tested, so any state with it set takes the lighter colour.
        const bool pressed = (state & ControlState::Highlighted) != 0;
        return Style().then(TextStyle({ .font = Fonts::boldSystem(16),
            .color = pressed ? kPressedLinkColor : kLinkColor,
            .alignment = Qt::AlignRight | Qt::AlignVCenter }));
    });
}
