/*
 * Holds the reset button and forwards its tap to the screen's reset() through a QPointer, so a tap
 * after the screen is gone does nothing.
 */
#include "account/signin/ForgetPasswordActionView.h"

#include "account/signin/ForgetPasswordViewController.h"
#include "platform/framework/StyledButton.h"

#include <QPointer>

ForgetPasswordActionView::ForgetPasswordActionView(
    ForgetPasswordViewController* controller, QWidget* parent)
    : QWidget(parent)
{
    m_resetButton
        = new StyledButton(QStringLiteral("greenButton:"), QStringLiteral("找回密码"), this);
    const QPointer<ForgetPasswordViewController> target(controller);
    connect(m_resetButton, &Control::touchUpInside, this, [target] {
        if (target)
            target->reset();
    });
}

ForgetPasswordActionView::~ForgetPasswordActionView() = default;

void ForgetPasswordActionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps 10-point side margins: in a 320-wide view the button is 300 wide and 44 high, 15 from
    // the top.
    m_resetButton->setGeometry(10, 15, width() - 20, 44);
}
