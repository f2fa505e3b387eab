/*
 * Builds the password reset table's footer: a FormFooterDelegate entry keyed
 * "ForgetPasswordActionView", 200 high, with no section after it, so the base class hangs the view
 * as the table's footer view.
 */
#include "account/signin/ForgetPasswordTableViewDelegate.h"

#include "account/signin/ForgetPasswordActionView.h"
#include "account/signin/ForgetPasswordViewController.h"

ForgetPasswordTableViewDelegate::ForgetPasswordTableViewDelegate(TableScreen* controller)
    : FormFooterDelegate(controller,
        { .key = QStringLiteral("ForgetPasswordActionView"), .height = kActionFooterHeight })
{ }

ForgetPasswordTableViewDelegate::~ForgetPasswordTableViewDelegate() = default;

QWidget* ForgetPasswordTableViewDelegate::createFooterView(QWidget* parent)
{
    // A controller that is gone or of another class yields null, and the base class then shows no
    // footer.
    auto* screen = qobject_cast<ForgetPasswordViewController*>(controller());
    return screen ? new ForgetPasswordActionView(screen, parent) : nullptr;
}
