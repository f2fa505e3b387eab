/*
 * Lays out the sign-in block: a full-width green button and two right-aligned text links, each
 * wired to one screen action. makeButton() connects a button's touch to a member function through
 * a guarded pointer, and layoutButtons() recomputes the geometry on every resize.
 */
#include "account/signin/SigninActionView.h"

#include "account/signin/SigninStyles.h"
#include "account/signin/SigninViewController.h"
#include "platform/framework/StyledButton.h"

#include <QPointer>

namespace {

StyledButton* makeButton(const QString& selector, const QString& title, QWidget* parent,
    SigninViewController* controller, void (SigninViewController::*action)())
{
    auto* button = new StyledButton(selector, title, parent);
    // A guarded pointer, so a touch after the screen has gone calls nothing.
    const QPointer<SigninViewController> target(controller);
    // The connection's context is the action view, so it ends when the view is destroyed.
    QObject::connect(button, &Control::touchUpInside, parent, [target, action] {
        if (target)
            (target->*action)();
    });
    return button;
}

} // namespace

SigninActionView::SigninActionView(SigninViewController* controller, QWidget* parent)
    : QWidget(parent)
{
    // Clear background: the grouped table shows through.
    m_signinButton = makeButton(QStringLiteral("greenButton:"), QStringLiteral("登录"), this,
        controller, &SigninViewController::signin);
    // Both links share the "forgetLink:" style registered by SigninStyles.
    m_forgetButton = makeButton(QString(SigninStyles::kForgetLink), QStringLiteral("忘记密码?"),
        this, controller, &SigninViewController::forget);
    m_feedbackButton = makeButton(QString(SigninStyles::kForgetLink), QStringLiteral("意见反馈"),
        this, controller, &SigninViewController::feedback);
    layoutButtons();
}

SigninActionView::~SigninActionView() = default;

void SigninActionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Layout depends only on the width, so it is redone on each resize.
    layoutButtons();
}

void SigninActionView::layoutButtons()
{
    //  |  [            登录            ]  |  y 15, 44 high, 10 in from each side
    //  |          忘记密码?    意见反馈   |  y 74, 88 x 20 each, right-aligned text
    const int w = width();
    // At width 320 the button spans x 10 to 310, the forget link x 122 to 210 and the feedback
    // link x 222 to 310, leaving 12 between the links.
    m_signinButton->setGeometry(10, 15, w - 20, 44);
    m_forgetButton->setGeometry(w - 198, 74, 88, 20);
    m_feedbackButton->setGeometry(w - 98, 74, 88, 20);
}
