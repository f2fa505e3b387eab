/*
 * Builds the sign-in table's footer entry keyed "SigninActionView", 200 high; since a section
 * follows, the base class shows it as the header of the micro-blog section.
 */
#include "account/signin/SigninTableViewDelegate.h"

#include "account/signin/SigninActionView.h"
#include "account/signin/SigninViewController.h"

SigninTableViewDelegate::SigninTableViewDelegate(TableScreen* controller)
    : FormFooterDelegate(controller,
        { .key = QStringLiteral("SigninActionView"),
            .height = kActionFooterHeight,
            .sectionFollows = true })
{ }

SigninTableViewDelegate::~SigninTableViewDelegate() = default;

QWidget* SigninTableViewDelegate::createFooterView(QWidget* parent)
{
    // A controller that is gone or of another class yields null and no footer is shown.
    auto* screen = qobject_cast<SigninViewController*>(controller());
    return screen ? new SigninActionView(screen, parent) : nullptr;
}
