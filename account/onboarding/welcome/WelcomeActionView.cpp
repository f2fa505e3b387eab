/*
 * Builds the block between the wall's rows: a styled picture holding two image buttons. Each
 * button opens its account route through the app map. The buttons are laid out at fixed points on
 * every resize.
 */
#include "account/onboarding/welcome/WelcomeActionView.h"

#include "account/onboarding/AccountRoutes.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/StyledButton.h"

namespace {

StyledButton* imageButton(const QString& selector, const QString& words, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setStylesWithSelector(selector);
    // The words are drawn in the picture; the name lets a reader (and the driver) find it.
    button->setAccessibleName(words);
    return button;
}

} // namespace

WelcomeActionView::WelcomeActionView(QWidget* parent)
    : StyledView(parent)
{
    // The style name picks the block's picture from the styles.
    setStyleName(QStringLiteral("welcomeActionView"));
    m_signinButton
        = imageButton(QStringLiteral("welcomeSigninButton:"), QStringLiteral("登录"), this);
    m_signupButton
        = imageButton(QStringLiteral("welcomeSignupButton:"), QStringLiteral("注册"), this);
    connect(m_signinButton, &Control::touchUpInside, this,
        [] { AppMap::map()->openUrl(QString(AccountRoutes::kSignin)); });
    connect(m_signupButton, &Control::touchUpInside, this,
        [] { AppMap::map()->openUrl(QString(AccountRoutes::kSignup)); });
}

WelcomeActionView::~WelcomeActionView() = default;

void WelcomeActionView::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    //  [ picture ......... [ 登录 94x38 ] [ 注册 94x38 ] ]   both at y 55
    m_signinButton->setGeometry(115, 55, 94, 38);
    m_signupButton->setGeometry(215, 55, 94, 38);
}
