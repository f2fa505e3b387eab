/*
 * Gives the sign-up table a footer kTermsFooterHeight high that holds the terms line, keyed
 * "SignupActionView".
 */
#include "account/signin/SignupTableViewDelegate.h"

#include "account/signin/SignupActionView.h"
#include "account/signin/SignupViewController.h"

SignupTableViewDelegate::SignupTableViewDelegate(TableScreen* controller)
    : FormFooterDelegate(
        controller, { .key = QStringLiteral("SignupActionView"), .height = kTermsFooterHeight })
{ }

SignupTableViewDelegate::~SignupTableViewDelegate() = default;

QWidget* SignupTableViewDelegate::createFooterView(QWidget* parent)
{
    auto* screen = qobject_cast<SignupViewController*>(controller());
    // When the controller is not a SignupViewController, no footer view is made.
    return screen ? new SignupActionView(screen, parent) : nullptr;
}
