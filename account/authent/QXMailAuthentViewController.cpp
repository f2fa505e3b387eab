/*
 * E-mail authentication screen. viewDidLoad builds an address field pre-filled with the account's
 * e-mail, a send button, a hint and a request handler that reports back to this screen. sendMail
 * runs from both the button and the return key. It checks the trimmed address, shows a loading
 * view and starts an Email authenticate request. Exactly one of the two callbacks then replaces
 * the loading view. On success it shows a prompt to finish in the mailbox and pops the screen. On
 * failure it shows a message chosen by the error and stays, so the member can correct the address
 * and retry.
 */
#include "account/authent/QXMailAuthentViewController.h"

#include "account/authent/QXAuthentMessages.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXRectedTextField.h"
#include "account/common/QXAccountChecks.h"
#include "core/app/AppAccount.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"

namespace {

const QRect kMailFieldFrame(10, 20, 300, 44);
const QRect kSendButtonFrame(80, 80, 160, 36);
// Room for two lines of the app's font, which runs taller than 35 points.
const QRect kHintFrame(10, 130, 300, 44);
const QRect kMailAuthentInnerTextFrame(10, 12, 260, 20);

} // namespace

QXMailAuthentViewController::QXMailAuthentViewController(QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
}

QXMailAuthentViewController::~QXMailAuthentViewController() = default;

void QXMailAuthentViewController::viewDidLoad()
{
    QXAuthentViews::setGrayBackground(this);

    m_mailField = new QXRectedTextField(kMailFieldFrame, kMailAuthentInnerTextFrame, this);
    m_mailField->setPlaceholderText(QStringLiteral("请输入有效邮箱"));
    m_mailField->setText(AppAccount::account().email());
    m_mailField->setKeyboardType(QXRectedTextField::KeyboardTypeEmailAddress);
    connect(m_mailField, &QLineEdit::returnPressed, this, [this] {
        // The field's done action runs first, so the return key acts like finishing the field and
        // then tapping the button.
        m_mailField->doneAction();
        sendMail();
    });

    m_sendButton
        = QXAuthentViews::makeButton(this, kSendButtonFrame, QStringLiteral("发送验证邮件"));
    connect(m_sendButton, &Button::touchUpInside, this, &QXMailAuthentViewController::sendMail);

    m_hintLabel = QXAuthentViews::makeHintLabel(
        this, kHintFrame, QStringLiteral("完成邮箱认证就能参加活动，并且你的头像旁会有银牌标志。"));

    // Created after the controls; until it exists sendMail does nothing, and the QPointer turns
    // null if it is destroyed.
    m_requestHandler = new QXAuthenticateRequestHandler(this, this);
}

void QXMailAuthentViewController::sendMail()
{
    // Repeated taps or return presses while a mail request runs send nothing more.
    if (!m_requestHandler || m_requestHandler->hasRequestsInFlight())
        return;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // Checked and sent trimmed, so the account never keeps blanks around the address.
    const QString address = m_mailField->text().trimmed();
    // An address of only blanks, such as "   ", trims to empty and gets this message rather than
    // the format one.
    if (address.isEmpty()) {
        alerts->showAlertView(QStringLiteral("邮箱不能为空"));
        return;
    }
    if (!QXAccountChecks::isEmail(address)) {
        alerts->showAlertView(QStringLiteral("请输入有效邮箱"));
        return;
    }
    // The loading view belongs to this screen, and both callbacks below take it down with this
    // screen as the owner.
    alerts->showLoadingView(QStringLiteral("发送邮件"), this);
    m_requestHandler->authenticate(address, QXAuthenticateRequestHandler::Email);
}

void QXMailAuthentViewController::requestHandlerDidFinishAuthenticateRequest(
    QXAuthenticateRequestHandler*, const QString&)
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        QStringLiteral("提示"), QStringLiteral("请到邮箱中根据邮件提示完成认证"), this);
    // The handler has kept the address; the badge waits for the member to open the mail.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXMailAuthentViewController::requestHandlerDidFailAuthenticateRequest(
    QXAuthenticateRequestHandler*, const QXError& error)
{
    // The screen stays and the field keeps its text, so the member can retry.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        QXAuthentMessages::kMailFailureTitle, QXAuthentMessages::mailFailure(error), this);
}
