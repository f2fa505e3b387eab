/*
 * Fills the platform text composer with the invitation and closes it when the composer reports a
 * result. Only a sent message is passed on to the optional delegate.
 */
#include "people/addfriends/MessageInvitationViewController.h"

#include "core/app/AppAccount.h"
#include "platform/kit/ModalPresenter.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QPointer>

MessageInvitationViewController::MessageInvitationViewController(QWidget* parent)
    : MessageInvitationViewController(AppAccount::account().nickname(), {}, parent)
{ }

MessageInvitationViewController::MessageInvitationViewController(
    const QString& ownerName, const QStringList& recipients, QWidget* parent)
    : MessageComposer(parent)
{
    setRecipients(recipients);
    setBody(invitationText(ownerName));
}

MessageInvitationViewController::~MessageInvitationViewController() = default;

QString MessageInvitationViewController::invitationText(const QString& ownerName)
{
    // %1 takes the name as it is, and kDownloadLink is appended after the text.
    return QStringLiteral(
               "我在玩“duv”, 传说中最纯净的陌生人交友软件, 我是“%1”\n记得来加我，下载duv:")
               .arg(ownerName)
        + kDownloadLink;
}

std::unique_ptr<MessageInvitationViewController> MessageInvitationViewController::createForRoute()
{
    // When the device cannot send text, the member sees kCannotSendMessage and the caller gets
    // null.
    if (!canSendText()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kCannotSendMessage);
        return nullptr;
    }
    return std::make_unique<MessageInvitationViewController>();
}

void MessageInvitationViewController::didFinishWithResult(Result result)
{
    MessageComposer::didFinishWithResult(result);
    // The delegate's callback may destroy this composer, so the guarded pointer is taken first and
    // the dismissal is skipped if the composer is gone.
    const QPointer<MessageInvitationViewController> self(this);
    if (result == Result::Sent) {
        if (MessageInvitationDelegate* delegate = m_messageDelegate.get())
            delegate->didFinishSendMessage();
    }
    if (self)
        ModalPresenter::dismissModal(this, true);
}
